#include "platform/dos/child_run_dos.h"

#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_hooks.h"

namespace tolma::platform::dos {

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

// An unopened FCB: the child's parameters are in its tail.
struct Fcb {
    std::uint8_t drive = 0;
    char name[11] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::uint8_t rest[4] = {};
};

struct ExecBlock {
    std::uint16_t environment = 0;  // the program's own, copied
    std::uint16_t tailOffset, tailSegment;
    std::uint16_t fcb1Offset, fcb1Segment;
    std::uint16_t fcb2Offset, fcb2Segment;
};

// EXEC itself. DOS keeps SS:SP but not the upper half of ESP, which the
// child may have used, nor BP on every version; the direction flag is
// cleared again for the compiler's string moves.
int Exec(const char* program, ExecBlock& block) {
    bool failed;
    std::uint16_t ax = 0x4B00;
    const char* name = program;
    ExecBlock* parameters = &block;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "movzwl %%sp, %%esp\n\t"
        "popl %%ebp\n\t"
        "cld"
        : "=@ccc"(failed), "+a"(ax), "+d"(name), "+b"(parameters)
        :
        : "ecx", "esi", "edi", "memory");
    return failed ? ax : 0;
}

std::uint16_t ChildStatus() {
    std::uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
    return ax;
}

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
    static Fcb fcb1, fcb2;
    const std::uint16_t data = DataSegment();
    ExecBlock block{0, OffsetOf(&tail), data, OffsetOf(&fcb1), data, OffsetOf(&fcb2), data};
    SetHooksAside();
    int error = Exec(program.c_str(), block);
    TakeHooksBack();
    if (error != 0) {
        result.startError = error;
        return result;
    }
    result.started = true;
    result.status = ChildStatus();
    return result;
}

}  // namespace tolma::platform::dos
