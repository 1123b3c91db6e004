#include "platform/dos/interrupt_hooks.h"

#include <cstdint>

// Set by the handlers, which reach DGROUP through the segment word they
// keep in their own code segment.
extern "C" {
volatile std::uint8_t tolma_dos_break_seen = 0;
// 0: none; otherwise the critical error code + 1.
volatile std::uint8_t tolma_dos_critical_code = 0;
}

// The handlers. They sit in this object, so in the code segment of the
// functions below that install them: the vectors take this segment (CS)
// and the handlers' own offsets.
asm(R"(
    .pushsection .text.tolma_dos_interrupt_handlers,"ax",@progbits
.Ltolma_dos_dgroup:
    .word 0
.Ltolma_dos_break:
    pushw %ds
    movw %cs:.Ltolma_dos_dgroup, %ds
    movb $1, tolma_dos_break_seen
    popw %ds
    iret
.Ltolma_dos_critical:
    pushw %ds
    movw %cs:.Ltolma_dos_dgroup, %ds
    movw %di, %ax
    incb %al
    movb %al, tolma_dos_critical_code
    movb $3, %al
    popw %ds
    iret
    .popsection
)");

namespace tolma::platform::dos {

namespace {

constexpr std::uint8_t kBiosBreak = 0x1B;
constexpr std::uint8_t kDosBreak = 0x23;
constexpr std::uint8_t kCriticalError = 0x24;

struct Vector {
    std::uint16_t offset = 0, segment = 0;
};

struct Hook {
    Vector before;
    bool saved = false;
    bool taken = false;
};

Hook biosBreak, dosBreak, criticalError;

Vector GetVector(std::uint8_t number) {
    Vector vector;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %%cx\n\t"
        "popw %%es"
        : "=b"(vector.offset), "=c"(vector.segment)
        : "a"(static_cast<std::uint16_t>(0x3500 | number))
        : "cc", "memory");
    return vector;
}

void SetVector(std::uint8_t number, Vector vector) {
    asm volatile(
        "pushw %%ds\n\t"
        "movw %%cx, %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        : "a"(static_cast<std::uint16_t>(0x2500 | number)), "c"(vector.segment), "d"(vector.offset)
        : "cc", "memory");
}

// The handler's far address: this code segment and its offset in it.
Vector Handler(bool critical) {
    Vector vector;
    asm volatile(
        "movw %%ss, %%ax\n\t"
        "movw %%ax, %%cs:.Ltolma_dos_dgroup\n\t"
        "movw %%cs, %0"
        : "=r"(vector.segment)
        :
        : "ax", "memory");
    if (critical)
        asm("movw $.Ltolma_dos_critical, %0" : "=r"(vector.offset));
    else
        asm("movw $.Ltolma_dos_break, %0" : "=r"(vector.offset));
    return vector;
}

void Take(Hook& hook, std::uint8_t number, bool critical) {
    if (hook.taken) return;
    if (!hook.saved) {
        hook.before = GetVector(number);
        hook.saved = true;
    }
    SetVector(number, Handler(critical));
    hook.taken = true;
}

void GiveBack(Hook& hook, std::uint8_t number) {
    if (!hook.taken) return;
    SetVector(number, hook.before);
    hook.taken = false;
}

// Which hooks a child's run set aside, to take again after it.
bool breakWasTaken = false, criticalWasTaken = false;

}  // namespace

void HookBreak() {
    Take(biosBreak, kBiosBreak, false);
    Take(dosBreak, kDosBreak, false);
}

void ReleaseBreakHooks() {
    GiveBack(biosBreak, kBiosBreak);
    GiveBack(dosBreak, kDosBreak);
}

void HookCriticalError() {
    Take(criticalError, kCriticalError, true);
}

void SetHooksAside() {
    breakWasTaken = biosBreak.taken;
    criticalWasTaken = criticalError.taken;
    ReleaseBreakHooks();
    GiveBack(criticalError, kCriticalError);
}

void TakeHooksBack() {
    if (breakWasTaken) HookBreak();
    if (criticalWasTaken) HookCriticalError();
}

bool BreakPending() {
    return tolma_dos_break_seen != 0;
}

bool TakeBreak() {
    if (tolma_dos_break_seen == 0) return false;
    tolma_dos_break_seen = 0;
    return true;
}

void ForgetCriticalError() {
    HookCriticalError();
    tolma_dos_critical_code = 0;
}

int TakeCriticalError() {
    int code = tolma_dos_critical_code;
    tolma_dos_critical_code = 0;
    return code - 1;
}

void ExitNow(int code) {
    ReleaseBreakHooks();
    GiveBack(criticalError, kCriticalError);
    asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | (code & 0xFF))));
    __builtin_unreachable();
}

}  // namespace tolma::platform::dos
