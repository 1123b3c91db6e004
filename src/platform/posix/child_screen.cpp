#include "platform/posix/child_screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/cp437.h"
#include "console/screen.h"

namespace tolma {

namespace {

// Shown for a character code page 437 has no form of.
constexpr std::uint8_t kNoGlyph = '?';
// What libvterm puts in the second cell of a double-width character.
constexpr std::uint32_t kWideContinuation = 0xFFFFFFFFu;

// The PC colour number of an ANSI colour number (red and blue swap places);
// the bright half, bit 3, is kept. The swap is its own inverse.
int SwapRedBlue(int colour) {
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2) | (colour & 8);
}

struct Rgb {
    int red, green, blue;
};

// The 16 colours as a PC screen shows them, by PC colour number.
constexpr std::array<Rgb, 16> kPcPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

int NearestPcColour(int red, int green, int blue) {
    int best = 0;
    long bestDistance = -1;
    for (int colour = 0; colour < 16; ++colour) {
        const Rgb& c = kPcPalette[static_cast<std::size_t>(colour)];
        long distance = static_cast<long>(red - c.red) * (red - c.red) +
                        static_cast<long>(green - c.green) * (green - c.green) +
                        static_cast<long>(blue - c.blue) * (blue - c.blue);
        if (bestDistance < 0 || distance < bestDistance) {
            best = colour;
            bestDistance = distance;
        }
    }
    return best;
}

// A cell colour as a PC colour number 0-15: the 16 by their number, the
// terminal's default as `defaultColour`, any other to the nearest of the 16.
int PcColourOf(const VTermScreen* screen, VTermColor colour, bool foreground, int defaultColour) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return defaultColour;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
        return SwapRedBlue(colour.indexed.idx);
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return NearestPcColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

std::uint8_t ByteOf(const VTermScreenCell& cell) {
    std::uint32_t ch = cell.chars[0];
    if (ch == 0 || ch == kWideContinuation) return ' ';
    if (cell.width > 1) return kNoGlyph;
    int byte = cp437::ScreenByte(static_cast<char32_t>(ch));
    return byte < 0 ? kNoGlyph : static_cast<std::uint8_t>(byte);
}

void AppendMove(std::string& out, int column, int row) {
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The pen of a model cell in SGR terms, as the terminal renderer sends it.
void AppendPen(std::string& out, std::uint8_t attr, bool brightBackgrounds) {
    int foreground = SwapRedBlue(attr & 0x0F);
    int background = SwapRedBlue((attr >> 4) & 0x07);
    bool bit7 = (attr & 0x80) != 0;
    out += "\x1b[0;";
    out += std::to_string(foreground < 8 ? 30 + foreground : 90 + foreground - 8);
    out += ';';
    out += std::to_string((bit7 && brightBackgrounds ? 100 : 40) + background);
    if (bit7 && !brightBackgrounds) out += ";5";
    out += 'm';
}

std::string CutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The model attribute of an emulator cell. `brightBackgrounds`: bit 7 is a
// bright background (else it blinks).
std::uint8_t AttributeOf(const VTermScreen* screen, const VTermScreenCell& cell,
                         bool brightBackgrounds) {
    int foreground = PcColourOf(screen, cell.fg, true, 7);
    int background = PcColourOf(screen, cell.bg, false, 0);
    if (cell.attrs.reverse) std::swap(foreground, background);
    // Bold is the bright half, as on a 16-colour terminal.
    if (cell.attrs.bold && foreground < 8) foreground += 8;
    bool bit7 = false;
    if (background >= 8) {
        // A bright background exists only where bit 7 means one.
        bit7 = brightBackgrounds;
        background -= 8;
    }
    if (cell.attrs.blink && !brightBackgrounds) bit7 = true;
    return static_cast<std::uint8_t>(foreground | (background << 4) | (bit7 ? 0x80 : 0));
}

std::string LineText(const VTermScreenCell* cells, int columns) {
    std::string text;
    for (int column = 0; column < columns; ++column)
        if (cells[column].chars[0] != kWideContinuation)
            text += static_cast<char>(ByteOf(cells[column]));
    return CutTrailingBlanks(std::move(text));
}

}  // namespace

struct ChildScreenCallbacks {
    static ChildScreen& Of(void* user) { return *static_cast<ChildScreen*>(user); }
    static int Damage(VTermRect, void* user) {
        Of(user).changed_ = true;
        return 1;
    }
    static int MoveCursor(VTermPos, VTermPos, int, void* user) {
        Of(user).changed_ = true;
        return 1;
    }
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) Of(user).cursorVisible_ = value->boolean != 0;
        Of(user).changed_ = true;
        return 1;
    }
    static int Bell(void* user) {
        ++Of(user).bells_;
        Of(user).changed_ = true;
        return 1;
    }
    static int PushLine(int columns, const VTermScreenCell* cells, void* user) {
        Of(user).Keep(LineText(cells, columns));
        return 1;
    }
    static void Output(const char* bytes, std::size_t length, void* user) {
        ChildScreen& self = Of(user);
        if (self.send_) self.send_(std::string_view(bytes, length));
    }
};

namespace {

const VTermScreenCallbacks kScreenCallbacks = {
    .damage = ChildScreenCallbacks::Damage,
    .moverect = nullptr,
    .movecursor = ChildScreenCallbacks::MoveCursor,
    .settermprop = ChildScreenCallbacks::SetTermProp,
    .bell = ChildScreenCallbacks::Bell,
    .resize = nullptr,
    .sb_pushline = ChildScreenCallbacks::PushLine,
    .sb_popline = nullptr,
};

// The length of an unfinished UTF-8 sequence at the end of `bytes`: libvterm
// shows a replacement character for a sequence split across two writes.
std::size_t IncompleteUtf8Tail(const std::string& bytes) {
    std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        unsigned char c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80) continue;
        std::size_t length = (c & 0xE0) == 0xC0   ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

ChildScreen::ChildScreen(bool utf8, int rows) : rows_(rows), utf8_(utf8) {
    vt_ = vterm_new(rows_, Screen::kWidth);
    vterm_set_utf8(vt_, utf8_ ? 1 : 0);
    vterm_output_set_callback(vt_, ChildScreenCallbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    // A full-screen child (a curses pass-phrase prompt) draws on the
    // alternate screen and hands back the normal one as it was.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

ChildScreen::~ChildScreen() {
    vterm_free(vt_);
}

void ChildScreen::Prime(const Screen& screen) {
    std::string bytes = "\x1b[0m";
    int pen = -1;
    for (int row = 1; row <= rows_; ++row) {
        AppendMove(bytes, 1, row);
        for (int column = 1; column <= Screen::kWidth; ++column) {
            const Cell& cell = screen.At(column, row);
            if (cell.attr != pen) {
                AppendPen(bytes, cell.attr, screen.BrightBackgrounds());
                pen = cell.attr;
            }
            cp437::AppendUtf8(bytes, cp437::Glyph(cell.ch));
            // The symbols of the control bytes may count as wide: the next
            // cell is placed explicitly.
            bool uncertainWidth = cell.ch < 0x20 || cell.ch == 0x7F;
            if (uncertainWidth && column < Screen::kWidth) AppendMove(bytes, column + 1, row);
        }
    }
    // The child writes in the terminal's normal pen from the model's cursor.
    bytes += "\x1b[0m";
    AppendMove(bytes, screen.CursorColumn(), screen.CursorRow());
    // The model's glyphs go in as UTF-8 whatever the child's output is read as.
    vterm_set_utf8(vt_, 1);
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_set_utf8(vt_, utf8_ ? 1 : 0);
    cursorVisible_ = screen.CursorVisible();
    changed_ = true;
}

void ChildScreen::Keep(std::string line) {
    scrolledAway_.push_back(std::move(line));
    if (scrolledAway_.size() > kKeptLines) scrolledAway_.pop_front();
}

void ChildScreen::KeepRowsBeforeReset() {
    int last = Screen::kHeight;
    while (last > 0 && RowText(last).empty()) --last;
    for (int row = 1; row <= last; ++row) Keep(RowText(row));
}

void ChildScreen::Feed(std::string_view bytes) {
    // The emulator has the ESC of a full reset already when it sees the
    // "c"; the rows are kept just before it does.
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool afterEsc = i > 0 ? bytes[i - 1] == '\x1b' : escEnded_;
        if (bytes[i] != 'c' || !afterEsc) continue;
        FeedEmulator(bytes.substr(from, i - from));
        KeepRowsBeforeReset();
        from = i;
    }
    FeedEmulator(bytes.substr(from));
    if (!bytes.empty()) escEnded_ = bytes.back() == '\x1b';
}

void ChildScreen::FeedEmulator(std::string_view bytes) {
    if (!utf8_) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        return;
    }
    pendingUtf8_.append(bytes);
    std::size_t hold = IncompleteUtf8Tail(pendingUtf8_);
    vterm_input_write(vt_, pendingUtf8_.data(), pendingUtf8_.size() - hold);
    pendingUtf8_.erase(0, pendingUtf8_.size() - hold);
}

void ChildScreen::Type(std::string_view typed) {
    std::size_t plain = 0;  // start of the bytes not sent yet
    auto sendPlain = [&](std::size_t end) {
        if (end > plain && send_) send_(typed.substr(plain, end - plain));
    };
    for (std::size_t i = 0; i + 2 < typed.size(); ++i) {
        if (typed[i] != '\x1b' || (typed[i + 1] != '[' && typed[i + 1] != 'O')) continue;
        const char* at = std::strchr("ABCDHF", typed[i + 2]);
        if (at == nullptr || typed[i + 2] == '\0') continue;
        static constexpr VTermKey kKeys[] = {VTERM_KEY_UP,   VTERM_KEY_DOWN, VTERM_KEY_RIGHT,
                                             VTERM_KEY_LEFT, VTERM_KEY_HOME, VTERM_KEY_END};
        sendPlain(i);
        vterm_keyboard_key(vt_, kKeys[at - "ABCDHF"], VTERM_MOD_NONE);
        i += 2;
        plain = i + 1;
    }
    sendPlain(typed.size());
}

void ChildScreen::CopyInto(Screen& screen) {
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
            screen.Put(column, row,
                       Cell{ByteOf(cell), AttributeOf(screen_, cell, screen.BrightBackgrounds())});
        }
    }
    // PGP's bells ring as the program's own do.
    for (; bells_ > 0; --bells_) screen.Write(std::uint8_t{7});
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    screen.PlaceCursorAbsolute(cursor.col + 1, cursor.row + 1);
    if (cursorVisible_)
        screen.ShowCursor();
    else
        screen.HideCursor();
    changed_ = false;
}

std::string ChildScreen::RowText(int row) const {
    std::array<VTermScreenCell, Screen::kWidth> cells{};
    for (int column = 0; column < Screen::kWidth; ++column)
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column},
                              &cells[static_cast<std::size_t>(column)]);
    return LineText(cells.data(), Screen::kWidth);
}

std::vector<std::string> ChildScreen::Lines() const {
    std::vector<std::string> lines(scrolledAway_.begin(), scrolledAway_.end());
    std::vector<std::string> rows;
    for (int row = 1; row <= rows_; ++row) rows.push_back(RowText(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    lines.insert(lines.end(), rows.begin(), rows.end());
    if (lines.size() > kKeptLines)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kKeptLines));
    return lines;
}

}  // namespace tolma
