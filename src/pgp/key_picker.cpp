/*
 * Shows a keyring as a full-screen list that narrows as the user types, and returns indices into
 * the caller's key vector. PickKeys runs the loop: it draws, reads a key and changes the Picker
 * until Enter or Esc ends it. The filter decides `shown`, which holds indices into `keys`; cursor
 * and top are positions in `shown`, while marks belong to the keys themselves and so outlast a
 * change of filter. Every change of the filter must be followed by Refilter before the next draw,
 * or the cursor could point past the list.
 */
#include "pgp/key_picker.h"

#include <algorithm>

#include "base/keys.h"
#include "console/pipe_write.h"

namespace tolma {

namespace {

constexpr int kFirstRow = 4;
constexpr int kLastRow = 24;
// Rows 4 to 24 give 24 - 4 + 1 = 21 keys a page.
constexpr int kRows = kLastRow - kFirstRow + 1;

struct Picker {
    Console& console;
    // A reference: the caller's vector must outlive the picker and keep its size, which `marked`
    // was sized to.
    const std::vector<KeyEntry>& keys;
    bool several;
    std::string filter;
    std::vector<std::size_t> shown;
    std::vector<bool> marked;
    std::size_t cursor = 0, top = 0;

    void Refilter() {
        shown = FilteredKeys(keys, filter);
        cursor = 0;
        top = 0;
    }
    std::size_t MarkedCount() const {
        // Counts marks on keys the filter hides too, so it can exceed the number shown.
        return static_cast<std::size_t>(std::count(marked.begin(), marked.end(), true));
    }
    void DrawHeading() {
        console.GotoXY(1, 1);
        PipeWrite(console, "|15Public keyring  |07Type to filter");
        PipeWrite(console, several ? ", |15Space|07 marks, " : ", ");
        PipeWrite(console, "|15Enter|07 takes, |15Esc|07 leaves");
        console.GotoXY(1, 2);
        PipeWrite(console, "|07Filter: |14");
        // Not through PipeWrite, which could take a typed | for the start of a colour code.
        console.Write(filter);
        console.GotoXY(1, 3);
        PipeWrite(console, "|09" + std::string(80, '\xC4'));
    }
    void DrawRow(int row, std::size_t at) {
        const KeyEntry& key = keys[shown[at]];
        console.GotoXY(1, row);
        const bool current = at == cursor;
        console.TextBackground(current ? 1 : 0);
        console.TextColor(marked[shown[at]] ? 14 : 7);
        std::string line = marked[shown[at]] ? "* " : "  ";
        line += KeyName(key);
        // Pads to 22 characters, or adds one blank to a longer text so that the fields stay apart:
        // 25 characters become 26.
        line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
        line += key.date;
        line.resize(std::max<std::size_t>(line.size() + 1, 34), ' ');
        line += key.userIds.empty() ? "" : key.userIds[0];
        line.resize(80, ' ');
        console.Write(line);
        console.TextBackground(0);
    }
    void Draw() {
        console.TextBackground(0);
        console.ClrScr();
        DrawHeading();
        if (cursor < top) top = cursor;
        // Scrolls just far enough to put the cursor on the last row: cursor 21 with top 0 gives
        // top 1.
        if (cursor >= top + kRows) top = cursor - kRows + 1;
        for (int i = 0; i < kRows && top + i < shown.size(); ++i) DrawRow(kFirstRow + i, top + i);
        if (shown.empty()) {
            console.GotoXY(3, kFirstRow);
            PipeWrite(console, keys.empty() ? "|12PGP listed no keys." : "|12No key matches.");
        }
        console.GotoXY(1, 25);
        PipeWrite(console, "|07" + std::to_string(shown.size()) + " of " +
                               std::to_string(keys.size()) + " keys, " +
                               std::to_string(MarkedCount()) + " marked");
        console.GotoXY(9 + static_cast<int>(filter.size()), 2);
    }
    void Move(int scanCode) {
        // An empty list has no last position; size() - 1 would wrap.
        if (shown.empty()) return;
        const std::size_t last = shown.size() - 1;
        switch (scanCode) {
            case scan::kUp:
                cursor = cursor > 0 ? cursor - 1 : 0;
                break;
            case scan::kDown:
                cursor = std::min(cursor + 1, last);
                break;
            case scan::kPgUp:
                // Compared before subtracting, since cursor is unsigned: 30 goes to 9, 10 goes to
                // 0.
                cursor = cursor > kRows ? cursor - kRows : 0;
                break;
            case scan::kPgDn:
                cursor = std::min(cursor + kRows, last);
                break;
            case scan::kHome:
                cursor = 0;
                break;
            case scan::kEnd:
                cursor = last;
                break;
            default:
                break;
        }
    }
    std::vector<std::size_t> Taken() const {
        std::vector<std::size_t> taken;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (marked[i]) taken.push_back(i);
        // Without marks, Enter takes the key under the cursor; if the list is empty as well, the
        // result is empty, just as after Esc.
        if (taken.empty() && !shown.empty()) taken.push_back(shown[cursor]);
        return taken;
    }
};

}  // namespace

std::vector<std::size_t> FilteredKeys(const std::vector<KeyEntry>& keys, std::string_view filter) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (filter.empty() || KeyMatches(keys[i], filter)) kept.push_back(i);
    return kept;
}

std::vector<std::size_t> PickKeys(Console& console, const std::vector<KeyEntry>& keys,
                                  std::string_view filter, bool several) {
    const std::uint8_t attribute = console.screen().Attribute();
    console.FullScreen();
    Picker picker{console, keys, several, std::string(filter), {}, std::vector<bool>(keys.size())};
    picker.Refilter();
    std::vector<std::size_t> taken;
    for (;;) {
        picker.Draw();
        std::uint8_t key = console.ReadKey();
        if (key == kEscKey) break;
        if (key == kEnterKey) {
            taken = picker.Taken();
            break;
        }
        if (key == 0) {
            // A zero announces a special key whose scan code is the next read; left unread, it
            // would pass for typed text.
            picker.Move(console.ReadKey());
        } else if (key == ' ') {
            if (several && !picker.shown.empty())
                picker.marked[picker.shown[picker.cursor]] =
                    !picker.marked[picker.shown[picker.cursor]];
        } else if (key == kBackspaceKey) {
            if (!picker.filter.empty()) {
                picker.filter.pop_back();
                picker.Refilter();
            }
        } else if (key > 32 && key < 127 && picker.filter.size() < 60) {
            picker.filter += static_cast<char>(key);
            picker.Refilter();
        }
    }
    console.TextBackground(0);
    console.screen().SetAttribute(attribute);
    console.ClrScr();
    return taken;
}

}  // namespace tolma
