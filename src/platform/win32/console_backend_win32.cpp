// The Win32 console backend: the screen model is written to the console's
// visible window with WriteConsoleOutputW, keys come from ReadConsoleInputW,
// children run with CreateProcess on the same console.
#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "console/screen.h"
#include "edition/windows_child_run.h"
#include "edition/windows_keys.h"
#include "platform/backend.h"
#include "platform/host.h"
#include "platform/win32/ctrl_handler_win32.h"
#include "platform/win32/glyphs_win32.h"
#include "platform/win32/windows_api.h"

namespace tolma {

namespace {

constexpr int kNoConsoleExitCode = 1;
constexpr int kCells = Screen::kWidth * Screen::kHeight;
constexpr int kMaxBellsAtOnce = 3;

[[noreturn]] void NoConsole(const char* why) {
    std::fprintf(stderr, "tolma32: %s\n", why);
    std::fflush(stderr);
    ExitProgram(kNoConsoleExitCode);
}

HANDLE OpenConsole(const char* name) {
    return ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
}

// Keys arrive as they are typed: no line editing, no echo, and Ctrl-C as a
// key (it is Ctrl-Break to the program) instead of a signal.
DWORD RawInputMode(DWORD saved) {
    return saved & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                       ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT |
                                       ENABLE_MOUSE_INPUT | 0x0200 /* VIRTUAL_TERMINAL_INPUT */);
}

// The file and process calls (the "A" forms) read names and command lines
// in the ANSI code page. Where that is UTF-8 the host is a UTF-8 host like
// any other; elsewhere file text stays code page 437 as on a PC and what
// leaves the program takes the ANSI code page's form of each character;
// names the system hands over are read back through the same forms.
HostText ChooseHostText(const win32::Glyphs& glyphs) {
    if (::GetACP() == CP_UTF8) return HostText::Utf8;
    AnsiForms forms;
    AnsiLeadBytes leadBytes{};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const WCHAR character = glyphs.Shown(static_cast<std::uint8_t>(byte));
        char bytes[8];
        BOOL lacking = FALSE;
        const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &character, 1, bytes,
                                                 sizeof bytes, nullptr, &lacking);
        if (length > 0 && !lacking) forms[byte - 0x80].assign(bytes, length);
        leadBytes[byte - 0x80] = ::IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
    }
    UseAnsiForms(forms, leadBytes);
    return HostText::Ansi;
}

class Win32ConsoleBackend : public Backend {
  public:
    Win32ConsoleBackend();
    ~Win32ConsoleBackend() override;

    void Present(Screen& screen) override;
    int ReadKey() override;
    bool KeyPressed() override;
    void Delay(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }
    ChildResult RunProgram(std::string_view path, std::span<const std::string> args,
                           Screen& screen) override;
    ChildResult RunInScreen(std::string_view path, std::span<const std::string> args,
                            Screen& screen) override;
    void LastChildText(TextVisitor visit) override {
        for (const std::string& line : lastChildText_) visit(line);
    }
    HostText hostText() const override { return host_; }
    DateTime Now() override;
    std::uint32_t TickCount() override { return ::GetTickCount(); }

  private:
    void FindOrigin();
    void PresentCells(const Screen& screen);
    void PresentCursorPosition(const Screen& screen);
    void PresentCursorVisibility(const Screen& screen);
    void HideConsoleCursor();
    void ShowConsoleCursor();
    void TakeEvents(DWORD count);
    void TakeKeyEvent(const KEY_EVENT_RECORD& key);
    void ReadBack(Screen& screen);
    ChildResult StartAndWait(std::string_view path, std::span<const std::string> args);

    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;
    DWORD savedInMode_ = 0;
    bool haveInMode_ = false;
    win32::Glyphs glyphs_;
    HostText host_ = HostText::Bytes;
    // The top-left cell of the program's 80 x 25 screen in the console buffer.
    COORD origin_{0, 0};
    // What the console shows, so only changed cells are written.
    std::array<Cell, kCells> shown_{};
    bool shownKnown_ = false;
    int shownCursorColumn_ = 0, shownCursorRow_ = 0;
    std::optional<bool> shownVisible_;
    // The console cursor's size, noted when the program hides a visible
    // cursor and used again when it shows it: the remembered cursor shape.
    DWORD rememberedSize_ = 0;
    DWORD startSize_ = 25;
    std::deque<int> keys_;
    // The rows the last PGP run left on the console, read back after it.
    std::vector<std::string> lastChildText_;
};

Win32ConsoleBackend::Win32ConsoleBackend() {
    // The console itself, even when standard input or output is redirected:
    // the program's screen and keyboard are the console's.
    in_ = OpenConsole("CONIN$");
    out_ = OpenConsole("CONOUT$");
    if (in_ == INVALID_HANDLE_VALUE || out_ == INVALID_HANDLE_VALUE)
        NoConsole("there is no console; TOLMA32 is a full-screen console program");
    haveInMode_ = ::GetConsoleMode(in_, &savedInMode_) != 0;
    if (haveInMode_) ::SetConsoleMode(in_, RawInputMode(savedInMode_));
    CONSOLE_CURSOR_INFO cursor{};
    if (::GetConsoleCursorInfo(out_, &cursor) && cursor.dwSize >= 1 && cursor.dwSize <= 100)
        startSize_ = cursor.dwSize;
    FindOrigin();
    win32::InstallCtrlHandler();
    host_ = ChooseHostText(glyphs_);
}

Win32ConsoleBackend::~Win32ConsoleBackend() {
    ShowConsoleCursor();
    if (haveInMode_) ::SetConsoleMode(in_, savedInMode_);
    ::CloseHandle(in_);
    ::CloseHandle(out_);
}

// The program draws in the console's visible window, from its top-left
// corner; the console's size is neither set nor checked, and what lies
// beyond the buffer is left out.
void Win32ConsoleBackend::FindOrigin() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(out_, &info)) return;
    origin_ = {info.srWindow.Left, info.srWindow.Top};
}

void Win32ConsoleBackend::Present(Screen& screen) {
    // The cursor's visibility goes first: a console that sends its changes
    // to a terminal (Wine's) passes it on with the next cells it writes.
    PresentCursorVisibility(screen);
    PresentCells(screen);
    PresentCursorPosition(screen);
    // More bells than a few in one go would only hold the program up.
    int bells = screen.TakeBells();
    for (bells = bells < kMaxBellsAtOnce ? bells : kMaxBellsAtOnce; bells > 0; --bells) {
        DWORD written = 0;
        ::WriteConsoleA(out_, "\a", 1, &written, nullptr);
    }
}

// The cells that changed are sent in one rectangle, so the console shows a
// whole new screen at once rather than row by row.
void Win32ConsoleBackend::PresentCells(const Screen& screen) {
    int top = 0, bottom = -1, left = Screen::kWidth + 1, right = 0;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const Cell& cell = screen.At(column, row);
            Cell& shown = shown_[(row - 1) * Screen::kWidth + column - 1];
            if (shownKnown_ && shown == cell) continue;
            shown = cell;
            if (bottom < 0) top = row;
            bottom = row;
            if (column < left) left = column;
            if (column > right) right = column;
        }
    }
    shownKnown_ = true;
    if (bottom < 0) return;
    int width = right - left + 1, height = bottom - top + 1;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width * height));
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const Cell& cell = screen.At(column, row);
            CHAR_INFO& out = cells[(row - top) * width + (column - left)];
            out.Char.UnicodeChar = glyphs_.Shown(cell.ch);
            out.Attributes = cell.attr;
        }
    }
    SMALL_RECT region{
        static_cast<SHORT>(origin_.X + left - 1), static_cast<SHORT>(origin_.Y + top - 1),
        static_cast<SHORT>(origin_.X + right - 1), static_cast<SHORT>(origin_.Y + bottom - 1)};
    ::WriteConsoleOutputW(out_, cells.data(),
                          COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                          &region);
}

void Win32ConsoleBackend::PresentCursorPosition(const Screen& screen) {
    int column = screen.CursorColumn(), row = screen.CursorRow();
    if (column == shownCursorColumn_ && row == shownCursorRow_) return;
    ::SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                           static_cast<SHORT>(origin_.Y + row - 1)});
    shownCursorColumn_ = column;
    shownCursorRow_ = row;
}

void Win32ConsoleBackend::PresentCursorVisibility(const Screen& screen) {
    if (shownVisible_ == screen.CursorVisible()) return;
    if (screen.CursorVisible())
        ShowConsoleCursor();
    else
        HideConsoleCursor();
    shownVisible_ = screen.CursorVisible();
}

// Hide: the shape of a visible cursor is noted before it goes.
void Win32ConsoleBackend::HideConsoleCursor() {
    CONSOLE_CURSOR_INFO cursor{};
    if (!::GetConsoleCursorInfo(out_, &cursor)) return;
    if (cursor.bVisible) rememberedSize_ = cursor.dwSize;
    cursor.bVisible = FALSE;
    ::SetConsoleCursorInfo(out_, &cursor);
}

// Normal: an invisible cursor comes back in the noted shape. Nothing noted
// yet (the cursor was hidden before the program started) gives the size the
// console had at start, since a size of 0 is no cursor the console accepts.
void Win32ConsoleBackend::ShowConsoleCursor() {
    CONSOLE_CURSOR_INFO cursor{};
    if (!::GetConsoleCursorInfo(out_, &cursor) || cursor.bVisible) return;
    cursor.dwSize = rememberedSize_ != 0 ? rememberedSize_ : startSize_;
    cursor.bVisible = TRUE;
    ::SetConsoleCursorInfo(out_, &cursor);
}

void Win32ConsoleBackend::TakeKeyEvent(const KEY_EVENT_RECORD& key) {
    WindowsKeyEvent event;
    event.keyDown = key.bKeyDown != 0;
    event.repeatCount = key.wRepeatCount;
    event.virtualKey = key.wVirtualKeyCode;
    event.scanCode = key.wVirtualScanCode;
    event.controlState = key.dwControlKeyState;
    WCHAR typed = key.uChar.UnicodeChar;
    if (typed == 0)
        event.character = -1;
    else if (typed < 0x20 || typed == 0x7F)
        event.character = typed;
    else
        event.character = glyphs_.TypedByte(typed) >= 0 ? glyphs_.TypedByte(typed) : -2;
    for (int byte : KeyBytesFromEvent(event)) {
        // Ctrl-C arrives as a key while processed input is off.
        keys_.push_back(byte == 3 && event.character == 3 ? kCtrlBreak : byte);
    }
}

void Win32ConsoleBackend::TakeEvents(DWORD count) {
    std::array<INPUT_RECORD, 32> records{};
    while (count > 0) {
        DWORD got = 0;
        DWORD want = count < records.size() ? count : static_cast<DWORD>(records.size());
        if (!::ReadConsoleInputW(in_, records.data(), want, &got) || got == 0) return;
        for (DWORD i = 0; i < got; ++i)
            if (records[i].EventType == KEY_EVENT) TakeKeyEvent(records[i].Event.KeyEvent);
        count -= got;
    }
}

int Win32ConsoleBackend::ReadKey() {
    for (;;) {
        if (win32::TakeBreak()) {
            keys_.clear();
            return kCtrlBreak;
        }
        if (!keys_.empty()) {
            int key = keys_.front();
            keys_.pop_front();
            return key;
        }
        HANDLE waitFor[2] = {win32::BreakEvent(), in_};
        DWORD woke = ::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) {
            DWORD count = 0;
            if (::GetNumberOfConsoleInputEvents(in_, &count) && count > 0) TakeEvents(count);
        } else if (woke == WAIT_FAILED) {
            // Without a working console no key will ever come: end as a
            // break would, rather than spin.
            return kCtrlBreak;
        }
    }
}

bool Win32ConsoleBackend::KeyPressed() {
    if (win32::BreakPending() || !keys_.empty()) return true;
    DWORD count = 0;
    if (::GetNumberOfConsoleInputEvents(in_, &count) && count > 0) TakeEvents(count);
    return !keys_.empty();
}

DateTime Win32ConsoleBackend::Now() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return DateTime{now.wYear, now.wMonth,  now.wDay,    now.wDayOfWeek,
                    now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

ChildResult Win32ConsoleBackend::StartAndWait(std::string_view path,
                                              std::span<const std::string> argList) {
    ChildResult result;
    const std::vector<std::string> args(argList.begin(), argList.end());
    std::string application(path);
    std::string line;
    if (IsBatchFile(path)) {
        char interpreter[MAX_PATH];
        DWORD n = ::GetEnvironmentVariableA("ComSpec", interpreter, sizeof interpreter);
        application = n > 0 && n < sizeof interpreter ? std::string(interpreter, n) : "cmd.exe";
        std::optional<std::string> batchLine = BuildBatchCommandLine(application, path, args);
        if (!batchLine) {
            result.startError = 5;  // refused: the interpreter would act on the text
            return result;
        }
        line = *batchLine;
    } else {
        line = BuildCommandLine(path, args);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> mutableLine(line.begin(), line.end());
    mutableLine.push_back('\0');
    if (!::CreateProcessA(application.c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0,
                          nullptr, nullptr, &startup, &process)) {
        result.startError =
            DosErrorNumber(win32::ErrnoFromWin32(::GetLastError()), IoDirection::Read);
        return result;
    }
    ::CloseHandle(process.hThread);
    win32::ChildStarted(process.hProcess);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    win32::ChildEnded();
    ::CloseHandle(process.hProcess);
    result.started = true;
    result.status = ChildStatusFromExitCode(exitCode);
    return result;
}

ChildResult Win32ConsoleBackend::RunProgram(std::string_view path,
                                            std::span<const std::string> args, Screen& screen) {
    // The child gets the console as the user's shell would give it.
    if (haveInMode_) ::SetConsoleMode(in_, savedInMode_);
    ChildResult result = StartAndWait(path, args);
    if (haveInMode_) ::SetConsoleMode(in_, RawInputMode(savedInMode_));
    ReadBack(screen);
    return result;
}

// PGP shares the console, which is the program's screen here: the console's
// rows, read back into the model after the run (ReadConsoleOutputW), are
// also kept to be read again.
ChildResult Win32ConsoleBackend::RunInScreen(std::string_view path,
                                             std::span<const std::string> args, Screen& screen) {
    ChildResult result = RunProgram(path, args, screen);
    lastChildText_.clear();
    for (int row = 1; row <= Screen::kHeight; ++row) {
        std::string line(screen.RowText(row));
        line.erase(line.find_last_not_of(' ') + 1);
        lastChildText_.push_back(std::move(line));
    }
    while (!lastChildText_.empty() && lastChildText_.back().empty()) lastChildText_.pop_back();
    return result;
}

// What the child left on the console becomes the model's content, as it is
// the screen's: it stays visible until the program draws over it, and the
// cursor is where the child left it.
void Win32ConsoleBackend::ReadBack(Screen& screen) {
    FindOrigin();
    std::vector<CHAR_INFO> cells(kCells);
    SMALL_RECT region{origin_.X, origin_.Y, static_cast<SHORT>(origin_.X + Screen::kWidth - 1),
                      static_cast<SHORT>(origin_.Y + Screen::kHeight - 1)};
    if (::ReadConsoleOutputW(out_, cells.data(), COORD{Screen::kWidth, Screen::kHeight},
                             COORD{0, 0}, &region)) {
        for (int row = 1; row <= region.Bottom - origin_.Y + 1; ++row) {
            for (int column = 1; column <= region.Right - origin_.X + 1; ++column) {
                const CHAR_INFO& read = cells[(row - 1) * Screen::kWidth + column - 1];
                int byte = glyphs_.Byte(read.Char.UnicodeChar);
                Cell cell{static_cast<std::uint8_t>(byte < 0 ? '?' : byte),
                          static_cast<std::uint8_t>(read.Attributes & 0xFF)};
                screen.Put(column, row, cell);
            }
        }
    }
    // The console now shows what the model holds (a character the code page
    // lacks, read back as "?", is not written over until the program does).
    for (int row = 1; row <= Screen::kHeight; ++row)
        for (int column = 1; column <= Screen::kWidth; ++column)
            shown_[(row - 1) * Screen::kWidth + column - 1] = screen.At(column, row);
    shownKnown_ = true;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(out_, &info)) {
        int column = info.dwCursorPosition.X - origin_.X + 1;
        int row = info.dwCursorPosition.Y - origin_.Y + 1;
        if (column >= 1 && column <= Screen::kWidth && row >= 1 && row <= Screen::kHeight)
            screen.PlaceCursorAbsolute(column, row);
    }
    shownCursorColumn_ = shownCursorRow_ = 0;
    shownVisible_.reset();
}

}  // namespace

namespace platform {

std::unique_ptr<Backend> CreateConsoleBackend() {
    return std::make_unique<Win32ConsoleBackend>();
}

}  // namespace platform

}  // namespace tolma
