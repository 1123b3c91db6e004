#include "app/kludge_lines.h"

#include <filesystem>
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

// The rewritten message keeps the permissions the message had, not the
// owner-only ones of the scratch file it was built in.
void KeepPermissions(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::perms perms = fs::status(from, error).permissions();
    if (!error) fs::permissions(to, perms, fs::perm_options::replace, error);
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
        RequireWritable(message);
        CopyBytes(message, scratch);
        scratch.Close(/*sync=*/true);
        KeepPermissions(message, kScratchFile);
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
