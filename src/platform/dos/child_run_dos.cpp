#include "platform/dos/child_run_dos.h"

#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_hooks.h"

namespace tolma::platform::dos {

// What the program's resident part (tools/dos/runtime/swap.asm) takes: it
// copies the path and the tail into itself, swaps the rest of the program
// out to XMS where it can, runs the child and answers here.
struct SwapExecRequest {
    std::uint16_t path;     // offset of the ASCIIZ path: kResidentPathBytes are copied
    std::uint16_t tail;     // offset of the CommandTail
    std::uint16_t error;    // EXEC's DOS error, 0 once the child ran
    std::uint16_t status;   // int 21h AH=4Dh
    std::uint16_t swapped;  // 1: the program was in XMS while the child ran
};

constexpr std::size_t kResidentPathBytes = 80;
static_assert(kLongestProgramPath < kResidentPathBytes && kResidentPathBytes <= DosName::kLongest);
static_assert(sizeof(CommandTail) == 128, "the resident part copies 128 bytes of tail");

extern "C" void tolma_dos_exec_swapped(SwapExecRequest* request);

namespace {

constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kInvalidFormat = 11;

bool NeedsQuotes(std::string_view arg) {
    if (arg.empty()) return true;
    for (char c : arg)
        if (static_cast<unsigned char>(c) <= ' ') return true;
    return false;
}

bool Passable(std::string_view arg) {
    for (char c : arg)
        if (c == '"' || c == '\0' || c == '\r' || c == '\n') return false;
    return !(NeedsQuotes(arg) && !arg.empty() && arg.back() == '\\');
}

class TailWriter {
  public:
    explicit TailWriter(CommandTail& tail) : tail_(tail) { tail_.length = 0; }
    bool Put(char c) {
        if (tail_.length >= kLongestTail) return false;
        tail_.chars[tail_.length++] = c;
        return true;
    }
    bool Put(std::string_view text) {
        for (char c : text)
            if (!Put(c)) return false;
        return true;
    }
    void End() { tail_.chars[tail_.length] = '\r'; }

  private:
    CommandTail& tail_;
};

bool IsProgramFile(std::string_view path) {
    if (path.size() < 4) return false;
    char ext[4];
    for (int i = 0; i < 4; ++i) {
        char c = path[path.size() - 4 + i];
        ext[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    std::string_view upper(ext, 4);
    return upper == ".COM" || upper == ".EXE";
}

bool lastChildSwapped = false;

}  // namespace

bool BuildCommandTail(std::span<const std::string> args, CommandTail& tail) {
    TailWriter writer(tail);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg(args[i].data(), args[i].size());
        if (!Passable(arg)) return false;
        if (i > 0 && !writer.Put(' ')) return false;
        bool quoted = NeedsQuotes(arg);
        if (quoted && !writer.Put('"')) return false;
        if (!writer.Put(arg)) return false;
        if (quoted && !writer.Put('"')) return false;
    }
    writer.End();
    return true;
}

ChildResult RunChild(std::string_view path, std::span<const std::string> args) {
    ChildResult result;
    DosName program(path);
    if (path.size() > kLongestProgramPath || !program.valid()) {
        result.startError = kPathNotFound;
        return result;
    }
    if (!IsProgramFile(path)) {
        result.startError = kInvalidFormat;
        return result;
    }
    static CommandTail tail;
    if (!BuildCommandTail(args, tail)) {
        result.startError = kAccessDenied;
        return result;
    }
    SwapExecRequest request{program.offset(), OffsetOf(&tail), 0, 0, 0};
    // The handlers are in code the swap moves out: the child and DOS must
    // see DOS's own vectors.
    SetHooksAside();
    tolma_dos_exec_swapped(&request);
    TakeHooksBack();
    lastChildSwapped = request.swapped != 0;
    if (request.error != 0) {
        result.startError = request.error;
        return result;
    }
    result.started = true;
    result.status = request.status;
    return result;
}

bool LastChildSwapped() {
    return lastChildSwapped;
}

}  // namespace tolma::platform::dos
