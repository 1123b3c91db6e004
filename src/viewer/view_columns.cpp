/*
 * Measures how many bytes of a line fit the viewer's columns and expands a line's cells into a
 * row; both take tab stops from one helper, so they agree.
 */
#include "viewer/view_columns.h"

#include "viewer/view_lines.h"

namespace tolma {

namespace {

// Columns count from 0: 5 gives 3, and 8 gives a full 8.
int TabWidth(int column) {
    return kViewTabStop - column % kViewTabStop;
}

}  // namespace

ViewColumnCut CutToViewColumns(std::string_view line, HostText host) {
    int columns = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t length = CharacterLength(line.substr(at), host);
        const int width = line[at] == '\t'
                              ? TabWidth(columns)
                              : static_cast<int>(ScreenForm(line.substr(at, length), host).size());
        if (columns + width > kViewColumns) break;
        columns += width;
        at += length;
    }
    return {at, at < line.size()};
}

std::string ViewRowCells(std::string_view cells, bool cut) {
    std::string row;
    for (char cell : cells) {
        if (cell == '\t')
            row.append(static_cast<std::size_t>(TabWidth(static_cast<int>(row.size()))), ' ');
        else
            row += cell;
    }
    if (row.size() > static_cast<std::size_t>(kViewColumns)) row.resize(kViewColumns);
    if (cut) {
        // A wide character that did not fit leaves 79 cells, so the row is padded before its last
        // cell becomes the mark.
        row.resize(kViewColumns, ' ');
        row.back() = static_cast<char>(kViewCutMark);
    }
    return row;
}

}  // namespace tolma
