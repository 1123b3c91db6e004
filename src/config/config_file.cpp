// TOLMA.CFG: where it is, reading its one record at start-up and writing it
// back.
#include "config/config_file.h"

#include <cerrno>
#include <string>

#include "base/run_time_error.h"
#include "config/config_codec.h"
#include "config/first_run_dialog.h"
#include "config/launch_commands.h"
#include "config/setup_screen.h"
#include "config/startup_checks.h"
#include "files/file.h"
#include "files/file_ops.h"
#include "files/own_files_dir.h"
#include "files/text_file.h"

namespace tolma {

namespace {

// DOS numbers for the failures this file reports without an errno.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kDiskReadError = 100;

// Opens the record file for reading and writing, as a file of records is
// opened, so a read-only TOLMA.CFG fails already here. A FIFO or device in
// its place is refused, never waited on.
File OpenRecordFile(const std::string& name, IoDirection direction) {
    File file = File::TryOpen(name, platform::Access::ReadWrite);
    if (!file.IsOpen()) ThrowIoError(errno ? errno : EACCES, direction, name);
    if (MarkedReadOnly(file)) ThrowRunTimeError(kAccessDenied, name);
    return file;
}

std::array<std::uint8_t, kConfigRecordSize> ReadFirstRecord(const std::string& name) {
    File file = OpenRecordFile(name, IoDirection::Read);
    std::array<std::uint8_t, kConfigRecordSize> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        std::size_t n = file.Read(reinterpret_cast<char*>(bytes.data()) + got, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    // A file shorter than one record cannot be read as one.
    if (got < bytes.size()) ThrowRunTimeError(kDiskReadError, name);
    return bytes;
}

// The directory a create of `name` looks in: the name up to its last
// separator, the separators before the last part dropped but a root kept;
// empty for a bare name.
std::string_view DirectoryPart(std::string_view name) {
    const char separator = platform::PathSeparator();
    auto isSeparator = [separator](char c) { return c == separator || c == '/'; };
    std::size_t end = name.size();
    while (end > 0 && !isSeparator(name[end - 1])) --end;
    if (end == 0) return {};
    std::size_t keep = end;
    while (keep > 0 && isSeparator(name[keep - 1])) --keep;
    return name.substr(0, keep == 0 ? 1 : keep);
}

// The checks a create (or truncate) of the file would fail on: no name, a
// directory that does not exist, a file that may not be written.
void CheckWritable(const std::string& name) {
    if (name.empty()) ThrowRunTimeError(kFileNotFound);
    std::string_view directory = DirectoryPart(name);
    if (!directory.empty() && !platform::IsDirectory(directory))
        ThrowRunTimeError(kPathNotFound, name);
    if (NameReachesSomething(name) && !platform::IsDirectory(name))
        OpenRecordFile(name, IoDirection::Write);
}

// A name that is there but cannot be read is no missing file: reading it
// then fails as a run-time error instead of offering to create it anew.
bool PresentButUnreadable(const std::string& name) {
    return NameReachesSomething(name) && !platform::IsDirectory(name) && !FileExists(name);
}

}  // namespace

void InitConfigFileName(RunState& state) {
    // The program's directory, or the user's own one for an installed copy.
    state.ConfigFileName = OwnFilesPlaceOfThisCopy().directory;
    state.ConfigFileName += "TOLMA.CFG";
}

void LoadConfig(RunState& state) {
    const std::string name = state.ConfigFileName.str();
    if (!FileExists(name) && !PresentButUnreadable(name)) FirstRunDialog(state);
    state.config = DecodeConfigRecord(ReadFirstRecord(name));
    SplitCommands(state);
    ReportMissingPrograms(state);
    // Start-up goes on from a blank screen, whatever the dialog or a report
    // left on it.
    state.console.ClrScr();
}

void SaveConfig(RunState& state) {
    const std::string name = state.ConfigFileName.str();
    CheckWritable(name);
    const auto bytes = EncodeConfigRecord(state.config);
    // The new record is written whole beside the old file and then takes its
    // place, so a failed write never leaves TOLMA.CFG cut short. Anything
    // after the first record is dropped.
    RewriteFile(name, [&](OutputFile& out) {
        out.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

}  // namespace tolma
