#include "console/frame.h"

#include <cstdint>
#include <span>
#include <string>

#include "console/pipe_write.h"

namespace tolma {

namespace {

// One run of equal characters in a frame row; `code` is the pipe code that
// stands before it, or empty when the run keeps the colour before it.
struct Run {
    std::string_view code;
    std::uint8_t ch;
    int count;
};

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kUpperHalf = 0xDF;
constexpr std::uint8_t kDegree = 0xF8;

constexpr Run kTopRow[] = {
    {"|01|16", kFullBlock, 2},
    {"", kUpperHalf, 7},
    {"|09", kUpperHalf, 8},
    {"|07", kUpperHalf, 7},
    {"|08", kUpperHalf, 6},
    {"", kDegree, 2},
    {"", ' ', 16},
    {"", kDegree, 2},
    {"", kUpperHalf, 6},
    {"|07", kUpperHalf, 7},
    {"|09", kUpperHalf, 8},
    {"|01", kUpperHalf, 7},
    {"", kFullBlock, 2},
};

// Not the top row's mirror: 17 blanks in the gap, and right-hand runs of 7 and 9.
constexpr Run kBottomRow[] = {
    {"", kUpperHalf, 9},    {"|09", kUpperHalf, 8}, {"|07", kUpperHalf, 7}, {"|08", kUpperHalf, 6},
    {"", kDegree, 2},       {"", ' ', 17},          {"", kDegree, 2},       {"", kUpperHalf, 6},
    {"|07", kUpperHalf, 7}, {"|09", kUpperHalf, 7}, {"|01", kUpperHalf, 9},
};

// The side character of each drawn side row; rows 11 to 15 are the gap.
struct SideRow {
    int row;
    std::uint8_t ch;
};

constexpr SideRow kSideRows[] = {
    {3, 0xDB},  {4, 0xB2},  {5, 0xB2},  {6, 0xB1},  {7, 0xB0},  {8, 0xB0},  {9, 0x1F},  {10, 0xFA},
    {16, 0xFA}, {17, 0x1E}, {18, 0xB0}, {19, 0xB0}, {20, 0xB1}, {21, 0xB2}, {22, 0xB2},
};

constexpr int kCornerRow = 23;

std::string RowText(std::span<const Run> runs) {
    std::string text;
    for (const Run& run : runs) {
        text += run.code;
        text.append(static_cast<std::size_t>(run.count), static_cast<char>(run.ch));
    }
    return text;
}

std::string SideText(std::uint8_t left, std::uint8_t right, int inner) {
    std::string text(1, static_cast<char>(left));
    text.append(static_cast<std::size_t>(inner), ' ');
    text += static_cast<char>(right);
    return text;
}

// The large letters: '#' is a stroke (full block), the other marks are the
// double-line shadow along a stroke's right and lower edges.
constexpr std::string_view kBannerPicture[] = {
    "########] ######] ##]     ###]   ###] #####] ",
    "{==##[==}##[===##]##!     ####] ####!##[==##]",
    "   ##!   ##!   ##!##!     ##[####[##!#######!",
    "   ##!   ##!   ##!##!     ##!{##[}##!##[==##!",
    "   ##!   {######[}#######]##! {=} ##!##!  ##!",
    "   {=}    {=====} {======}{=}     {=}{=}  {=}",
};

constexpr int kBannerColumn = 17;
constexpr int kBannerTopRow = 3;

std::uint8_t BannerChar(char mark) {
    switch (mark) {
        case '#':
            return 0xDB;
        case '[':
            return 0xC9;
        case ']':
            return 0xBB;
        case '{':
            return 0xC8;
        case '}':
            return 0xBC;
        case '=':
            return 0xCD;
        case '!':
            return 0xBA;
        default:
            return static_cast<std::uint8_t>(mark);
    }
}

// One banner row as a screen text: strokes in light blue, shadows in blue.
std::string BannerLine(std::string_view picture) {
    std::string text = "|01";
    bool stroke = false;
    for (char mark : picture) {
        bool isStroke = mark == '#';
        if (mark != ' ' && isStroke != stroke) {
            text += isStroke ? "|09" : "|01";
            stroke = isStroke;
        }
        text += static_cast<char>(BannerChar(mark));
    }
    return text;
}

constexpr std::string_view kCreditLine = "|07Front End For |15PGP 2.x";

}  // namespace

void DrawMainScreen(Console& console) {
    console.GotoXY(1, 2);
    PipeWrite(console, RowText(kTopRow));
    for (const SideRow& side : kSideRows) {
        console.GotoXY(1, side.row);
        console.Write(SideText(side.ch, side.ch, 78));
    }
    console.GotoXY(1, kCornerRow);
    console.Write(SideText(kFullBlock, kLowerHalf, 0) + std::string(76, ' ') +
                  SideText(kLowerHalf, kFullBlock, 0));
    console.GotoXY(1, 24);
    PipeWrite(console, RowText(kBottomRow));
}

void DrawBanner(Console& console) {
    int row = kBannerTopRow;
    for (std::string_view picture : kBannerPicture) {
        console.GotoXY(kBannerColumn, row++);
        PipeWriteLn(console, BannerLine(picture));
    }
    console.GotoXY(4, kCornerRow);
    PipeWriteLn(console, console.identity().bannerVersion);
    console.GotoXY(56, kCornerRow);
    PipeWriteLn(console, kCreditLine);
}

}  // namespace tolma
