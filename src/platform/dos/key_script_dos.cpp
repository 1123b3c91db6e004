// The key script of the test build (key_script_dos.h). The shipped
// TOLMA.EXE compiles this file to nothing: its keys are the BIOS's.
#if defined(TOLMA_DOS_KEY_SCRIPT)

#include "platform/dos/key_script_dos.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_calls.h"
#include "platform/dos/video_dos.h"

namespace tolma::platform::dos {

namespace {

// Also what WordKey returns for a word it does not know, so callers must look at its `known` flag,
// not at the 0.
constexpr std::uint16_t kBreakWord = 0;
// The message in TakeKey spells this number out; change the two together.
constexpr std::size_t kLongestLine = 127;
constexpr std::size_t kLongestDumpName = 8;
constexpr int kNoHandle = -1;

struct NamedKey {
    std::string_view name;
    // For example 0x1C0D is scan code 0x1C with character 0x0D; 0x3B00 (F1) has character 0.
    std::uint16_t word;  // scan code << 8 | character
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D},     {"Esc", 0x011B},   {"Tab", 0x0F09},
    {"Backspace", 0x0E08}, {"Space", 0x3920}, {"F1", 0x3B00},
    {"F2", 0x3C00},        {"F3", 0x3D00},    {"F4", 0x3E00},
    {"F5", 0x3F00},        {"F6", 0x4000},    {"F7", 0x4100},
    {"F8", 0x4200},        {"F9", 0x4300},    {"F10", 0x4400},
    {"Up", 0x4800},        {"Down", 0x5000},  {"Left", 0x4B00},
    {"Right", 0x4D00},     {"PgUp", 0x4900},  {"PgDn", 0x5100},
    {"Home", 0x4700},      {"End", 0x4F00},   {"Ins", 0x5200},
    {"Del", 0x5300},       {"Alt-A", 0x1E00}, {"Ctrl-Break", kBreakWord},
};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// substr stops at the end of a shorter text, which then compares unequal.
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// A handle of DOS's, or kNoHandle.
int OpenForReading(const char* name) {
    DosName dosName{std::string_view(name)};
    Registers r;
    r.ax = 0x3D00;
    r.dx = dosName.offset();
    return Dos21(r) == 0 ? r.ax : kNoHandle;
}

int Create(std::string_view name) {
    DosName dosName(name);
    if (!dosName.valid()) return kNoHandle;
    Registers r;
    // AH=3Ch empties a file that exists already, so a second dump under the same name replaces the
    // first.
    r.ax = 0x3C00;
    r.dx = dosName.offset();
    return Dos21(r) == 0 ? r.ax : kNoHandle;
}

// `count` must not be 0, as DOS would cut the file at its position; the callers here pass at least
// one byte.
void WriteBytes(int handle, const char* bytes, std::size_t count) {
    Registers r;
    r.ax = 0x4000;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = static_cast<std::uint16_t>(count);
    r.dx = OffsetOf(bytes);
    Dos21(r);
}

void Close(int handle) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(handle);
    Dos21(r);
}

// Whether a byte came (false at the end of the file or on an error).
bool ReadByte(int handle, char& byte) {
    Registers r;
    r.ax = 0x3F00;
    r.bx = static_cast<std::uint16_t>(handle);
    r.cx = 1;
    r.dx = OffsetOf(&byte);
    // At the end of the file DOS reports success with AX = 0, so the count is checked too.
    return Dos21(r) == 0 && r.ax == 1;
}

// The screen's characters, as SCRDUMP.EXE writes them.
void WriteScreen(const Video& video, std::string_view name) {
    // Eight characters, ".TXT" and a closing zero make 13. The copy below checks no bounds: the
    // caller must have held the name to kLongestDumpName.
    char fileName[kLongestDumpName + 5] = {};
    std::size_t length = 0;
    for (char c : name) fileName[length++] = c;
    for (char c : std::string_view(".TXT")) fileName[length++] = c;
    const int handle = Create(std::string_view(fileName, length));
    if (handle == kNoHandle) return;
    char row[Video::kColumns + 2];
    for (int y = 0; y < Video::kRows; ++y) {
        for (int x = 0; x < Video::kColumns; ++x) {
            // The low byte of a text cell is its character; the high byte, its colours, is
            // dropped.
            const char c = static_cast<char>(video.Read(x, y) & 0xFF);
            row[x] = c == '\0' ? ' ' : c;
        }
        row[Video::kColumns] = '\r';
        row[Video::kColumns + 1] = '\n';
        WriteBytes(handle, row, sizeof row);
    }
    Close(handle);
}

// Keeps the current line between calls, since one TakeKey uses up one key of it. Views made by
// NextWord point into line_ and hold until the next ReadLine.
class KeyScript {
  public:
    std::uint16_t TakeKey(const Video& video);

  private:
    bool ReadLine();
    std::string_view NextWord();
    std::uint16_t WordKey(std::string_view word, bool& known) const;
    std::uint16_t Stop(std::string_view why);

    bool opened_ = false, ended_ = false;
    int handle_ = kNoHandle;
    unsigned lineNumber_ = 0;
    char line_[kLongestLine + 1] = {};
    std::size_t length_ = 0, at_ = 0;
    // Within a text line: its characters are typed one a key.
    bool typing_ = false;
    // Tells the two false answers of ReadLine apart, so that TakeKey reports the long line but not
    // the plain end.
    bool overlong_ = false;
};

// Reads the next line into line_; false at the end of the script, and
// for a line too long to hold (overlong_).
bool KeyScript::ReadLine() {
    length_ = at_ = 0;
    typing_ = false;
    ++lineNumber_;
    char byte = 0;
    bool any = false;
    while (ReadByte(handle_, byte)) {
        // Set before the line end is looked at, so an empty line still counts as a line; a last
        // line without LF is returned as well.
        any = true;
        if (byte == '\n') break;
        if (byte == '\r') continue;
        // A line of exactly 127 characters passes, because its CR or LF is handled above; the
        // 128th character fails.
        if (length_ == kLongestLine) {
            overlong_ = true;
            return false;
        }
        line_[length_++] = byte;
    }
    return any;
}

// An empty answer means the line is used up. Only blanks separate, so a tab becomes part of a
// word.
std::string_view KeyScript::NextWord() {
    while (at_ < length_ && line_[at_] == ' ') ++at_;
    const std::size_t start = at_;
    while (at_ < length_ && line_[at_] != ' ') ++at_;
    return std::string_view(line_ + start, at_ - start);
}

std::uint16_t KeyScript::WordKey(std::string_view word, bool& known) const {
    known = true;
    // A single character keeps its case and has scan code 0: "A" gives 0x0041. The cast keeps
    // characters from 0x80 up from spreading their sign into the high byte.
    if (word.size() == 1) return static_cast<std::uint8_t>(word[0]);
    for (const NamedKey& key : kNamedKeys)
        if (SameName(word, key.name)) return key.word;
    known = false;
    return kBreakWord;
}

// Ends the script: every read from now on is a Ctrl-Break. `why`, when
// given, goes to KEYS.ERR with the line's number.
std::uint16_t KeyScript::Stop(std::string_view why) {
    ended_ = true;
    if (handle_ != kNoHandle) Close(handle_);
    handle_ = kNoHandle;
    if (why.empty()) return kBreakWord;
    const int report = Create("KEYS.ERR");
    if (report == kNoHandle) return kBreakWord;
    char number[8];
    std::size_t at = sizeof number;
    unsigned n = lineNumber_;
    do {
        number[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && at > 0);
    WriteBytes(report, "KEYS.TXT line ", 14);
    WriteBytes(report, number + at, sizeof number - at);
    WriteBytes(report, ": ", 2);
    WriteBytes(report, why.data(), why.size());
    WriteBytes(report, "\r\n", 2);
    Close(report);
    return kBreakWord;
}

// Uses up the current line before reading another. With "text ab" and then "Enter", three calls
// give 0x61, 0x62 and 0x1C0D.
std::uint16_t KeyScript::TakeKey(const Video& video) {
    if (!opened_) {
        // Set before the open is tried, so a missing script is not looked for again.
        opened_ = true;
        handle_ = OpenForReading("KEYS.TXT");
        if (handle_ == kNoHandle) ended_ = true;
    }
    while (!ended_) {
        if (typing_) {
            if (at_ < length_) return static_cast<std::uint8_t>(line_[at_++]);
        } else {
            const std::string_view word = NextWord();
            if (!word.empty()) {
                bool known = false;
                const std::uint16_t key = WordKey(word, known);
                if (!known) return Stop("unknown key name");
                return key;
            }
        }
        if (!ReadLine()) return Stop(overlong_ ? "a line longer than 127 characters" : "");
        const std::string_view line(line_, length_);
        // The length is tested first, so line[0] is not read on an empty line. Setting length_ to
        // 0 makes NextWord find nothing on the next pass, which leads to the next line.
        if (length_ == 0 || line[0] == '#') {
            length_ = 0;
        } else if (StartsWith(line, "text ")) {
            typing_ = true;
            // Skips the five characters of "text "; with nothing after them no key is typed and
            // the next line is read.
            at_ = 5;
        } else if (StartsWith(line, "screen ")) {
            const std::string_view name = line.substr(7);
            if (name.empty() || name.size() > kLongestDumpName)
                return Stop("a screen's name is 1 to 8 characters");
            WriteScreen(video, name);
            // Without this the next pass would take "screen" for a key name and stop the script.
            length_ = 0;
        }
    }
    return kBreakWord;
}

// One object for the whole run: its place in the script must outlast each call.
KeyScript script;

}  // namespace

std::uint16_t ScriptTakeKey(const Video& video) {
    return script.TakeKey(video);
}

}  // namespace tolma::platform::dos

#endif
