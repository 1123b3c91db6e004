#include "viewer/view_lines.h"

#include <string>

#include "console/text_file.h"

namespace tolma {

void LoadViewLines(ViewTable& table, std::string_view fileName) {
    for (auto& line : table.ViewLines) line = "";
    TextReader reader{std::string(fileName)};
    int count = 0;
    // At least one line, even from an empty file.
    do {
        table.ViewLines[count++] = reader.ReadLine(80);
    } while (count < kViewCapacity && !reader.AtEof());
    table.ViewComplete = reader.AtEof();
    table.ViewLineCount = count;
    reader.Close();
}

}  // namespace tolma
