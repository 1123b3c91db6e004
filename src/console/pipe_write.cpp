/*
 * Turns text with inline colour codes into writes and attribute changes on the console's screen,
 * under one of two rule sets. PipeWrite picks the writer from the console's rules; both writers
 * pass the two characters after a bar to ParseNumber, but differ in what becomes of a code that
 * gives no colour. The colour is kept in the Screen, so it carries over from one call to the next,
 * while the extended writer's literal mode ends with its call. IntToStr and StrToInt narrow
 * numbers to the edition's integer width.
 */
#include "console/pipe_write.h"

#include <cstdint>

#include "base/text.h"

namespace tolma {

std::optional<long long> ParseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    std::size_t digitsStart = i;
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so the value is at most 0xFFFFFFFF when the next step
        // multiplies it by 10 or 16, and 64 bits cannot overflow.
        if (value > 0xFFFFFFFFull) return std::nullopt;  // beyond any number the program keeps
    }
    // Empty text, blanks alone, a bare sign or a bare "$" end here.
    if (i == digitsStart) return std::nullopt;
    auto signedValue = static_cast<long long>(value);
    return negative ? -signedValue : signedValue;
}

// Wraps n to the edition's width first: with 16 bits, 40000 gives "-25536".
std::string IntToStr(Edition edition, long long n) {
    long long value = RulesOf(edition).integerBits == 32 ? static_cast<std::int32_t>(n)
                                                         : static_cast<std::int16_t>(n);
    return std::to_string(value);
}

// Gives 0 for text that is no number, so only ParseNumber can tell that from a real "0". "$FFFF"
// gives -1 with 16 bits and 65535 with 32.
long StrToInt(Edition edition, std::string_view text) {
    auto value = ParseNumber(text);
    if (!value) return 0;
    if (RulesOf(edition).integerBits == 32) return static_cast<std::int32_t>(*value);
    return static_cast<std::int16_t>(*value);
}

namespace {

void ApplyDosColour(Screen& screen, std::optional<long long> n) {
    if (!n) return;
    if (*n >= 1 && *n <= 15) screen.TextColor(static_cast<int>(*n));
    if (*n >= 16 && *n <= 23) screen.TextBackground(static_cast<int>(*n - 16));
}

void PipeWriteDos(Screen& screen, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '|') {
            screen.Write(static_cast<std::uint8_t>(text[i]));
            ++i;
            continue;
        }
        ++i;
        std::string_view code = text.substr(i, 2);
        if (!code.empty()) ApplyDosColour(screen, ParseNumber(code));
        // Both characters are dropped even when they set no colour, so "|zz" shows nothing.
        i += 2;
    }
}

// The Win32 writer collects plain text and writes it in runs, so a colour
// change, a line end or the end of the text flushes what is pending.
class RunWriter {
  public:
    explicit RunWriter(Screen& screen) : screen_(screen) {}
    void Add(char c) { pending_.Append(c) || (Flush(), pending_.Append(c)); }
    void Flush() {
        screen_.Write(pending_.view());
        pending_ = "";
    }

  private:
    Screen& screen_;
    Str255 pending_;
};

// Expects n from 0 to 31, which the caller checks. 0 resets foreground and background together; 20
// puts 4 in the upper half, turning 0x1E into 0x4E.
void ApplyWin32Colour(Screen& screen, long long n) {
    if (n == 0) {
        screen.SetAttribute(0x07);
    } else if (n <= 15) {
        screen.TextColor(static_cast<int>(n));
    } else {
        // Backgrounds 16 to 31 reach all 16 background colours.
        screen.SetAttribute(
            static_cast<std::uint8_t>((screen.Attribute() & 0x0F) | ((n - 16) << 4)));
    }
}

void PipeWriteWin32(Screen& screen, std::string_view text) {
    RunWriter run(screen);
    bool literal = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        std::string_view code = text.substr(i + 1, 2);
        // A code cut short by the end of the text still counts when it is a
        // number ("|5" at the end sets foreground 5, as in the DOS edition).
        std::optional<long long> n = ParseNumber(code);
        if (c == '|' && !n) {
            bool skip = code.size() == 2;
            // The two markers are tested whatever `literal` holds, so the closing one still works;
            // in between, colour codes and "cr" come out as text.
            if (code == "\x0F\x0E") {
                literal = false;
            } else if (code == "\x0E\x0F") {
                literal = true;
            } else if (code == "cr" && !literal) {
                run.Flush();
                screen.WriteLineEnd();
            } else {
                // Only the bar is consumed, so a code may start right behind it: "||05" writes one
                // bar and sets foreground 5.
                run.Add('|');
                skip = false;
            }
            if (skip) i += 2;
        } else if (c == '|' && *n >= 0 && *n <= 31 && !literal) {
            run.Flush();
            ApplyWin32Colour(screen, *n);
            i += 2;
        } else {
            // Numbers outside 0 to 31 also land here, so "|32" is shown in full.
            run.Add(c);
        }
    }
    run.Flush();
}

}  // namespace

void PipeWrite(Console& console, std::string_view text) {
    if (console.rules().pipeCodes == PipeCodes::Extended)
        PipeWriteWin32(console.screen(), text);
    else
        PipeWriteDos(console.screen(), text);
}

void PipeWriteLn(Console& console, std::string_view text) {
    PipeWrite(console, text);
    console.screen().WriteLineEnd();
}

}  // namespace tolma
