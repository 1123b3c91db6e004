/*
 * Builds a report of "name: value" lines in a DOS file. OpenReport must come first: it keeps the
 * name and empties the file, and the line writers then reopen that name to append. Text, yes/no
 * and known errno values end in the string_view overload, while numbers are written in decimal
 * straight to the handle.
 */
#include "layer/report.h"

#include <cerrno>
#include <cstdint>

#include "platform/dos/dos_errno.h"
#include "support/dos_io.h"

namespace layer_test {

namespace {

int reportFile = -1;

// dos_io::Write needs a NUL at the end, which a string_view need not have, so the text goes out in
// terminated copies: 100 characters become pieces of 63 and 37.
void Put(std::string_view text) {
    char chunk[64];
    while (!text.empty()) {
        std::size_t n = text.size() < sizeof chunk - 1 ? text.size() : sizeof chunk - 1;
        for (std::size_t i = 0; i < n; ++i) chunk[i] = text[i];
        chunk[n] = '\0';
        dos_io::Write(reportFile, chunk);
        text.remove_prefix(n);
    }
}

const char* reportName = nullptr;

// The file is closed after each line and opened again at its end before
// the next, so DOS has every line on the disk should a case stop the
// program.
void Reopen() {
    if (reportFile >= 0) return;
    std::uint16_t ax = 0x3D01, bx = 0, cx = 0, dx = 0;
    bool failed;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax) : "d"(reportName) : "memory");
    if (failed) return;
    reportFile = ax;
    bx = ax;
    // An opened file starts at offset 0; moving to the end (CX:DX = 0 from there) keeps the new
    // line from overwriting the first.
    ax = 0x4202;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "cc", "memory");
}

void EndLine() {
    dos_io::Close(reportFile);
    reportFile = -1;
}

}  // namespace

void OpenReport(const char* name) {
    // Only the pointer is kept, so the name must outlive the last report.
    reportName = name;
    reportFile = dos_io::Create(name);
    EndLine();
}

void Report(std::string_view name, std::string_view value) {
    Reopen();
    Put(name);
    Put(": ");
    Put(value);
    Put("\r\n");
    EndLine();
}

void Report(std::string_view name, const char* value) {
    Report(name, std::string_view(value));
}

void Report(std::string_view name, long long value) {
    Reopen();
    Put(name);
    Put(": ");
    dos_io::WriteNumber(reportFile, value);
    Put("\r\n");
    EndLine();
}

void Report(std::string_view name, bool value) {
    Report(name, value ? std::string_view("yes") : std::string_view("no"));
}

void ReportErrno(std::string_view name, int value) {
    switch (value) {
        case 0:
            return Report(name, "none");
        case ENOENT:
            return Report(name, "ENOENT");
        case ENOTDIR:
            return Report(name, "ENOTDIR");
        case EEXIST:
            return Report(name, "EEXIST");
        case EACCES:
            return Report(name, "EACCES");
        case EISDIR:
            return Report(name, "EISDIR");
        default:
            break;
    }
    // Zero means no DOS number is carried, and the plain errno is printed instead.
    const int carried = tolma::platform::dos::CarriedDosError(value);
    Reopen();
    Put(name);
    Put(carried != 0 ? ": carried " : ": errno ");
    dos_io::WriteNumber(reportFile, carried != 0 ? carried : value);
    Put("\r\n");
    EndLine();
}

}  // namespace layer_test
