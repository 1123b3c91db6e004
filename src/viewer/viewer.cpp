#include "viewer/viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/text_ops.h"
#include "platform/host.h"
#include "viewer/tagline_capture.h"
#include "viewer/view_columns.h"
#include "viewer/view_lines.h"

namespace tolma {

namespace {

// The message rows between the header and the status row: 23 on a screen
// the user sees whole, 22 where only 24 of its rows show (the status row
// then takes the 24th, and the viewer pages by the lines it can show).
struct Page {
    int rows = kViewRows;
    int StatusRow() const { return rows + 2; }
};

Page PageOf(Console& console) {
    return {std::min(kViewRows, console.ShownRows() - 2)};
}

int LastTop(const ViewTable& table, const Page& page) {
    return std::max(0, table.ViewLineCount - page.rows);
}

// The message file's own name, upper-cased for the status row.
Str255 ShownName(std::string_view messageFileName) {
    std::string_view::size_type last = messageFileName.rfind(platform::PathSeparator());
    if (last != std::string_view::npos) messageFileName.remove_prefix(last + 1);
    return UpperCase(messageFileName);
}

// Writes text that names the message file (its host name) on the status
// row without reaching its last cell, where a write on the bottom row would
// scroll the whole screen.
void WriteStatusRow(Console& console, const Page& page, int column, const std::string& text) {
    console.GotoXY(column, page.StatusRow());
    const std::string cells = NameScreenForm(text, console.hostText());
    console.Write(std::string_view(cells).substr(0, static_cast<std::size_t>(80 - column)));
}

// What the header and the status row say the viewer shows.
struct ViewTitles {
    std::string_view header;  // at column 65 of the header row
    std::string source;       // after the blank that opens the status row
};

ViewTitles MessageTitles(const RunState& state) {
    return {"Viewing Message", "Message File: " + ShownName(state.MessageFileName).str()};
}

void DrawHeaderAndStatus(RunState& state, const ViewTitles& titles, const ViewTable& table,
                         const Page& page, int top) {
    Console& console = state.console;
    console.TextColor(15);
    console.TextBackground(1);
    console.GotoXY(1, 1);
    console.ClrEol();
    console.Write(" TOLMA");
    console.GotoXY(80 - static_cast<int>(titles.header.size()), 1);
    console.Write(titles.header);
    console.GotoXY(1, page.StatusRow());
    console.ClrEol();
    const std::string count = std::to_string(table.ViewLineCount);
    WriteStatusRow(
        console, page, 1,
        " " + titles.source + (table.ViewComplete ? ", " : ", First ") + count + " Lines");
    const std::string shown =
        top + page.rows > table.ViewLineCount
            ? "Viewing Lines: 1 - " + count
            : "Viewing Lines: " + std::to_string(top + 1) + " - " + std::to_string(top + page.rows);
    WriteStatusRow(console, page, 56, shown);
}

int LineColour(std::string_view line) {
    int colour = 7;
    std::string_view::size_type quote = line.find('>');
    if (quote != std::string_view::npos && quote < 5) colour = 15;  // a quoted line
    if (line.starts_with("...")) colour = 12;                       // a tagline wins
    return colour;
}

void DrawPage(Console& console, const ViewTable& table, const Page& page, int top) {
    console.TextBackground(0);
    for (int k = 0; k < page.rows; ++k) {
        const int i = top + k;
        console.GotoXY(1, 2 + k);
        console.ClrEol();
        // Positions count characters, so the colour is read from the cells.
        const std::string cells =
            i < kViewCapacity ? ScreenForm(table.Line(i), table.text) : std::string();
        console.TextColor(LineColour(cells));
        if (i < table.ViewLineCount) console.Write(ViewRowCells(cells, table.Cut(i)));
    }
    // The rows below a shorter page's status row stay empty.
    for (int row = page.StatusRow() + 1; row <= 25; ++row) {
        console.GotoXY(1, row);
        console.TextColor(7);
        console.ClrEol();
    }
}

// The new top for a scan code, or the same top when the key changes nothing.
int Scroll(const ViewTable& table, const Page& page, int top, std::uint8_t scanCode) {
    const int last = LastTop(table, page);
    switch (scanCode) {
        case scan::kHome:
            return 0;
        case scan::kEnd:
            return last;
        case scan::kPgUp:
            return top > 0 ? top - page.rows : top;
        case scan::kPgDn:
            return top < last ? top + page.rows : top;
        case scan::kUp:
            return top > 0 ? top - 1 : top;
        case scan::kDown:
            return top < last ? top + 1 : top;
        default:
            return top;
    }
}

// Waits for Esc or a key without a character; answers its scan code, or -1 for Esc.
int ReadViewerKey(Console& console) {
    for (;;) {
        std::uint8_t key = console.ReadKey();
        if (key == kEscKey) return -1;
        if (key == 0) return console.ReadKey();
    }
}

void KeyLoop(RunState& state, const ViewTitles& titles, const ViewTable& table) {
    Console& console = state.console;
    int top = 0;
    bool redraw = true;
    for (;;) {
        // The rows shown are asked each time: the window may have changed.
        const Page page = PageOf(console);
        top = std::clamp(top, 0, LastTop(table, page));
        if (redraw) {
            DrawHeaderAndStatus(state, titles, table, page, top);
            DrawPage(console, table, page, top);
        }
        const int read = ReadViewerKey(console);
        if (read < 0) return;
        const std::uint8_t code = static_cast<std::uint8_t>(read);
        const bool navigation = code == scan::kHome || code == scan::kEnd || code == scan::kPgUp ||
                                code == scan::kPgDn || code == scan::kUp || code == scan::kDown;
        const int next = Scroll(table, page, top, code);
        // A navigation key that moves nothing leaves the screen alone; any
        // other key without a character draws it again.
        redraw = !navigation || next != top;
        if (code == scan::kAltA) CaptureTagline(state, table, top, page.rows);
        // A page step can overshoot either end.
        top = std::clamp(next, 0, LastTop(table, page));
    }
}

}  // namespace

void ViewMessage(RunState& state) {
    Console& console = state.console;
    console.HideCursor();
    ViewTable table;
    console.ClrScr();
    LoadViewLines(table, state.MessageFileName, console.hostText());
    KeyLoop(state, MessageTitles(state), table);
    console.ClrScr();
    console.NormalCursor();
}

void ViewPgpOutput(RunState& state) {
    Console& console = state.console;
    console.HideCursor();
    ViewTable table;
    console.ClrScr();
    std::vector<std::string> lines = console.LastChildText();
    if (lines.empty()) lines.push_back("PGP has not been run yet.");
    table.ViewLineCount = static_cast<int>(std::min<std::size_t>(lines.size(), kViewCapacity));
    // The newest lines are the ones kept when there are more than fit.
    std::size_t first = lines.size() - static_cast<std::size_t>(table.ViewLineCount);
    for (int i = 0; i < table.ViewLineCount; ++i)
        table.SetLine(i, CutToCells(lines[first + static_cast<std::size_t>(i)], kViewColumns,
                                    HostText::Bytes));
    KeyLoop(state, {"Viewing PGP Output", "Last PGP Output"}, table);
    console.ClrScr();
    console.NormalCursor();
}

}  // namespace tolma
