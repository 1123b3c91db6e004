// The run-time error report: appended to ERROR.LOG in the program's
// directory and shown on the screen when a run-time error ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_time_error.h"
#include "console/console.h"

namespace tolma {

// The message for an error number; "Unknown Error." for numbers not known.
std::string_view ErrorText(int number);
// Four upper-case hexadecimal digits, high byte first.
std::string HexWord(std::uint16_t value);
// "-------- Mon Jan 5 1998"
std::string LogHeaderLine(const DateTime& now);
// The four report texts without times: halted, address, exit code, error;
// and, on a line of its own below them, the file the error concerns (empty
// when it concerns no one file).
struct ReportLines {
    std::string halted, address, exitCode, error, file;
};
ReportLines ReportTexts(const RunTimeError& error);

// Appends the empty separator line (when the log existed) and the date line.
void WriteLogHeader(Console& console, const std::string& logPath);
// Appends "hh:mm:ss text" as one line, writing the header first when the log
// cannot be opened for appending.
void WriteLogLine(Console& console, const std::string& logPath, std::string_view text);

// Writes the whole report to the log (failures there are ignored quietly) and
// shows it at the cursor.
void ReportRunTimeError(Console& console, const RunTimeError& error, const std::string& logPath);

}  // namespace tolma
