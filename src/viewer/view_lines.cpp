#include "viewer/view_lines.h"

#include <string>

#include "files/text_file.h"

namespace tolma {

void LoadViewLines(ViewTable& table, std::string_view fileName, HostText host) {
    for (auto& line : table.ViewLines) line = "";
    table.text = host;
    TextReader reader{std::string(fileName), host};
    int count = 0;
    // At least one line, even from an empty file.
    do {
        const Str255 line = reader.ReadLine();
        table.ViewLines[count++] = CutToCells(line, kViewColumns, host);
    } while (count < kViewCapacity && !reader.AtEof());
    table.ViewComplete = reader.AtEof();
    table.ViewLineCount = count;
    reader.Close();
}

}  // namespace tolma
