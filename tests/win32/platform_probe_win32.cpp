// The Win32 file primitives and the utilities over them, checked on the real
// Win32 API (under Wine): built for Windows with the console library's own
// sources, run in a fresh directory, and closing with "N passed, N failed".
#include "console/win32/windows_api.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/run_time_error.h"
#include "console/text_file.h"
#include "console/utilities.h"
#include "console/work_file_guard.h"

namespace {

using namespace tolma;

int passed = 0, failed = 0;

void Check(bool ok, const char* what, int line) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED line %d: %s\n", line, what);
    }
}
#define CHECK(expression) Check((expression), #expression, __LINE__)

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool Exists(const std::string& name) {
    return ::GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void HostFacts() {
    CHECK(platform::PathSeparator() == '\\');
    CHECK(platform::CaseInsensitiveNames());
    CHECK(!platform::LoneLfEndsLine());
    CHECK(std::string(platform::PgpProgramName()) == "PGP.EXE");
    std::string exe = platform::ExecutablePath();
    CHECK(exe.size() > 22 && exe.find(":\\") == 1);
    std::string dir = ProgramDir().str();
    CHECK(!dir.empty() && dir.back() == '\\' && exe.compare(0, dir.size(), dir) == 0);
    CHECK(FileNameCase("c:\\mail\\msg.txt") == "C:\\MAIL\\MSG.TXT");
}

void ExistenceTests() {
    Write("PLAIN.TXT", "x");
    Write("RO.TXT", "x");
    ::SetFileAttributesA("RO.TXT", FILE_ATTRIBUTE_READONLY);
    ::CreateDirectoryA("SUB", nullptr);
    CHECK(!FileExists(""));
    CHECK(FileExists("PLAIN.TXT"));
    CHECK(FileExists("plain.txt"));  // names ignore case
    CHECK(FileExists("RO.TXT"));
    CHECK(!FileExists("SUB"));
    CHECK(!FileExists("MISSING.TXT"));
    CHECK(DirExists("SUB"));
    CHECK(DirExists("SUB\\\\"));
    CHECK(DirTestName("C:\\PGP\\\\", '\\') == "C:\\PGP\\.");
    CHECK(!DirExists("PLAIN.TXT"));
    CHECK(DirExists(""));  // "\." is the root of the current drive
    CHECK(!DirExists("NOSUCH"));
}

void EraseAndRenameTests() {
    CHECK(!EraseFile("MISSING.TXT"));
    Write("GONE.TXT", "x");
    CHECK(EraseFile("GONE.TXT") && !Exists("GONE.TXT"));

    // The DOS rename never replaces.
    Write("OLD.TXT", "OLD");
    Write("NEW.TXT", "NEW");
    CHECK(RenameFile(Edition::Dos, "OLD.TXT", "NEW.TXT") == 1);
    CHECK(Read("OLD.TXT") == "OLD" && Read("NEW.TXT") == "NEW");
    CHECK(RenameFile(Edition::Dos, "OLD.TXT", "SUB\\FREE.TXT") == 0);
    CHECK(!Exists("OLD.TXT") && Read("SUB\\FREE.TXT") == "OLD");

    // The Win32 move copies over an existing name, in blocks.
    std::string big(150000, 'q');
    Write("WORK.TMP", big);
    MoveFile(Edition::Win32, "WORK.TMP", "NEW.TXT");
    CHECK(!Exists("WORK.TMP") && Read("NEW.TXT") == big);
    CHECK(RenameFile(Edition::Win32, "MISSING.TXT", "X.TXT") == 1 && !Exists("X.TXT"));
    Write("WORK.TMP", "WORK");
    // A new name another program holds open without sharing cannot be
    // written (a read-only file neither, but under Wine as root it can).
    Write("LOCKED.TXT", "held");
    HANDLE held = ::CreateFileA("LOCKED.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK(held != INVALID_HANDLE_VALUE);
    CHECK(RenameFile(Edition::Win32, "WORK.TMP", "LOCKED.TXT") == 2);
    ::CloseHandle(held);
    CHECK(Read("LOCKED.TXT") == "held" && Read("WORK.TMP") == "WORK");
    CHECK(RenameFile(Edition::Win32, "WORK.TMP", "SUB") == 2);
    CHECK(RenameFile(Edition::Win32, "WORK.TMP", "NODIR\\X.TXT") == 2);
    MoveFile(Edition::Win32, "WORK.TMP", "NODIR\\X.TXT");
    CHECK(Read("WORK.TMP") == "WORK");
    // Nothing of a refused copy is left beside its target.
    CHECK(platform::FindFiles("", "TOL*.TMP").empty());
}

void SearchTests() {
    Write("SUB\\one.tag", "1");
    Write("SUB\\TWO.TAG", "2");
    Write("SUB\\three.txt", "3");
    std::vector<std::string> found = platform::FindFiles("SUB\\", "*.TAG");
    CHECK(found.size() == 2);
    for (const std::string& name : found) CHECK(name == "one.tag" || name == "TWO.TAG");
    CHECK(platform::FindFiles("SUB\\", "*.SIG").empty());
    CHECK(platform::FindFiles("NOSUCH\\", "*.TAG").empty());
}

void TextFileTests() {
    // A lone LF is text on Win32; CR LF ends the line.
    Write("LINES.TXT", "a\nb\r\nc");
    TextReader reader("LINES.TXT");
    CHECK(reader.ReadLine().view() == "a\nb");
    CHECK(reader.ReadLine().view() == "c");
    CHECK(reader.AtEof());
    reader.Close();

    // A rewrite replaces an existing file in one step.
    Write("MSG.TXT", "Hello\r\n");
    AppendToFileSafely("MSG.TXT", "-!- TOLMA/W32 v1.20 ");
    CHECK(Read("MSG.TXT") == "Hello\r\n-!- TOLMA/W32 v1.20 ");
    std::string first, second;
    std::FILE* a = platform::CreateTempBeside("SUB\\X.TXT", first);
    std::FILE* b = platform::CreateTempBeside("SUB\\X.TXT", second);
    CHECK(a && b && first != second && first.rfind("SUB\\", 0) == 0);
    if (a) std::fclose(a);
    if (b) std::fclose(b);
    EraseFile(first);
    EraseFile(second);

    bool threw = false;
    try {
        TextReader missing("NOSUCH.TXT");
    } catch (const RunTimeError& error) {
        threw = error.number == 2;
    }
    CHECK(threw);
}

void GuardTests() {
    // Closing the console window while PGP runs puts the message back.
    Write("TOLMA.TMP", "the message");
    Write("GUARDED.TXT", "half of PGP's output");
    ArmWorkFileGuard("TOLMA.TMP", "GUARDED.TXT");
    RestoreGuardedWorkFile();
    CHECK(Read("GUARDED.TXT") == "the message" && !Exists("TOLMA.TMP"));
    Write("TOLMA.TMP", "a later work file");
    RestoreGuardedWorkFile();  // disarmed by the restore
    CHECK(Read("GUARDED.TXT") == "the message");
    DisarmWorkFileGuard();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !::SetCurrentDirectoryA(argv[1])) {
        std::printf("usage: platform_probe DIRECTORY (an empty directory to work in)\n");
        return 2;
    }
    HostFacts();
    ExistenceTests();
    EraseAndRenameTests();
    SearchTests();
    TextFileTests();
    GuardTests();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
