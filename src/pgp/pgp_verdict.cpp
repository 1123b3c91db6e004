/*
 * Finds the one line of PGP's output worth keeping and shows it on the bottom row. The search
 * drops what stands above the separator, then walks upwards past blank lines and noise. The row is
 * cleared first and then filled from left to right, with the hint held at its right edge.
 */
#include "pgp/pgp_verdict.h"

#include <array>
#include <string_view>

#include "console/screen.h"

namespace tolma {

namespace {

constexpr int kRow = 25;
constexpr std::string_view kLabel = "PGP: ";
constexpr std::string_view kHint = "  P shows it all";

// GnuPG's words that say nothing about the outcome.
constexpr std::array<std::string_view, 3> kNoise = {
    "no command supplied",
    "Trying to guess what you mean",
    "using ",
};

// A row of 40 or more C4h characters and nothing else; a shorter rule is taken for PGP's own text.
bool IsSeparator(const std::string& line) {
    return line.size() >= 40 && line.find_first_not_of('\xC4') == std::string::npos;
}

bool IsNoise(std::string_view line) {
    for (std::string_view noise : kNoise) {
        std::size_t at = line.find(noise);
        // "using" only as GnuPG's continuation of a signature's line.
        if (at != std::string_view::npos && (noise != "using " || line.find("gpg:   ") == 0))
            return true;
    }
    return false;
}

std::string WithoutLeadingBlanks(const std::string& line) {
    std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void PutText(Screen& screen, int& column, std::string_view text, std::uint8_t attr) {
    for (char c : text) {
        if (column > 80) return;
        screen.Put(column++, kRow, Cell{static_cast<std::uint8_t>(c), attr});
    }
}

}  // namespace

std::vector<std::string> PgpOwnLines(const std::vector<std::string>& lines) {
    std::size_t start = 0;
    // The last separator wins. Without one every line stays, and a separator on the last line
    // leaves none.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsSeparator(lines[i])) start = i + 1;
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(start),
                                    lines.end());
}

std::string PgpVerdictLine(const std::vector<std::string>& lines) {
    const std::vector<std::string> own = PgpOwnLines(lines);
    for (std::size_t i = own.size(); i > 0; --i) {
        std::string line = WithoutLeadingBlanks(own[i - 1]);
        // Noise is judged on the line with its blanks, because the "gpg:   " test needs the text
        // at the very start of the line.
        if (line.empty() || IsNoise(own[i - 1])) continue;
        return line;
    }
    return {};
}

void ShowVerdictRow(Console& console, const std::string& verdict) {
    Screen& screen = console.screen();
    ClearVerdictRow(console);
    int column = 1;
    PutText(screen, column, kLabel, 0x07);
    // 80 - 5 - 16 = 59 characters: the verdict takes at most columns 6 to 64 and the hint columns
    // 65 to 80, so a long verdict is cut and never runs into the hint.
    const std::size_t room = 80 - kLabel.size() - kHint.size();
    PutText(screen, column, std::string_view(verdict).substr(0, room), 0x0F);
    column = 81 - static_cast<int>(kHint.size());
    PutText(screen, column, kHint.substr(0, 2), 0x07);
    PutText(screen, column, kHint.substr(2, 1), 0x0F);
    PutText(screen, column, kHint.substr(3), 0x07);
}

void ClearVerdictRow(Console& console) {
    for (int column = 1; column <= 80; ++column) console.screen().Put(column, kRow, Cell{});
}

}  // namespace tolma
