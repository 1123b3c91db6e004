// The DOS console backend: the screen model is written into video memory
// (changed cells only), the cursor and its shape through int 10h, keys
// come from the BIOS (int 16h; the test build's from its key script,
// key_script_dos.h), Ctrl-Break from int 1Bh and 23h, time from
// the BIOS tick counter and DOS's clock, children run with EXEC on the
// same screen, which is read back into the model after them.
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "files/work_file_guard.h"
#include "platform/backend.h"
#include "platform/dos/bios_dos.h"
#include "platform/dos/child_run_dos.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/interrupt_hooks.h"
#if defined(TOLMA_DOS_KEY_SCRIPT)
#include "platform/dos/key_script_dos.h"
#endif
#include "platform/dos/video_dos.h"
#include "platform/host.h"

namespace tolma {

namespace {

using platform::dos::Video;

constexpr int kCells = Screen::kWidth * Screen::kHeight;
constexpr int kMaxBellsAtOnce = 3;
constexpr int kCtrlC = 3;
constexpr int kExtendedPrefix = 0xE0;
constexpr int kUnknown = -1;

std::uint16_t VideoCell(const Cell& cell) {
    return static_cast<std::uint16_t>(cell.ch | cell.attr << 8);
}

Cell ModelCell(std::uint16_t cell) {
    return Cell{static_cast<std::uint8_t>(cell & 0xFF), static_cast<std::uint8_t>(cell >> 8)};
}

class DosBackend final : public Backend {
  public:
    DosBackend();
    ~DosBackend() override;
    // The one backend lives in static storage (CreateConsoleBackend): its
    // owner's delete only ends it.
    static void operator delete(void*) {}

    void Present(Screen& screen) override;
    int ReadKey() override;
    bool KeyPressed() override;
    void Delay(int milliseconds) override;
    ChildResult RunProgram(std::string_view path, std::span<const std::string> args,
                           Screen& screen) override;
    ChildResult RunInScreen(std::string_view path, std::span<const std::string> args,
                            Screen& screen) override;
    void LastChildText(TextVisitor visit) override;
    DateTime Now() override;
    std::uint32_t TickCount() override;

  private:
    bool KeyToTake() const;
    bool KeyTypedAhead() const;
    std::uint16_t TakeKey() const;
    void PresentCells(const Screen& screen);
    void PresentCursor(const Screen& screen);
    int TakeBreakKey();
    void ReadBack(Screen& screen);
    void KeepChildText(const Screen& screen);

    Video video_;
    // What video memory holds as far as the program wrote it, so only
    // changed cells are written.
    std::uint16_t shown_[kCells] = {};
    bool shownKnown_ = false;
    int shownColumn_ = kUnknown, shownRow_ = kUnknown;
    int shownVisible_ = kUnknown;
    // Attribute bit 7: the PC blinks at start.
    int shownBright_ = 0;
    std::uint16_t startShape_ = 0;
    // The scan code of an extended key, given at the next read.
    int pendingScan_ = kUnknown;
    // Tick count days: the BIOS counter starts again at midnight.
    std::uint32_t lastTicks_ = 0, days_ = 0;
    // The rows the last PGP run left on the screen.
    char childText_[Screen::kHeight][Screen::kWidth] = {};
    std::uint8_t childLength_[Screen::kHeight] = {};
    int childRows_ = 0;
};

DosBackend::DosBackend() {
    video_.TakeTextMode();
    startShape_ = video_.CursorShape();
    lastTicks_ = platform::dos::BiosTicks();
    platform::dos::HookBreak();
}

// Every way out of the program passes here: a message still in the work
// file goes home, the BIOS and DOS get their interrupts back and the
// cursor is shown as it was at start.
DosBackend::~DosBackend() {
    RestoreGuardedWorkFile();
    platform::dos::ReleaseBreakHooks();
    const bool startVisible = (startShape_ & Video::kHiddenShape) == 0;
    video_.SetCursorShape(startVisible ? startShape_ : video_.NormalShape());
}

void DosBackend::Present(Screen& screen) {
    PresentCells(screen);
    PresentCursor(screen);
    const int bright = screen.BrightBackgrounds() ? 1 : 0;
    if (bright != shownBright_) video_.SetBrightBackgrounds(bright == 1);
    shownBright_ = bright;
    int bells = screen.TakeBells();
    for (bells = bells < kMaxBellsAtOnce ? bells : kMaxBellsAtOnce; bells > 0; --bells)
        video_.Beep();
}

void DosBackend::PresentCells(const Screen& screen) {
    for (int row = 1; row <= Screen::kHeight; ++row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const std::uint16_t cell = VideoCell(screen.At(column, row));
            std::uint16_t& shown = shown_[(row - 1) * Screen::kWidth + column - 1];
            if (shownKnown_ && shown == cell) continue;
            video_.Write(column - 1, row - 1, cell);
            shown = cell;
        }
    }
    shownKnown_ = true;
}

void DosBackend::PresentCursor(const Screen& screen) {
    const int column = screen.CursorColumn(), row = screen.CursorRow();
    if (column != shownColumn_ || row != shownRow_) {
        video_.PlaceCursor(column - 1, row - 1);
        shownColumn_ = column;
        shownRow_ = row;
    }
    const int visible = screen.CursorVisible() ? 1 : 0;
    if (visible != shownVisible_) {
        video_.SetCursorShape(visible == 1 ? video_.NormalShape() : Video::kHiddenShape);
        shownVisible_ = visible;
    }
}

// The key source. The BIOS's buffer holds what was typed; the test
// build's script always has a key to give (its end is a Ctrl-Break) and
// never one typed ahead.
#if defined(TOLMA_DOS_KEY_SCRIPT)
bool DosBackend::KeyToTake() const {
    return true;
}

bool DosBackend::KeyTypedAhead() const {
    return false;
}

std::uint16_t DosBackend::TakeKey() const {
    return platform::dos::ScriptTakeKey(video_);
}
#else
bool DosBackend::KeyToTake() const {
    return platform::dos::BiosKeyWaiting();
}

bool DosBackend::KeyTypedAhead() const {
    return platform::dos::BiosKeyWaiting();
}

std::uint16_t DosBackend::TakeKey() const {
    return platform::dos::BiosTakeKey();
}
#endif

// A Ctrl-Break empties the keyboard buffer: what was typed before it is
// not for what comes after.
int DosBackend::TakeBreakKey() {
    platform::dos::TakeBreak();
    platform::dos::BiosFlushKeys();
    pendingScan_ = kUnknown;
    return kCtrlBreak;
}

int DosBackend::ReadKey() {
    if (pendingScan_ != kUnknown) {
        const int scan = pendingScan_;
        pendingScan_ = kUnknown;
        return scan;
    }
    for (;;) {
        if (platform::dos::BreakPending()) return TakeBreakKey();
        if (!KeyToTake()) {
            platform::dos::IdleUntilInterrupt();
            continue;
        }
        const std::uint16_t key = TakeKey();
        const int character = key & 0xFF, scan = key >> 8;
        // The BIOS puts an empty word in the buffer for Ctrl-Break; Ctrl-C
        // is Ctrl-Break to the program.
        if (key == 0 || character == kCtrlC) return TakeBreakKey();
        if (character == 0 || (character == kExtendedPrefix && scan != 0)) {
            pendingScan_ = scan;
            return 0;
        }
        return character;
    }
}

bool DosBackend::KeyPressed() {
    return pendingScan_ != kUnknown || platform::dos::BreakPending() || KeyTypedAhead();
}

// Waits at least the time asked, in whole ticks of the BIOS clock.
void DosBackend::Delay(int milliseconds) {
    if (milliseconds <= 0) return;
    const std::uint32_t start = platform::dos::BiosTicks();
    for (;;) {
        const std::uint32_t now = platform::dos::BiosTicks();
        const std::uint32_t elapsed =
            now >= start ? now - start : now + platform::dos::kTicksPerDay - start;
        // The first tick may come at once: it does not count.
        if (elapsed > 0 && platform::dos::TicksToMilliseconds(elapsed - 1) >=
                               static_cast<std::uint64_t>(milliseconds))
            return;
        platform::dos::IdleUntilInterrupt();
    }
}

// Milliseconds since the BIOS clock started (midnight of the day the
// program started, counted on across midnights it sees).
std::uint32_t DosBackend::TickCount() {
    const std::uint32_t ticks = platform::dos::BiosTicks();
    if (ticks < lastTicks_) ++days_;
    lastTicks_ = ticks;
    const std::uint64_t total =
        static_cast<std::uint64_t>(days_) * platform::dos::kTicksPerDay + ticks;
    return static_cast<std::uint32_t>(platform::dos::TicksToMilliseconds(total));
}

DateTime DosBackend::Now() {
    DateTime now;
    for (;;) {
        platform::dos::Registers date, time, again;
        date.ax = 0x2A00;
        platform::dos::Dos21(date);
        time.ax = 0x2C00;
        platform::dos::Dos21(time);
        again.ax = 0x2A00;
        platform::dos::Dos21(again);
        // Read again when midnight came between the date and the time.
        if (again.dx != date.dx || again.cx != date.cx) continue;
        now.year = date.cx;
        now.month = date.dx >> 8;
        now.day = date.dx & 0xFF;
        now.dayOfWeek = date.ax & 0xFF;
        now.hour = time.cx >> 8;
        now.minute = time.cx & 0xFF;
        now.second = time.dx >> 8;
        now.hundredths = time.dx & 0xFF;
        return now;
    }
}

ChildResult DosBackend::RunProgram(std::string_view path, std::span<const std::string> args,
                                   Screen& screen) {
    // The child gets the cursor as DOS shows it.
    video_.SetCursorShape(video_.NormalShape());
    shownVisible_ = kUnknown;
    ChildResult result = platform::dos::RunChild(path, args);
    if (result.started) ReadBack(screen);
    return result;
}

// PGP writes into the same screen: after it, video memory is the model's
// content, kept until the program draws over it, and its rows are kept
// to be read again.
ChildResult DosBackend::RunInScreen(std::string_view path, std::span<const std::string> args,
                                    Screen& screen) {
    ChildResult result = RunProgram(path, args, screen);
    KeepChildText(screen);
    return result;
}

void DosBackend::LastChildText(TextVisitor visit) {
    for (int row = 0; row < childRows_; ++row)
        visit(std::string_view(childText_[row], childLength_[row]));
}

// The child shared the screen: its cells and cursor are the model's now.
void DosBackend::ReadBack(Screen& screen) {
    // A child that left a graphics mode leaves an empty text screen.
    video_.TakeTextMode();
    for (int row = 1; row <= Screen::kHeight; ++row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const std::uint16_t cell = video_.Read(column - 1, row - 1);
            screen.Put(column, row, ModelCell(cell));
            shown_[(row - 1) * Screen::kWidth + column - 1] = cell;
        }
    }
    shownKnown_ = true;
    int column = 0, row = 0;
    video_.WhereCursor(column, row);
    if (column < Screen::kWidth && row < Screen::kHeight) {
        screen.PlaceCursorAbsolute(column + 1, row + 1);
        shownColumn_ = column + 1;
        shownRow_ = row + 1;
    } else {
        shownColumn_ = shownRow_ = kUnknown;
    }
    shownBright_ = kUnknown;
}

void DosBackend::KeepChildText(const Screen& screen) {
    childRows_ = 0;
    for (int row = 0; row < Screen::kHeight; ++row) {
        std::string_view text = screen.RowText(row + 1);
        std::size_t length = text.find_last_not_of(' ');
        length = length == std::string_view::npos ? 0 : length + 1;
        for (std::size_t i = 0; i < length; ++i) childText_[row][i] = text[i];
        childLength_[row] = static_cast<std::uint8_t>(length);
        if (length > 0) childRows_ = row + 1;
    }
}

alignas(DosBackend) unsigned char backendStorage[sizeof(DosBackend)];

}  // namespace

namespace platform {

std::unique_ptr<Backend> CreateConsoleBackend() {
    return std::unique_ptr<Backend>(new (backendStorage) DosBackend());
}

}  // namespace platform

}  // namespace tolma
