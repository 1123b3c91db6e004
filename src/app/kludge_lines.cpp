#include "app/kludge_lines.h"

#include <string>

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

bool HasTearLine(const std::string& message, std::string_view tearTest) {
    TextReader reader(message);
    while (!reader.AtEof())
        if (reader.ReadLine().view().substr(0, tearTest.size()) == tearTest) return true;
    return false;
}

}  // namespace

void InsertPidLine(RunState& state) {
    std::string message = state.MessageFileName.str();
    if (!FileExists(message)) return;
    std::string_view pidText = state.console.identity().pidText;
    bool present = HasPidLine(message, pidText);

    std::string pidLine = "\x01" + std::string(pidText) + "\r\n";
    OutputFile scratch(kScratchFile, /*ownerOnly=*/true);
    scratch.Write(pidLine);
    if (present) {
        scratch.Close();
        return;
    }
    // The new message is complete in the scratch file before it replaces the
    // old one in a single step; a short copy never replaces the message.
    try {
        CopyBytes(message, scratch);
        scratch.Close(/*sync=*/true);
        platform::ReplaceFile(kScratchFile, message);
    } catch (...) {
        EraseFile(kScratchFile);
        throw;
    }
}

void AppendTearLine(RunState& state) {
    std::string message = state.MessageFileName.str();
    if (!FileExists(message)) return;
    const Identity& identity = state.console.identity();
    if (HasTearLine(message, identity.tearTest)) return;
    AppendToFileSafely(message, identity.tearLine);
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
    if (kludge == "PID" || kludge == "BOTH") InsertPidLine(state);
    if (kludge == "TEAR" || kludge == "BOTH") AppendTearLine(state);
}

}  // namespace tolma
