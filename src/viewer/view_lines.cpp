#include "viewer/view_lines.h"

#include <string>

#include "files/text_file.h"
#include "viewer/view_columns.h"

namespace tolma {

void LoadViewLines(ViewTable& table, std::string_view fileName, HostText host) {
    for (auto& line : table.ViewLines) line = "";
    table.ViewLineCut.fill(false);
    table.text = host;
    TextReader reader{std::string(fileName), host};
    int count = 0;
    // At least one line, even from an empty file.
    do {
        const Str255 line = reader.ReadLine();
        const ViewColumnCut cut = CutToViewColumns(line, host);
        table.ViewLines[count] = line.view().substr(0, cut.bytes);
        table.ViewLineCut[count++] = cut.cut;
    } while (count < kViewCapacity && !reader.AtEof());
    table.ViewComplete = reader.AtEof();
    table.ViewLineCount = count;
    reader.Close();
}

}  // namespace tolma
