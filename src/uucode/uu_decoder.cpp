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
    if (!OpenByteFile(target).IsOpen())
        ThrowIoError(errno ? errno : EACCES, IoDirection::Write, target);
}

void ShowAndWait(Console& console, const std::string& text) {
    console.WriteLn(kIndent + text);
    console.Delay(1500);
}

// The header's name as the refusal shows it: a control byte would move the
// cursor or ring, so each shows as "?".
std::string RefusedNameShown(std::string_view typed, HostText host) {
    std::string shown = NameScreenForm(typed, host);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

void Refuse(Console& console, std::string_view typed) {
    ShowAndWait(console,
                "Refused the file name \"" + RefusedNameShown(typed, console.hostText()) + "\"!");
}

// A decoded file must never take the place of the message it came from.
bool IsTheMessage(const std::string& target, const std::string& message) {
    return platform::KindOf(target) != platform::EntryKind::Missing &&
           platform::SameFile(target, message);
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
void DecodeLines(Console& console, Lines& lines, double size, std::string_view directory,
                 const std::string& message) {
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
    std::string typed = header.size() > 10 ? header.str().substr(10) : std::string();
    if (!name) return Refuse(console, typed);
    std::string dir(directory);
    const char separator = platform::PathSeparator();
    if (dir.empty() || dir.back() != separator) dir += separator;
    const std::string targetName = dir + name->str();
    if (IsTheMessage(targetName, message)) return Refuse(console, typed);
    console.WriteLn(std::string(kIndent) + "Decoding to " +
                    NameScreenForm(targetName, console.hostText()));
    // A target that cannot be made (no such directory, no permission) is
    // reported and the menu comes back, as after N; it is no run-time error.
    if (std::optional<std::string> why = WhyTargetCannotBeMade(targetName))
        return ShowAndWait(
            console,
            "Can't create " + NameScreenForm(targetName, console.hostText()) + ": " + *why);
    // A link under the name is replaced itself, never followed.
    const bool link = platform::KindOf(targetName) == platform::EntryKind::Link;
    const bool replacing = link || TargetOpens(targetName);
    if (replacing && !MayReplaceTarget(console, targetName)) return;
    if (!link) RefuseReadOnlyTarget(targetName);
    // The file is decoded beside its place and put there whole: a decode cut
    // short (a full disk) leaves no part of a file, and never costs the file
    // the user agreed to overwrite, which is why only a replace waits for the
    // disk. A new file would cost nothing if it were lost.
    RewriteFile(
        targetName,
        [&](OutputFile& target) { DecodeBody(console, lines, target, size, remaining); },
        /*sync=*/replacing, LinkRule::ReplaceTheName);
    console.WriteLn();
    console.WriteLn();
    console.Write(kIndent + std::string("Done!"));
    console.Delay(1000);
}

}  // namespace

bool IsUuHeader(std::string_view line) {
    return line.size() >= 6 && UpperCase(line.substr(0, 6)) == "BEGIN ";
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

// A file of the program's own, in any letter case: the work, key, scratch
// and lock files, the configuration and the error log, a kept TOLMAnnn.TMP
// and the scratch files beside a rewritten file. A decoded block must never
// be taken for one of them (a planted TOLMA.TMP would be signed at the next
// start, a TOLMA.LCK would let a second copy run).
bool IsOwnFileName(std::string_view name) {
    for (const char* own : {kWorkFile, kKeyFile, kScratchFile, kLockFile, "TOLMA.CFG", "ERROR.LOG"})
        if (SameIgnoringCase(name, own)) return true;
    if (name.size() == 12 && SameIgnoringCase(name.substr(0, 5), "TOLMA") &&
        SameIgnoringCase(name.substr(8), ".TMP") &&
        name.substr(5, 3).find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return name.size() >= 7 && SameIgnoringCase(name.substr(0, 7), ".tolma-");
}

// A control byte makes the name on the disk differ from the one the screen
// showed (a backspace hides what comes before it).
bool HoldsControlByte(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

std::optional<Str255> SafeUuName(std::string_view headerLine) {
    std::string_view name = headerLine.size() > 10 ? headerLine.substr(10) : std::string_view();
    std::string_view::size_type last = name.find_last_of("/\\");
    if (last != std::string_view::npos) name.remove_prefix(last + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (IsOwnFileName(name) || HoldsControlByte(name)) return std::nullopt;
    return Str255(name);
}

std::int64_t FileSizeOf(std::string_view name) {
    File file = OpenByteFile(std::string(name));
    if (!file.IsOpen()) ThrowIoError(errno ? errno : ENOENT, IoDirection::Read, name);
    return static_cast<std::int64_t>(file.Size());
}

void DecodeFile(RunState& state, std::string_view scratchFileName, std::string_view directory) {
    Console& console = state.console;
    console.ClrScr();
    console.WriteLn();
    const double size = static_cast<double>(FileSizeOf(scratchFileName));
    LineSource scratch{std::string(scratchFileName)};
    DecodeLines(console, scratch, size, directory, state.MessageFileName.str());
}

void DecodeMessage(RunState& state, std::int64_t size, std::string_view directory) {
    Console& console = state.console;
    console.ClrScr();
    console.WriteLn();
    StrippedMessage message(state.MessageFileName.str());
    DecodeLines(console, message, static_cast<double>(size), directory,
                state.MessageFileName.str());
}

}  // namespace tolma
