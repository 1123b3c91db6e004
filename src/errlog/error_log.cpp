/*
 * Turns a run-time error into report lines, appends them to the log and then shows the same lines
 * on the screen. ReportRunTimeError drives this: the texts are built once, then a header and each
 * line go through AppendToLog, which opens the log anew on every call, so no open file is shared
 * between steps. File errors travel as return values and end there, so a failed log write does not
 * keep the report off the screen.
 */
#include "errlog/error_log.h"

#include <array>
#include <utility>

#include "base/text_ops.h"
#include "files/file.h"
#include "platform/host.h"

namespace tolma {

namespace {

// The declared size must match the number of rows. With too few, the spare entries would hold
// number 0 and an empty text, and ErrorText(0) would find one of them instead of falling through
// to "Unknown Error."
constexpr std::array<std::pair<int, std::string_view>, 46> kErrorTexts{{
    {1, "Invalid function number."},
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {18, "No more files."},
    {100, "Disk read error."},
    {101, "Disk write error."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
    {150, "Disk is write-protected."},
    {151, "Bad drive request struct length."},
    {152, "Drive not ready."},
    {154, "CRC error in data."},
    {156, "Disk seek error."},
    {157, "Unknown media type."},
    {158, "Sector Not Found."},
    {159, "Printer out of paper."},
    {160, "Device write fault."},
    {161, "Device read fault."},
    {162, "Hardware failure."},
    {200, "Division by zero."},
    {201, "Range check error."},
    {202, "Stack overflow error."},
    {203, "Heap overflow error."},
    {204, "Invalid pointer operation."},
    {205, "Floating point overflow."},
    {206, "Floating point underflow."},
    {207, "Invalid floating point operation."},
    {208, "Overlay manager not installed."},
    {209, "Overlay file read error."},
    {210, "Object not initialized."},
    {211, "Call to abstract method."},
    {212, "Stream registration error."},
    {213, "Collection index out of range."},
    {214, "Collection overflow error."},
    {215, "Arithmetic overflow error."},
    {216, "General Protection fault."},
}};

// Indexed by the day of the week, with Sunday as 0.
constexpr std::array<std::string_view, 7> kShortDayNames{"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kShortMonthNames{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Where appending to the log starts: at the first 1Ah within its last 128
// bytes, so a report follows the text an editor ended with one.
// Answers the system's error number, 0 when found.
int AppendStart(File& log, std::uint64_t& at) {
    std::uint64_t size = 0;
    if (int error = log.TrySize(size)) return error;
    // The comparison keeps the unsigned subtraction from wrapping in a short log: 1000 bytes give
    // a start of 872, 100 bytes give 0.
    std::uint64_t start = size > 128 ? size - 128 : 0;
    if (int error = log.TrySeek(start)) return error;
    char tail[128];
    std::size_t got = 0;
    // A read may bring fewer bytes than asked for, so it goes on until the tail is full or a read
    // of 0 bytes marks the end of the file.
    while (got < sizeof tail) {
        std::size_t n = 0;
        if (int error = log.TryRead(tail + got, sizeof tail - got, n)) return error;
        if (n == 0) break;
        got += n;
    }
    // Without a 1Ah in the tail, appending starts at the end of the file.
    at = size;
    for (std::size_t i = 0; i < got; ++i)
        if (tail[i] == 0x1A) {
            // The index counts from the start of the tail, not of the file: with a start of 872, a
            // 1Ah at index 100 lies at offset 972.
            at = start + i;
            break;
        }
    return 0;
}

// Appends raw bytes to the log; answers whether the log could be opened.
// The log is opened as every file of the program is: a FIFO or a device
// under its name is refused, never waited on, and a new log is made anew,
// never through a link. The report of one error never becomes another: a
// log that cannot be written is left as it is.
bool AppendToLog(const std::string& logPath, std::string_view bytes, bool createIfMissing) {
    // The creating branch appends at the plain end of the file and does not look for a 1Ah; the
    // other branch needs an existing log.
    if (createIfMissing) {
        File log = File::TryOpen(logPath, platform::Access::ReadWrite);
        if (!log.IsOpen()) {
            // Only a name that is not there may be created; one that exists but does not open is
            // left alone.
            if (platform::KindOf(logPath) != platform::EntryKind::Missing) return false;
            log = File::TryCreateExclusive(logPath);
            if (!log.IsOpen()) return false;
        }
        std::uint64_t size = 0;
        if (log.TrySize(size) == 0 && log.TrySeek(size) == 0 && log.TryWrite(bytes) == 0)
            log.TryClose();
        // True even when the write failed, because the answer tells only whether the log opened;
        // WriteLogLine would otherwise add a header and try again.
        return true;
    }
    File log = File::TryOpen(logPath, platform::Access::ReadWrite);
    if (!log.IsOpen()) return false;
    std::uint64_t at = 0;
    // The second seek is needed because AppendStart leaves the position behind the tail it read.
    // Cutting the file after the new bytes removes old text past the 1Ah: in a 1000-byte log with
    // 1Ah at 900, a 40-byte line leaves 940 bytes.
    if (AppendStart(log, at) == 0 && log.TrySeek(at) == 0 && log.TryWrite(bytes) == 0 &&
        log.TryTruncate(at + bytes.size()) == 0)
        log.TryClose();
    return true;
}

std::string TimeStamp(const DateTime& now) {
    return TwoDigits(now.hour).str() + ":" + TwoDigits(now.minute).str() + ":" +
           TwoDigits(now.second).str();
}

}  // namespace

std::string_view ErrorText(int number) {
    for (const auto& [n, text] : kErrorTexts)
        if (n == number) return text;
    return "Unknown Error.";
}

std::string HexWord(std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    // Takes four bits at a time from the top, with shifts of 12, 8, 4 and 0: 0x1A2F gives "1A2F".
    for (int i = 0; i < 4; ++i) s[i] = kDigits[(value >> (12 - 4 * i)) & 0xF];
    return s;
}

std::string LogHeaderLine(const DateTime& now) {
    std::string_view day = kShortDayNames[static_cast<std::size_t>(now.dayOfWeek) % 7];
    // Months count from 1, so January (1 + 11) % 12 is index 0 and December is 11. The remainder
    // also keeps a month of 0 inside the table, as December.
    std::string_view month = kShortMonthNames[static_cast<std::size_t>((now.month + 11) % 12)];
    return "-------- " + std::string(day) + " " + std::string(month) + " " +
           std::to_string(now.day) + " " + std::to_string(now.year);
}

// The address is split into two 16-bit halves, so 0x12345678 reads "1234:5678". The exit code is
// shown as a signed 16-bit value: 65535 reads -1.
ReportLines ReportTexts(const RunTimeError& error) {
    auto high = static_cast<std::uint16_t>(error.address >> 16);
    auto low = static_cast<std::uint16_t>(error.address & 0xFFFF);
    return ReportLines{
        "A RunTime Error Has Occured - Program Halted!",
        "Address  = " + HexWord(high) + ":" + HexWord(low),
        "ExitCode = " + std::to_string(static_cast<std::int16_t>(error.number)),
        "Error    = " + std::string(ErrorText(error.number)),
        error.file.empty() ? std::string() : "File     = " + error.file,
    };
}

void WriteLogHeader(Console& console, const std::string& logPath) {
    std::string header = LogHeaderLine(console.Now()) + "\r\n";
    // An existing log gets an empty line before the date. When it cannot be opened, the second
    // call tries to create it, and the date line then comes first.
    if (!AppendToLog(logPath, "\r\n" + header, /*createIfMissing=*/false))
        AppendToLog(logPath, header, /*createIfMissing=*/true);
}

void WriteLogLine(Console& console, const std::string& logPath, std::string_view text) {
    std::string line = TimeStamp(console.Now()) + " " + std::string(text) + "\r\n";
    // The line is tried first, and the header is written only if the log did not open. The second
    // try finds the log the header has just created; if that failed too, the line is dropped.
    if (!AppendToLog(logPath, line, /*createIfMissing=*/false)) {
        WriteLogHeader(console, logPath);
        AppendToLog(logPath, line, /*createIfMissing=*/false);
    }
}

void ReportRunTimeError(Console& console, const RunTimeError& error, const std::string& logPath) {
    ReportLines lines = ReportTexts(error);
    // The log comes before the screen, so the report is already on file if showing it fails.
    WriteLogHeader(console, logPath);
    for (const std::string* text : {&lines.halted, &lines.address, &lines.exitCode, &lines.error})
        WriteLogLine(console, logPath, *text);
    // The number alone does not say which of the files failed.
    if (!lines.file.empty()) WriteLogLine(console, logPath, lines.file);

    console.WriteLn(lines.halted);
    console.WriteLn();
    console.WriteLn("Error Details:");
    console.WriteLn(lines.address);
    console.WriteLn(lines.exitCode);
    console.WriteLn(lines.error);
    if (!lines.file.empty()) {
        // A name is the host's: shown as the system spells it.
        console.WriteHostName(lines.file);
        console.WriteLn();
    }
    console.WriteLn();
    console.Present();
}

}  // namespace tolma
