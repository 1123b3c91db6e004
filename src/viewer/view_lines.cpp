/*
 * Keeps the viewer's lines in fixed-size slots and fills them from a file. A slot holds a length
 * byte, a cut flag, then the text. Loading clears every slot before storing the bytes that fit the
 * columns.
 */
#include "viewer/view_lines.h"

#include <string>

#include "files/text_file.h"
#include "viewer/view_columns.h"

namespace tolma {

ViewTable::ViewTable() : lines_(kViewCapacity * kSlotBytes) {
    const char empty[2] = {0, 0};
    for (int i = 0; i < kViewCapacity; ++i) lines_.Put(SlotAt(i), empty, sizeof empty);
}

Str255 ViewTable::Line(int i) const {
    char slot[kSlotBytes];
    lines_.Get(SlotAt(i), slot, 2);
    // Where char is signed, a length of 200 would otherwise come out as -56.
    const auto length = static_cast<std::uint8_t>(slot[0]);
    lines_.Get(SlotAt(i) + 2, slot + 2, length);
    return std::string_view(slot + 2, length);
}

// Leaves the cut flag alone; old bytes past the new length stay in the slot, but Line never reads
// them.
void ViewTable::SetLine(int i, std::string_view bytes) {
    bytes = bytes.substr(0, kViewLineBytes);
    const char length = static_cast<char>(bytes.size());
    lines_.Put(SlotAt(i), &length, 1);
    lines_.Put(SlotAt(i) + 2, bytes.data(), bytes.size());
}

bool ViewTable::Cut(int i) const {
    char cut;
    lines_.Get(SlotAt(i) + 1, &cut, 1);
    return cut != 0;
}

void ViewTable::SetCut(int i, bool cut) {
    const char flag = cut ? 1 : 0;
    lines_.Put(SlotAt(i) + 1, &flag, 1);
}

void LoadViewLines(ViewTable& table, std::string_view fileName, HostText host) {
    // Without this, a shorter file would leave the previous one's lines after its own.
    for (int i = 0; i < kViewCapacity; ++i) {
        table.SetLine(i, "");
        table.SetCut(i, false);
    }
    table.text = host;
    TextReader reader{std::string(fileName), host};
    int count = 0;
    // At least one line, even from an empty file.
    do {
        const Str255 line = reader.ReadLine();
        const ViewColumnCut cut = CutToViewColumns(line, host);
        table.SetLine(count, line.view().substr(0, cut.bytes));
        table.SetCut(count++, cut.cut);
    } while (count < kViewCapacity && !reader.AtEof());
    // False when the table filled up before the file ended.
    table.ViewComplete = reader.AtEof();
    table.ViewLineCount = count;
    reader.Close();
}

}  // namespace tolma
