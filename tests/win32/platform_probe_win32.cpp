// The Win32 file primitives and the utilities over them, checked on the real
// Win32 API (under Wine): built for Windows with the console library's own
// sources, run in a fresh directory, and closing with "N passed, N failed".
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "console/screen.h"
#include "files/directory_lock.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "files/work_file_guard.h"
#include "platform/backend.h"
#include "platform/host.h"
#include "platform/win32/windows_api.h"

namespace {

using namespace tolma;

int passed = 0, failed = 0;

std::vector<std::string> FoundFiles(std::string_view directory, std::string_view pattern) {
    std::vector<std::string> names;
    platform::FindFiles(directory, pattern,
                        [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

std::vector<std::string> ScratchFiles(std::string_view target) {
    std::vector<std::string> names;
    platform::ScratchFilesBeside(target, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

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
    std::string exe = platform::ExecutablePath().str();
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
    CHECK(FoundFiles("", ".tolma-*").empty());
}

void SearchTests() {
    Write("SUB\\one.tag", "1");
    Write("SUB\\TWO.TAG", "2");
    Write("SUB\\three.txt", "3");
    std::vector<std::string> found = FoundFiles("SUB\\", "*.TAG");
    CHECK(found.size() == 2);
    for (const std::string& name : found) CHECK(name == "one.tag" || name == "TWO.TAG");
    CHECK(FoundFiles("SUB\\", "*.SIG").empty());
    CHECK(FoundFiles("NOSUCH\\", "*.TAG").empty());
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
    // A scratch file's name carries its target's: a start finds the ones of
    // its own file, whatever the case of the name it is given, and none of
    // another file's; a name as long as a name may be still gets one.
    std::string first, second, other;
    {
        File a = File::CreateBeside("SUB\\X.TXT");
        File b = File::CreateBeside("SUB\\X.TXT");
        File c = File::CreateBeside("SUB\\X.TXT.OLD");
        first = a.name();
        second = b.name();
        other = c.name();
        CHECK(a.IsOpen() && b.IsOpen() && first != second);
        CHECK(first.rfind("SUB\\.tolma-X.TXT-", 0) == 0 && first.size() == 23);
    }
    std::vector<std::string> mine = {first, second};
    std::sort(mine.begin(), mine.end());
    CHECK(ScratchFiles("SUB\\X.TXT") == mine);
    CHECK(ScratchFiles("sub\\x.txt").size() == 2);
    CHECK(ScratchFiles("X.TXT").empty());
    CHECK(ScratchFiles("SUB\\X.TX").empty());
    EraseFile(first);
    EraseFile(second);
    EraseFile(other);
    const std::string longest(255, 'm');
    std::string cut;
    {
        File a = File::CreateBeside(longest);
        cut = a.name();
        CHECK(a.IsOpen() && cut.size() == 255 && cut.rfind(".tolma-mmm", 0) == 0);
    }
    CHECK(ScratchFiles(longest) == std::vector<std::string>{cut});
    EraseFile(cut);

    // A name taken by a directory is refused, not opened; a new file is made
    // only where nothing holds the name.
    CHECK(!File::TryOpen("SUB").IsOpen());
    CHECK(!platform::CanOpenForReading("SUB"));
    Write("TAKEN.TXT", "old");
    bool refused = false;
    try {
        File::CreateExclusive("TAKEN.TXT");
    } catch (const RunTimeError& error) {
        refused = error.number == 5;
    }
    CHECK(refused);
    {
        File made = File::Create("TAKEN.TXT");
        made.Write("new");
        made.Close();
    }
    CHECK(Read("TAKEN.TXT") == "new");
    EraseFile("TAKEN.TXT");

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

void LockTests() {
    // A run that ends outright leaves the lock file and its record of the
    // message (the system closes the handle, nothing deletes the file); the
    // next copy takes the lock and reads it; a run that ends removes it.
    {
        DirectoryLock lock = DirectoryLock::Take(0, [](int) {});
        CHECK(lock.state() == DirectoryLock::State::Held);
        lock.Record("C:\\MAIL\\A.TXT");
        // A second copy cannot take it while it is held.
        CHECK(platform::TakeLock("TOLMA.LCK") == platform::kNoFile);
    }
    CHECK(!Exists("TOLMA.LCK"));
    platform::FileHandle held = platform::TakeLock("TOLMA.LCK");
    CHECK(held != platform::kNoFile);
    const std::string record = "C:\\MAIL\\A.TXT\n";
    CHECK(platform::WriteHandle(held, record.data(), record.size()));
    platform::CloseFile(held);  // as the system closes it for a killed run
    CHECK(Exists("TOLMA.LCK"));
    {
        DirectoryLock lock = DirectoryLock::Take(0, [](int) {});
        CHECK(lock.state() == DirectoryLock::State::Held);
        CHECK(lock.LeftBy() == "C:\\MAIL\\A.TXT");
    }
    CHECK(!Exists("TOLMA.LCK"));
}

CONSOLE_CURSOR_INFO CursorInfo(HANDLE out) {
    CONSOLE_CURSOR_INFO info{};
    ::GetConsoleCursorInfo(out, &info);
    return info;
}

void SetCursorInfo(HANDLE out, DWORD size, BOOL visible) {
    CONSOLE_CURSOR_INFO info{size, visible};
    ::SetConsoleCursorInfo(out, &info);
}

INPUT_RECORD KeyRecord(WORD virtualKey, WORD scanCode, WCHAR character, DWORD state) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode = scanCode;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

// The console backend itself, on a real console: the remembered cursor
// shape, keys from console input records, cells in code page 437.
void ConsoleTests() {
    HANDLE out =
        ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE in =
        ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK(out != INVALID_HANDLE_VALUE && in != INVALID_HANDLE_VALUE);
    SetCursorInfo(out, 50, TRUE);
    {
        std::unique_ptr<Backend> backend = platform::CreateConsoleBackend();
        Screen screen;
        screen.HideCursor();
        backend->Present(screen);
        CHECK(!CursorInfo(out).bVisible);
        // A child leaves the cursor hidden in another shape: showing it
        // again brings back the shape noted when the program hid it.
        SetCursorInfo(out, 10, FALSE);
        screen.ShowCursor();
        backend->Present(screen);
        CHECK(CursorInfo(out).bVisible && CursorInfo(out).dwSize == 50);
        SetCursorInfo(out, 30, TRUE);
        screen.HideCursor();
        backend->Present(screen);
        screen.ShowCursor();
        backend->Present(screen);
        CHECK(CursorInfo(out).bVisible && CursorInfo(out).dwSize == 30);

        // Cells reach the console as the code page 437 glyphs.
        screen.Put(1, 1, {0x1F, 0x19});
        screen.Put(2, 1, {0xDB, 0x4E});
        backend->Present(screen);
        CHAR_INFO cells[2];
        SMALL_RECT region{0, 0, 1, 0};
        CHECK(::ReadConsoleOutputW(out, cells, COORD{2, 1}, COORD{0, 0}, &region));
        CHECK(cells[0].Char.UnicodeChar == 0x25BC && cells[0].Attributes == 0x19);
        CHECK(cells[1].Char.UnicodeChar == 0x2588 && cells[1].Attributes == 0x4E);

        INPUT_RECORD records[] = {
            KeyRecord(0x26, 0x48, 0, 0),          // Up
            KeyRecord(0x41, 0x1E, L'a', 0x0002),  // Alt+A
            KeyRecord(0x41, 0x1E, L'a', 0),
            KeyRecord(0x1B, 0x01, 0, 0),       // Esc without its character
            KeyRecord(0xBA, 0x27, 0x00E9, 0),  // e acute: 82h in code page 437
            KeyRecord(0x51, 0x10, 0x263A, 0),  // a smiley typed is no control key
            KeyRecord(0x0D, 0x1C, L'\r', 0),
        };
        DWORD written = 0;
        CHECK(::WriteConsoleInputW(in, records, 7, &written) && written == 7);
        CHECK(backend->KeyPressed());
        std::vector<int> keys;
        for (int i = 0; i < 8; ++i) keys.push_back(backend->ReadKey());
        CHECK(keys[0] == 0 && keys[1] == 72 && keys[2] == 0 && keys[3] == 30);
        CHECK(keys[4] == 'a' && keys[5] == 27 && keys[6] == 0x82 && keys[7] == 13);
        CHECK(!backend->KeyPressed());  // nothing more: the smiley typed nothing
        screen.HideCursor();
        backend->Present(screen);
    }
    // The backend's end shows the cursor again.
    CHECK(CursorInfo(out).bVisible);
    ::CloseHandle(in);
    ::CloseHandle(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--console") {
        ConsoleTests();
        std::printf("\nconsole %d passed, %d failed\n", passed, failed);
        return failed == 0 ? 0 : 1;
    }
    if (argc < 2 || !::SetCurrentDirectoryA(argv[1])) {
        std::printf("usage: platform_probe DIRECTORY (an empty directory to work in)\n");
        return 2;
    }
    const struct {
        const char* name;
        void (*tests)();
    } groups[] = {{"host", HostFacts},
                  {"existence", ExistenceTests},
                  {"erase and rename", EraseAndRenameTests},
                  {"search", SearchTests},
                  {"text files", TextFileTests},
                  {"guard", GuardTests},
                  {"lock", LockTests}};
    for (const auto& [name, tests] : groups) {
        try {
            tests();
        } catch (const RunTimeError& error) {
            ++failed;
            std::printf("FAILED: the %s tests ended by run-time error %d\n", name, error.number);
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
