/*
 * Draws the brackets of a setting's input line and hands the space between them to the field
 * editor, whose answer is returned unconverted.
 */
#include "config/setting_fields.h"

#include "console/input_field.h"
#include "console/pipe_write.h"

namespace tolma {

namespace {

constexpr int kTypedColour = 15;
constexpr int kFillColour = 1;
constexpr int kFillChar = 0xFE;

}  // namespace

Str255 FirstRunField(Console& console) {
    console.GotoXY(1, 3);
    PipeWrite(console, "|07[");
    console.GotoXY(79, 3);
    PipeWrite(console, "|07]");
    // From column 2, 77 characters end at column 78, just before the closing bracket at 79.
    return InputField(console, 77, 2, 3, kTypedColour, kFillColour, kFillChar);
}

Str255 SetupField(Console& console, std::string_view current) {
    console.GotoXY(1, 13);
    PipeWrite(console, "|07[");
    console.GotoXY(77, 13);
    PipeWrite(console, "|07]");
    Str255 answer = EditField(console, 75, 2, 13, kTypedColour, kFillColour, kFillChar, current);
    console.GotoXY(1, 13);
    console.ClrEol();
    return answer;
}

}  // namespace tolma
