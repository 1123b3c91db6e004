#include "uucode/uu_decoder.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/run_time_error.h"
#include "base/text_ops.h"
#include "console/input_field.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "platform/host.h"
#include "uucode/block_io.h"
#include "uucode/decode_target.h"
#include "uucode/uu_line.h"
#include "uucode/uu_progress.h"

namespace tolma {

namespace {

constexpr const char* kIndent = "              ";

// Opens with the program's byte-file access (reading and writing); an empty
// File, errno set, when that fails.
File OpenByteFile(const std::string& name) {
    return File::TryOpen(name, platform::Access::ReadWrite);
}

bool AnswerYes(Console& console) {
    for (;;) {
        // The scan code of a key without a character is no answer.
        std::uint8_t key = UpCase(ReadCharKey(console));
        if (key == 'Y') return true;
        if (key == 'N') return false;
    }
}

// Whether the target is there, tested by opening it as the decode's rules do.
bool TargetOpens(const std::string& target) {
    return OpenByteFile(target).IsOpen();
}

// Asks before an existing target is replaced; answers whether to go on.
bool MayReplaceTarget(Console& console, const std::string& target) {
    console.WriteLn(kIndent + std::string("The file ") +
                    NameScreenForm(target, console.hostText()) + " Already exists!");
    console.Write(kIndent + std::string("Overwrite? [Y/N] "));
    return AnswerYes(console);
}

// A file that is there but cannot be written is an error, as opening it
// for writing would be: the new file must not take its place by a rename.
void RefuseReadOnlyTarget(const std::string& target) {
    if (!FileExists(target)) return;
    if (!OpenByteFile(target).IsOpen()) ThrowIoError(errno ? errno : EACCES, IoDirection::Write);
}

void ShowAndWait(Console& console, const std::string& text) {
    console.WriteLn(kIndent + text);
    console.Delay(1500);
}

// The data lines; each line's bytes are decoded straight into the target
// file's buffer.
template <class Lines>
void DecodeBody(Console& console, Lines& lines, OutputFile& target, double size, double remaining) {
    UuProgress progress(console);
    for (;;) {
        std::string_view line = lines.ReadLine();
        remaining -= static_cast<double>(line.size() + 2);
        progress.Show(remaining, size);
        if (line == "`") break;
        auto* bytes = reinterpret_cast<std::uint8_t*>(target.Room(kUuLineBytes));
        target.Commit(static_cast<std::size_t>(DecodeLineTo(line, bytes)));
        if (lines.AtEof()) break;
    }
    target.Flush();
}

// Everything after the screen is cleared: the header search, the target,
// the overwrite question and the data lines, over the lines of a stripped
// message or of its scratch copy, whose size (in bytes) is `size`.
template <class Lines>
void DecodeLines(Console& console, Lines& lines, double size, std::string_view directory) {
    double remaining = size;
    Str255 header;
    bool found = false;
    while (!found && !lines.AtEof()) {
        header = lines.ReadLine();
        remaining -= static_cast<double>(header.size() + 2);
        found = IsUuHeader(header);
    }
    if (!found) return ShowAndWait(console, "No UU block found in the message!");
    std::optional<Str255> name = SafeUuName(header);
    if (!name) {
        std::string typed = header.size() > 10 ? header.str().substr(10) : std::string();
        return ShowAndWait(console, "Refused the file name \"" +
                                        NameScreenForm(typed, console.hostText()) + "\"!");
    }
    std::string dir(directory);
    const char separator = platform::PathSeparator();
    if (dir.empty() || dir.back() != separator) dir += separator;
    const std::string targetName = dir + name->str();
    console.WriteLn(std::string(kIndent) + "Decoding to " +
                    NameScreenForm(targetName, console.hostText()));
    // A target that cannot be made (no such directory, no permission) is
    // reported and the menu comes back, as after N; it is no run-time error.
    if (std::optional<std::string> why = WhyTargetCannotBeMade(targetName))
        return ShowAndWait(
            console,
            "Can't create " + NameScreenForm(targetName, console.hostText()) + ": " + *why);
    const bool replacing = TargetOpens(targetName);
    if (replacing && !MayReplaceTarget(console, targetName)) return;
    RefuseReadOnlyTarget(targetName);
    // The file is decoded beside its place and put there whole: a decode cut
    // short (a full disk) leaves no part of a file, and never costs the file
    // the user agreed to overwrite, which is why only a replace waits for the
    // disk. A new file would cost nothing if it were lost.
    RewriteFile(
        targetName,
        [&](OutputFile& target) { DecodeBody(console, lines, target, size, remaining); },
        /*sync=*/replacing);
    console.WriteLn();
    console.WriteLn();
    console.Write(kIndent + std::string("Done!"));
    console.Delay(1000);
}

}  // namespace

bool IsUuHeader(std::string_view line) {
    return line.size() >= 6 && UpperCase(line.substr(0, 6)) == "BEGIN ";
}

std::optional<Str255> SafeUuName(std::string_view headerLine) {
    std::string_view name = headerLine.size() > 10 ? headerLine.substr(10) : std::string_view();
    std::string_view::size_type last = name.find_last_of("/\\");
    if (last != std::string_view::npos) name.remove_prefix(last + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return Str255(name);
}

std::int64_t FileSizeOf(std::string_view name) {
    File file = OpenByteFile(std::string(name));
    if (!file.IsOpen()) ThrowIoError(errno ? errno : ENOENT, IoDirection::Read);
    return static_cast<std::int64_t>(file.Size());
}

void DecodeFile(RunState& state, std::string_view scratchFileName, std::string_view directory) {
    Console& console = state.console;
    console.ClrScr();
    console.WriteLn();
    const double size = static_cast<double>(FileSizeOf(scratchFileName));
    LineSource scratch{std::string(scratchFileName)};
    DecodeLines(console, scratch, size, directory);
}

void DecodeMessage(RunState& state, std::int64_t size, std::string_view directory) {
    Console& console = state.console;
    console.ClrScr();
    console.WriteLn();
    StrippedMessage message(state.MessageFileName.str());
    DecodeLines(console, message, static_cast<double>(size), directory);
}

}  // namespace tolma
