#include "app/kludge_lines.h"

#include <cstdint>
#include <string>

#include "console/file.h"
#include "console/pipe_write.h"
#include "console/platform.h"
#include "console/text_file.h"
#include "console/utilities.h"

namespace tolma {

namespace {

bool HasPidLine(const std::string& message, std::string_view pidText) {
    TextReader reader(message);
    for (int i = 0; i < 10; ++i) {
        Str255 line = reader.ReadLine();
        std::string_view text = line.view();
        if (text.substr(0, pidText.size()) == pidText) return true;
        if (text.size() > 1 && text.substr(1, pidText.size()) == pidText) return true;
    }
    return false;
}

// As the DOS program left it: when the PID line is there already, the
// scratch file still holds it afterwards (made anew, owner-only).
void WritePidScratch(std::string_view pidLine) {
    OutputFile scratch(kScratchFile, /*ownerOnly=*/true);
    scratch.Write(pidLine);
    scratch.Close();
}

}  // namespace

void AddKludgeLines(RunState& state, bool pid, bool tear, std::string_view lineEnd) {
    const std::string message = state.MessageFileName.str();
    if (!FileExists(message)) return;
    const Identity& identity = state.console.identity();
    // Built by appending: GCC 12 (MinGW-w64) warns falsely on "..." + string&&.
    std::string pidLine = "\x01";
    pidLine.append(identity.pidText).append(lineEnd);
    const bool needPid = pid && !HasPidLine(message, identity.pidText);
    if (pid && !needPid) WritePidScratch(pidLine);
    const bool needTear = tear && !HasLineStartingWith(message, identity.tearTest);
    if (!needPid && !needTear) return;
    // The new message is made whole in a scratch file beside the message (so
    // the replace is one rename on its own file system) and synced once; a
    // copy cut short never replaces the message.
    const std::string path = platform::ResolvedPath(message);
    const std::uint64_t keep = needTear ? AppendPosition(path) : UINT64_MAX;
    RewriteFile(path, [&](OutputFile& out) {
        if (needPid) out.Write(pidLine);
        CopyBytes(path, out, keep);
        if (needTear) out.Write(identity.tearLine);
    });
}

void InsertPidLine(RunState& state) {
    AddKludgeLines(state, /*pid=*/true, /*tear=*/false, state.MessageNewline());
}

void AppendTearLine(RunState& state) {
    AddKludgeLines(state, /*pid=*/false, /*tear=*/true);
}

void FinishRun(RunState& state) {
    Console& console = state.console;
    console.FullScreen();
    console.TextColor(7);
    console.ClrScr();
    console.WriteLn();
    PipeWriteLn(console, console.identity().closingLine);
    console.WriteLn();

    std::string_view kludge = state.config.KludgeLine.view();
    AddKludgeLines(state, kludge == "PID" || kludge == "BOTH", kludge == "TEAR" || kludge == "BOTH",
                   state.MessageNewline());
}

}  // namespace tolma
