// The DOS platform layer in DOSBox: the program drives the layer, looks at
// the machine behind it (video memory, the keyboard buffer, the interrupt
// vectors, the files) and writes what it saw to LAYER.TXT, which the test
// compares line by line with expected.txt.
#include <memory>

#include "base/keys.h"
#include "layer/cases.h"
#include "layer/report.h"
#include "platform/dos/bios_dos.h"
#include "platform/dos/dos_errno.h"
#include "platform/dos/interrupt_hooks.h"
#include "platform/host.h"

namespace layer_test {

namespace {

void ReportCell(int column, int row) {
    const std::uint16_t cell = PeekVideo(column, row);
    char text[] = "c at 00,00 is 'x' 00";
    auto two = [](char* at, unsigned value, unsigned base) {
        const char* digits = "0123456789ABCDEF";
        at[0] = digits[value / base % base];
        at[1] = digits[value % base];
    };
    two(text + 5, static_cast<unsigned>(column), 10);
    two(text + 8, static_cast<unsigned>(row), 10);
    text[15] = static_cast<char>(cell & 0xFF);
    two(text + 18, cell >> 8, 16);
    Report("screen", std::string_view(text, sizeof text - 1));
}

// Every cell that is not a blank in colour 7.
void ReportNonBlankCells() {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (PeekVideo(column, row) != 0x0720) ReportCell(column, row);
}

void ReportCursor(std::string_view name) {
    std::uint16_t ax = 0x0300, bx = 0, cx, dx;
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx), "=c"(cx), "=d"(dx) : : "cc", "memory");
    Report(name, static_cast<long long>((dx & 0xFF) + 1) * 100 + (dx >> 8) + 1);
    Report("cursor shape", cx == 0x0607         ? "underline on lines 6-7"
                           : (cx & 0x2000) != 0 ? "hidden"
                                                : "other");
}

}  // namespace

void ScreenCases(tolma::Backend& backend, tolma::Screen& screen) {
    screen.SetAttribute(0x1E);
    screen.GotoXY(1, 1);
    screen.Write("Hello");
    screen.Put(80, 25, tolma::Cell{'Z', 0x4F});
    screen.GotoXY(10, 5);
    backend.Present(screen);
    ReportCursor("cursor after present (column * 100 + row)");
    // A cell changed behind the model's back stays as it is while the
    // model's cell there does not change; a changed model cell is written.
    PokeVideo(1, 2, 0x0758);  // X
    screen.Put(1, 3, tolma::Cell{'Y', 0x2F});
    screen.HideCursor();
    backend.Present(screen);
    ReportNonBlankCells();
    ReportCursor("cursor hidden");
    screen.ShowCursor();
    backend.Present(screen);
    ReportCursor("cursor shown");
}

void KeyCases(tolma::Backend& backend) {
    tolma::platform::dos::BiosFlushKeys();
    StuffKey(0x1E61);  // a
    StuffKey(0x4700);  // Home
    StuffKey(0x48E0);  // Up on the separate cursor keys
    StuffKey(0x00E0);  // alpha typed as Alt+224
    StuffKey(0x2E03);  // Ctrl-C
    StuffKey(0x1F73);  // s, typed before the break: emptied with the buffer
    Report("key waiting", backend.KeyPressed());
    for (int i = 0; i < 7; ++i) Report("key", static_cast<long long>(backend.ReadKey()));
    Report("key waiting after Ctrl-C", backend.KeyPressed());

    StuffKey(0x1071);  // q
    asm volatile("int $0x1B" : : : "memory");
    Report("key waiting after int 1Bh", backend.KeyPressed());
    Report("key after int 1Bh", static_cast<long long>(backend.ReadKey()));
    Report("key waiting after the break", backend.KeyPressed());
    asm volatile("int $0x23" : : : "memory");
    Report("key after int 23h", static_cast<long long>(backend.ReadKey()));
}

void ClockCases(tolma::Backend& backend) {
    const std::uint32_t before = backend.TickCount();
    const std::uint32_t ticks = tolma::platform::dos::BiosTicks();
    backend.Delay(300);
    const std::uint32_t after = backend.TickCount();
    const std::uint32_t elapsed = after - before;
    Report("delay 300 ms took 300 to 700 ms", elapsed >= 300 && elapsed <= 700);
    Report("BIOS ticks moved", tolma::platform::dos::BiosTicks() != ticks);
    const tolma::DateTime now = backend.Now();
    Report("date plausible", now.year >= 2000 && now.year <= 2099 && now.month >= 1 &&
                                 now.month <= 12 && now.day >= 1 && now.day <= 31 &&
                                 now.dayOfWeek >= 0 && now.dayOfWeek <= 6);
    Report("time plausible", now.hour >= 0 && now.hour <= 23 && now.minute >= 0 &&
                                 now.minute <= 59 && now.second >= 0 && now.second <= 59 &&
                                 now.hundredths >= 0 && now.hundredths <= 99);
}

// DOSBox's DOS answers its disk errors with error numbers and never raises
// int 24h itself: the handler is called as DOS would call it, for a drive
// that is not ready (code 2).
void CriticalErrorCases() {
    tolma::platform::dos::HookCriticalError();
    tolma::platform::dos::ForgetCriticalError();
    std::uint16_t ax = 0x3800, di = 2;
    asm volatile("int $0x24" : "+a"(ax) : "D"(di) : "cc", "memory");
    Report("int 24h answer (3 is Fail)", static_cast<long long>(ax & 0xFF));
    Report("critical error code",
           static_cast<long long>(tolma::platform::dos::TakeCriticalError()));
    Report("critical error taken once",
           static_cast<long long>(tolma::platform::dos::TakeCriticalError()));
    using tolma::platform::dos::CarriedDosError;
    using tolma::platform::dos::ErrnoFromDos;
    ReportErrno("errno for DOS 2", ErrnoFromDos(2));
    ReportErrno("errno for DOS 3", ErrnoFromDos(3));
    ReportErrno("errno for DOS 152", ErrnoFromDos(152));
    ReportErrno("errno for DOS 32", ErrnoFromDos(32));
}

}  // namespace layer_test

extern "C" int main() {
    layer_test::OpenReport("LAYER.TXT");
    const std::uint32_t biosBreakBefore = layer_test::InterruptVector(0x1B);
    tolma::Backend* backend = tolma::platform::CreateConsoleBackend().release();
    layer_test::Report("int 1Bh taken", layer_test::InterruptVector(0x1B) != biosBreakBefore);
    // Static: the model is 6 KB, a third of the stack.
    static tolma::Screen screen;
    layer_test::ScreenCases(*backend, screen);
    layer_test::KeyCases(*backend);
    layer_test::ClockCases(*backend);
    layer_test::CriticalErrorCases();
    layer_test::FileCases();
    layer_test::NameCases();
    layer_test::ChildCases(*backend, screen);
    layer_test::GuardCases(backend);
    layer_test::Report("int 1Bh given back", layer_test::InterruptVector(0x1B) == biosBreakBefore);
    layer_test::Report("program path", tolma::platform::ExecutablePath().view());
    return 0;
}
