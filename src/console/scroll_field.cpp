/*
 * Runs a one-line editor whose text may be longer than the cells it is shown in. ScrollField
 * loops: it draws the field, reads a key and lets ScrollEditor change the text or the cursor
 * index, until Enter, an allowed Tab or the exit key ends it. Before each drawing ScrollOffset
 * derives the first visible character from the previous offset, so the view shifts no more than
 * needed.
 */
#include "console/scroll_field.h"

#include "base/keys.h"

namespace tolma {

namespace {

// Codes from 128 up pass unless the host text is Bytes; control codes and 127 are refused in
// either case.
bool IsFieldCharacter(std::uint8_t key, HostText host) {
    if (host != HostText::Bytes && key >= 128) return true;
    return key >= 32 && key <= 126;
}

// `index` is the 0-based cursor position in the text, from 0 to its size; `offset` is the text
// position shown in the field's first cell.
struct ScrollEditor {
    Console& console;
    const ScrollFieldLook& look;
    std::size_t maximum;
    int column, row;
    Str255 text;
    std::size_t index = 0, offset = 0;

    // The visible part of the text over fill characters, cursor at `index`.
    void Draw() {
        const std::size_t width = static_cast<std::size_t>(look.width);
        offset = ScrollOffset(offset, index, text.size(), width);
        console.GotoXY(column, row);
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t at = offset + i;
            if (at < text.size()) {
                console.TextColor(look.typedColour);
                console.screen().Write(static_cast<std::uint8_t>(text[at]));
            } else {
                console.TextColor(look.fillColour);
                console.screen().Write(static_cast<std::uint8_t>(look.fillChar));
            }
        }
        console.TextColor(look.typedColour);
        // ScrollOffset keeps index - offset below a non-zero width, so the cursor lands inside the
        // field.
        console.GotoXY(column + static_cast<int>(index - offset), row);
    }
    void Extended(std::uint8_t scanCode) {
        switch (scanCode) {
            case scan::kDel:
                // The index stays put, so the following characters move up under the cursor; at
                // the end of the text there is nothing to delete.
                if (index < text.size()) text.Erase(index, 1);
                break;
            case scan::kLeft:
                if (index > 0) --index;
                break;
            case scan::kRight:
                if (index < text.size()) ++index;
                break;
            case scan::kHome:
                index = 0;
                break;
            case scan::kEnd:
                index = text.size();
                break;
            default:
                break;
        }
    }
    void Backspace() {
        if (index == 0) return;
        text.Erase(--index, 1);
    }
    void Character(char c) {
        // A full text refuses the key instead of pushing its last character out.
        if (text.size() >= maximum) return;
        text.Insert(index++, std::string_view(&c, 1));
    }
};

}  // namespace

std::size_t ScrollOffset(std::size_t offset, std::size_t index, std::size_t size,
                         std::size_t width) {
    if (width == 0) return index;
    // The cell after the last character is where typing goes: it must show.
    if (index < offset) offset = index;
    // With width 5, size 10 and the cursor at 10, offset 0 becomes 6: characters 6 to 9 show, then
    // the free cell for typing.
    if (index >= offset + width) offset = index - width + 1;
    // A view that has room to show more of the text's start does so.
    const std::size_t end = size + 1;
    // After deletions the view slides back: offset 6 with size 7 and width 5 gives end 8, which is
    // less than 11, so the offset becomes 3.
    if (end < offset + width) offset = end > width ? end - width : 0;
    return offset;
}

ScrollFieldAnswer ScrollField(Console& console, const ScrollFieldLook& look, int maximum,
                              int column, int row, std::string_view initial,
                              std::uint8_t exitScan) {
    const std::uint8_t remembered = console.screen().Attribute();
    // A Str255 holds at most 255 characters, so larger maximums are capped; a negative one allows
    // no text at all.
    const std::size_t capacity = maximum < 0 ? 0 : (maximum > 255 ? 255 : maximum);
    ScrollEditor editor{console, look, capacity, column, row, Str255(initial)};
    // An initial text over the maximum loses its tail, and editing starts behind the last
    // character kept.
    editor.text.Truncate(capacity);
    editor.index = editor.text.size();
    ScrollFieldAnswer answer;
    for (;;) {
        editor.Draw();
        std::uint8_t key = console.ReadKey();
        if (key == kEnterKey) break;
        if (key == kTabKey && console.rules().tabEndsField) break;
        // A zero announces a key without a character; its scan code comes with the next read and
        // must be consumed here, or it would be taken for typed input.
        if (key == 0) {
            std::uint8_t scanCode = console.ReadKey();
            if (exitScan != 0 && scanCode == exitScan) {
                answer.byExitKey = true;
                break;
            }
            editor.Extended(scanCode);
        } else if (key == kBackspaceKey) {
            editor.Backspace();
        } else if (IsFieldCharacter(key, console.hostText())) {
            editor.Character(static_cast<char>(key));
        }
    }
    // Draw changes the text colour for each cell, so the caller's attribute is put back whichever
    // key ended the loop.
    console.screen().SetAttribute(remembered);
    answer.text = editor.text;
    return answer;
}

}  // namespace tolma
