#include "console/input_field.h"

#include "base/keys.h"
#include "console/pipe_write.h"

namespace tolma {

namespace {

// The characters a field takes: Tab and the printable ASCII range, and on a
// UTF-8 or ANSI host the code page 437 letters and signs a typed character
// stands for (the key decoders turn only those into codes above 127). Every other
// code (Esc among them) is ignored.
bool IsFieldCharacter(std::uint8_t key, HostText host) {
    if (host != HostText::Bytes && key >= 128) return true;
    return key == kTabKey || (key >= 32 && key <= 126);
}

// The field's geometry and colours, shared by both routines.
struct Field {
    Console& console;
    std::size_t maximum;
    int column, row, typedColour, fillColour;
    std::uint8_t fillChar;

    // Fill characters over the whole field, then back to its start without
    // erasing, ready for typing.
    void DrawEmpty() const {
        console.GotoXY(column, row);
        console.TextColor(fillColour);
        for (std::size_t i = 0; i < maximum; ++i) console.screen().Write(fillChar);
        for (std::size_t i = 0; i < maximum; ++i) console.screen().Write(kBackspaceKey);
        console.TextColor(typedColour);
    }
    // Shows the fill character at the cursor in the fill colour.
    void WriteFill() const {
        console.TextColor(fillColour);
        console.screen().Write(fillChar);
        console.TextColor(typedColour);
    }
    // Removes the last character's cell: back one, fill, back one.
    void EraseLast() const {
        console.screen().Write(kBackspaceKey);
        WriteFill();
        console.screen().Write(kBackspaceKey);
    }
    void CursorTo(std::size_t index) const {
        console.GotoXY(column + static_cast<int>(index), row);
    }
    // Writes the text from `from` to its end, starting at that character's cell.
    void RedrawFrom(const Str255& text, std::size_t from) const {
        CursorTo(from);
        console.Write(text.view().substr(from));
    }
};

std::size_t ClampMaximum(int maximum) {
    if (maximum < 0) return 0;
    return maximum > 255 ? 255 : static_cast<std::size_t>(maximum);
}

Field MakeField(Console& console, int maximum, int column, int row, int typedColour, int fillColour,
                int fillChar) {
    return Field{console,
                 ClampMaximum(maximum),
                 column,
                 row,
                 typedColour,
                 fillColour,
                 static_cast<std::uint8_t>(fillChar)};
}

// State of one EditField call.
struct Editor {
    const Field& field;
    Str255 text;
    std::size_t index;

    void Backspace() {
        if (text.empty() || index == 0) return;
        if (index == text.size()) {
            text.Truncate(text.size() - 1);
            --index;
            field.EraseLast();
            return;
        }
        text.Erase(index - 1, 1);
        --index;
        field.RedrawFrom(text, index);
        field.WriteFill();
        field.CursorTo(index);
    }
    void Delete() {
        if (index >= text.size()) return;
        text.Erase(index, 1);
        field.RedrawFrom(text, index);
        field.WriteFill();
        field.CursorTo(index);
    }
    void Extended(std::uint8_t scanCode) {
        switch (scanCode) {
            case scan::kDel:
                Delete();
                break;
            case scan::kLeft:
                if (index > 0 && !text.empty()) field.CursorTo(--index);
                break;
            case scan::kRight:
                if (index < text.size() && text.size() < field.maximum)
                    field.console.Write(text[index++]);
                break;
            case scan::kHome:
                index = 0;
                field.CursorTo(index);
                break;
            case scan::kEnd:
                index = text.size();
                field.CursorTo(index);
                break;
            default:
                break;
        }
    }
    void Character(char c) {
        if (index == text.size()) {
            if (text.size() >= field.maximum) return;
            text.Append(c);
            ++index;
            field.console.Write(c);
            return;
        }
        // Always inserted (there is no overwrite mode); a full field loses
        // its last character.
        text.Insert(index, std::string_view(&c, 1));
        text.Truncate(field.maximum);
        field.RedrawFrom(text, index);
        ++index;
        field.CursorTo(index);
    }
};

}  // namespace

Str255 InputField(Console& console, int maximum, int column, int row, int typedColour,
                  int fillColour, int fillChar) {
    const Field field = MakeField(console, maximum, column, row, typedColour, fillColour, fillChar);
    field.DrawEmpty();
    Str255 text;
    for (;;) {
        std::uint8_t key = console.ReadKey();
        if (key == kEnterKey) break;
        if (key == kTabKey && console.rules().tabEndsField) break;
        if (key == 0) {
            console.ReadKey();  // the scan code: no cursor keys in a new text
        } else if (key == kBackspaceKey) {
            if (!text.empty()) {
                text.Truncate(text.size() - 1);
                field.EraseLast();
            }
        } else if (text.size() < field.maximum && IsFieldCharacter(key, field.console.hostText())) {
            text.Append(static_cast<char>(key));
            console.screen().Write(key);
        }
    }
    return text;
}

Str255 EditField(Console& console, int maximum, int column, int row, int typedColour,
                 int fillColour, int fillChar, std::string_view initial) {
    const std::uint8_t remembered = console.screen().Attribute();
    const Field field = MakeField(console, maximum, column, row, typedColour, fillColour, fillChar);
    field.DrawEmpty();
    Editor editor{field, Str255(initial), 0};
    editor.text.Truncate(field.maximum);
    console.Write(editor.text.view());
    editor.index = editor.text.size();
    for (;;) {
        std::uint8_t key = console.ReadKey();
        if (key == kEnterKey) break;
        if (key == 0)
            editor.Extended(console.ReadKey());
        else if (key == kBackspaceKey)
            editor.Backspace();
        else if (IsFieldCharacter(key, field.console.hostText()))
            editor.Character(static_cast<char>(key));
    }
    console.screen().SetAttribute(remembered);
    return editor.text;
}

void WaitEnter(Console& console) {
    PipeWrite(console, "|15Press |07<|09ENTER|07> |15To Continue");
    console.WaitForEnter();
}

std::uint8_t ReadCharKey(Console& console) {
    std::uint8_t key = console.ReadKey();
    if (key == 0) console.ReadKey();
    return key;
}

}  // namespace tolma
