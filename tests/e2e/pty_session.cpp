/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen of what it prints. The
 * constructor forks, execs and sets up the emulator; after that, data moves while a send, pump or
 * wait call is running. ReadOnce polls the master and hands bytes to Feed, which stores them raw
 * and passes them to the emulator, whose state the cell and cursor getters read. Answers from the
 * emulator go back through the master by callback. A test therefore has to wait or pump before it
 * looks at the screen, and the exit status is collected once and kept in status_.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tolma::e2e {

std::string TolmaBinary() {
    return TOLMA_E2E_TOLMA;
}
std::string Tolma32Binary() {
    return TOLMA_E2E_TOLMA32;
}
std::string SourceDir() {
    return TOLMA_E2E_SOURCE_DIR;
}
std::string BuildDir() {
    return TOLMA_E2E_BUILD_DIR;
}

namespace {

// Monotonic time, so a change of the system clock cannot stretch or cut short a wait.
long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// libvterm's palette index (ANSI order: red in bit 0) to a PC colour
// number (blue in bit 0).
int PcColour(const VTermColor& colour, bool foreground) {
    // A libvterm colour marked as default still carries an RGB or indexed value, so this test has
    // to come before the one on the kind of colour.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    // -2 keeps RGB colours and palette entries above 15 apart from the -1 of a default colour, so
    // a mismatch in a test shows which it was.
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -2;
    int ansi = colour.indexed.idx;
    // Bits 0 and 2 change places, bits 1 and 3 stay. ANSI 11 (binary 1011) gives 4 + 2 + 0 + 8 =
    // 14, bright yellow; ANSI 1 gives 4, red.
    return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2) | (ansi & 8);
}

// Picks the length by range and puts the top bits in the lead byte, six bits in each following
// one. U+2588 takes the three-byte branch and becomes E2 96 88. The value is not checked for being
// a valid code point.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The environment for the child: the inherited one with the test's values
// put in (built before fork, so the child only calls exec).
std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
    std::vector<std::pair<std::string, std::string>> wanted = options.environment;
    bool hasTerm = false;
    for (const auto& [name, value] : wanted) hasTerm = hasTerm || name == "TERM";
    if (!hasTerm) wanted.emplace_back("TERM", "xterm");
    std::vector<std::string> result;
    // Inherited entries whose name the test sets are left out, so the child does not get two
    // values for one name, where a lookup would usually find the first.
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // Without a '=' find gives npos, and the whole entry counts as the name.
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& pair : wanted) replaced = replaced || pair.first == name;
        if (!replaced) result.push_back(text);
    }
    for (const auto& [name, value] : wanted) result.push_back(name + "=" + value);
    return result;
}

// The pointers borrow the strings' own storage, so the vector passed in must stay alive and
// unchanged until exec has used them. The closing null is the end mark execvpe needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// The emulator's callbacks into the session.
struct PtySessionCallbacks {
    // Called by libvterm from inside vterm_input_write, so it runs in the middle of Feed. A short
    // write goes on from where it stopped; an error other than EINTR ends the attempt.
    static void Output(const char* bytes, size_t size, void* user) {
        // The terminal's answers (cursor position reports) go back to the program.
        auto* session = static_cast<PtySession*>(user);
        while (size > 0) {
            ssize_t n = ::write(session->master_, bytes, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            bytes += n;
            size -= static_cast<size_t>(n);
        }
    }
    // Keeps the cursor's visibility as the program last set it, since the getter has no other
    // source. Returning 1 tells libvterm that the property was accepted.
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<PtySession*>(user)->cursorVisible_ = value->boolean;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
};

namespace {
// The order has to match libvterm's struct, as the entries are positional; a null entry means the
// event is not wanted. libvterm keeps the pointer, so the table needs static storage. Sessions can
// share it because the session itself arrives as the user pointer.
VTermScreenCallbacks screenCallbacks = {
    nullptr,                           // damage
    nullptr,                           // moverect
    nullptr,                           // movecursor
    PtySessionCallbacks::SetTermProp,  // settermprop
    PtySessionCallbacks::Bell,         // bell
    nullptr,                           // resize
    nullptr,                           // sb_pushline
    nullptr,                           // sb_popline
};
}  // namespace

PtySession::PtySession(const PtyOptions& options) {
    if (options.argv.empty()) throw std::runtime_error("PtySession: no program given");
    // Copies, because exec takes pointers to writable characters and the options are const. They
    // are prepared before the fork and live until the constructor ends.
    std::vector<std::string> argvStrings = options.argv;
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<std::string> envStrings = ChildEnvironment(options);
    std::vector<char*> envp = Pointers(envStrings);

    // Two pipes order the start. On `go` the parent releases the child; on `failure` the child
    // reports an errno. Close-on-exec makes a successful exec close the child's writing end, so
    // the parent reads end of file instead of an error.
    int go[2], failure[2];
    if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0)
        throw std::runtime_error("PtySession: pipe failed");
    // The size is set as the terminal is created, so the program finds the right dimensions at its
    // first query.
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error(std::string("forkpty failed: ") + std::strerror(errno));
    if (pid_ == 0) {
        // The child waits until the parent has read the terminal's settings.
        char byte;
        while (::read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        int error = 0;
        // A failed chdir skips the exec, so the program does not run in the wrong directory; its
        // errno takes the same way back to the parent.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            error = errno;
        if (!error) {
            if (options.beforeExec) options.beforeExec();
            ::execvpe(argv[0], argv.data(), envp.data());
            // Reached when execvpe has returned, which it does on failure alone.
            error = errno;
        }
        (void)!::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(go[0]);
    ::close(failure[1]);
    ::tcgetattr(master_, &initialTermios_);
    (void)!::write(go[1], "g", 1);
    ::close(go[1]);
    int error = 0;
    ssize_t got;
    // Blocks until the child has either exec'd or failed. The parent's own copy of the writing end
    // must be closed by now, or the end of file would not come.
    while ((got = ::read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(failure[0]);
    // A whole int means the start failed, 0 bytes mean the exec went through. The destructor does
    // not run for a constructor that throws, so the child is reaped and the master closed here.
    if (got == static_cast<ssize_t>(sizeof error)) {
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::close(master_);
        throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(error));
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // The master is non-blocking from here on, which SendKeys counts on. libvterm takes rows
    // before columns, the reverse of this class.
    vt_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, PtySessionCallbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    // Set before the reset, so that properties the reset reports already reach the session.
    vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
    // Once the status has been collected the pid may belong to another process, so it must not be
    // signalled any more.
    if (pid_ > 0 && !status_.finished) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (vt_) vterm_free(vt_);
}

void PtySession::SendKeys(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        // EAGAIN means the terminal's input queue is full. The program may itself be stuck writing
        // output nobody has read, so reading for 10 ms can free it to take more keys, and also
        // keeps the loop from spinning.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            Pump(10);
            continue;
        }
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void PtySession::SendSignal(int signal) {
    if (pid_ > 0 && !status_.finished) ::kill(pid_, signal);
}

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 sequence that is not
// complete yet.
std::size_t IncompleteUtf8Tail(const std::string& bytes) {
    std::size_t n = bytes.size();
    // Three bytes back are enough: the longest sequence has four, so an unfinished one has at most
    // three.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // Bytes E2 94 find the lead at back = 2 with length 3, so 2 are held; once 80 follows,
        // back = 3 equals the length and 0 are held.
        return length > back ? back : 0;
    }
    // Reached for an empty buffer, or when the last bytes are continuation bytes alone, as at the
    // end of a complete four-byte sequence.
    return 0;
}

}  // namespace

void PtySession::Feed(const char* bytes, std::size_t size) {
    // The raw record gets its bytes at once, including those the emulator has to wait for.
    output_.append(bytes, size);
    // libvterm shows a replacement character when a UTF-8 sequence is split
    // across two writes, so the start of an unfinished one waits for the rest.
    pendingUtf8_.append(bytes, size);
    std::size_t hold = IncompleteUtf8Tail(pendingUtf8_);
    vterm_input_write(vt_, pendingUtf8_.data(), pendingUtf8_.size() - hold);
    pendingUtf8_.erase(0, pendingUtf8_.size() - hold);
    // Counts chunks read, not visible changes. WaitForQuiet compares it, so output that leaves the
    // screen the same still counts as activity.
    ++changes_;
}

// True means bytes were read and fed. A timeout, a failed or interrupted poll and a closed
// terminal all give false, so callers keep their own deadline.
bool PtySession::ReadOnce(int timeoutMs) {
    pollfd wait{master_, POLLIN, 0};
    if (::poll(&wait, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        // EIO once the program and its children closed the terminal: the
        // poll answers at once from now on, so wait here instead of spinning.
        if (timeoutMs > 0)
            ::usleep(static_cast<useconds_t>((timeoutMs < 20 ? timeoutMs : 20) * 1000));
        return false;
    }
    Feed(buffer, static_cast<std::size_t>(n));
    return true;
}

// Stays until the time is up even when output keeps coming, then empties what is ready. Pump(0)
// does just the second part.
void PtySession::Pump(int milliseconds) {
    long long end = NowMs() + milliseconds;
    for (long long now = NowMs(); now < end; now = NowMs()) ReadOnce(static_cast<int>(end - now));
    while (ReadOnce(0)) {
    }
}

bool PtySession::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    for (;;) {
        // Drained before the test, so `done` sees the newest screen. The condition is checked at
        // least once, even with a timeout of 0.
        while (ReadOnce(0)) {
        }
        if (done()) return true;
        long long left = end - NowMs();
        if (left <= 0) return false;
        // Slices of at most 20 ms let a condition that brings no output, such as the program's
        // end, be noticed soon.
        ReadOnce(static_cast<int>(left < 20 ? left : 20));
    }
}

// The search runs over ScreenText, so the text has to fit on one row, and blanks it expects at the
// end of a row will not match.
bool PtySession::WaitForText(std::string_view text, int timeoutMs) {
    return WaitUntil([&] { return ScreenText().find(text) != std::string::npos; }, timeoutMs);
}

void PtySession::WaitForQuiet(int quietMs, int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        // A window of `quietMs` without a chunk ends the wait; output within it starts a new
        // window. The deadline is looked at between windows, so the call can overrun it by up to
        // one, and it returns the same way in both cases.
        std::size_t before = changes_;
        Pump(quietMs);
        if (changes_ == before) return;
    }
}

void PtySession::ReapIfDone(int flags) {
    // The status can be collected just once, so later calls leave the stored one alone.
    if (pid_ <= 0 || status_.finished) return;
    int waitStatus = 0;
    pid_t got;
    while ((got = ::waitpid(pid_, &waitStatus, flags)) < 0 && errno == EINTR) {
    }
    // With WNOHANG waitpid gives 0 while the program is still running; an error gives -1. Neither
    // changes status_.
    if (got != pid_) return;
    status_.finished = true;
    if (WIFEXITED(waitStatus)) {
        status_.exited = true;
        status_.code = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        status_.signal = WTERMSIG(waitStatus);
    }
}

// More than a query: it reaps the program if it has ended, which fills status_.
bool PtySession::Running() {
    ReapIfDone(WNOHANG);
    return !status_.finished;
}

// Reading goes on during the wait because a program blocked on a full terminal could not end. If
// time runs out, the returned status has `finished` false.
ExitStatus PtySession::WaitForExit(int timeoutMs) {
    WaitUntil([&] { return !Running(); }, timeoutMs);
    if (status_.finished) Pump(20);  // what was still on its way
    return status_;
}

std::string PtySession::CellText(int column, int row) const {
    VTermScreenCell cell{};
    // From 1-based column and row to libvterm's 0-based row and column: cell (5, 2) becomes {1,
    // 4}.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    std::string text;
    if (cell.chars[0] == 0) return " ";
    // A cell can hold a base character with combining marks after it; a zero ends the list unless
    // the array is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        AppendUtf8(text, cell.chars[i]);
    return text;
}

std::string PtySession::Text(int column, int row, int length) const {
    std::string text;
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    // Cut off at the right edge: column 78 with length 10 on 80 columns gives the three cells 78
    // to 80.
    for (int c = column; c < column + length && c <= columns; ++c) text += CellText(c, row);
    return text;
}

std::string PtySession::RowText(int row) const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    return Text(1, row, columns);
}

std::string PtySession::ScreenText() const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string text;
    // A blank row still adds its newline, so line numbers in the text match screen rows.
    for (int row = 1; row <= rows; ++row) {
        std::string line = RowText(row);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

int PtySession::CellForeground(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return PcColour(cell.fg, true);
}

int PtySession::CellBackground(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return PcColour(cell.bg, false);
}

bool PtySession::CellBlinks(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.blink;
}

// The position comes from the emulator's state layer, 0-based, and is moved to the 1-based
// counting used here.
int PtySession::CursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int PtySession::CursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

// On Linux the master reports the settings of the program's side, and does so after the program
// has ended too. A failed call leaves the zeroed struct.
termios PtySession::CurrentTermios() const {
    termios now{};
    ::tcgetattr(master_, &now);
    return now;
}

// Built on the difference text, so the verdict and the failure output cannot disagree.
bool SameTermios(const termios& a, const termios& b) {
    return TermiosDifference(a, b).empty();
}

std::string TermiosDifference(const termios& a, const termios& b) {
    std::string difference;
    auto flag = [&](const char* name, tcflag_t x, tcflag_t y) {
        if (x != y)
            difference +=
                std::string(name) + " " + std::to_string(x) + " vs " + std::to_string(y) + "; ";
    };
    flag("c_iflag", a.c_iflag, b.c_iflag);
    flag("c_oflag", a.c_oflag, b.c_oflag);
    flag("c_cflag", a.c_cflag, b.c_cflag);
    flag("c_lflag", a.c_lflag, b.c_lflag);
    // Speeds are compared through the accessors, since how termios stores them depends on the
    // platform.
    if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b))
        difference += "speed; ";
    for (int i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i]) difference += "c_cc[" + std::to_string(i) + "]; ";
    return difference;
}

}  // namespace tolma::e2e
