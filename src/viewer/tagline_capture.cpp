#include "viewer/tagline_capture.h"

#include <string>

#include "console/pipe_write.h"
#include "files/text_file.h"

namespace tolma {

namespace {

constexpr int kBoxWidth = 78;

// The double-line box, in code page 437, at the rows 1 to 5 of the window.
void DrawBox(Console& console) {
    const std::string inner(kBoxWidth - 2, static_cast<char>(0xCD));
    const std::string blank(kBoxWidth - 2, ' ');
    const std::string rows[5] = {
        "\xC9" + inner + "\xBB", "\xBA" + blank + "\xBA", "\xBA" + blank + "\xBA",
        "\xBA" + blank + "\xBA", "\xC8" + inner + "\xBC",
    };
    console.TextColor(9);
    // Each row fills the window's width exactly; placing every row keeps
    // the wrap after it from opening a gap.
    for (int row = 0; row < 5; ++row) {
        console.GotoXY(1, row + 1);
        console.Write(rows[row]);
    }
}

std::optional<Str255> LowestTagline(const ViewTable& table, int top, int rows) {
    std::optional<Str255> found;
    for (int i = top; i < top + rows && i < kViewCapacity; ++i)
        if (auto tagline = TaglineOf(table.Line(i), table.text)) found = tagline;
    return found;
}

// Shows the tagline and appends its bytes as the message holds them.
void ShowAndAppend(RunState& state, const Str255& tagline) {
    Console& console = state.console;
    console.GotoXY(3, 2);
    PipeWrite(console, "|07Adding|15:");
    console.GotoXY(3, 3);
    console.TextColor(12);
    console.WriteHostText(tagline);
    console.GotoXY(3, 4);
    PipeWrite(console, "|07To|15: |07");
    console.Write(state.config.DefaultTagFile);
    AppendToFileInPlace(HostForm(state.config.DefaultTagFile, console.hostText()),
                        tagline.str() + "\r\n");
}

}  // namespace

std::optional<Str255> TaglineOf(std::string_view line, HostText host) {
    std::string_view::size_type at = line.find("...");
    if (at == std::string_view::npos || CharacterCount(line.substr(0, at), host) > 8)
        return std::nullopt;
    // The character right after the dots goes too (normally the blank).
    const std::string_view after = line.substr(at + 3);
    return Str255(after.substr(CharacterLength(after, host)));
}

void CaptureTagline(RunState& state, const ViewTable& table, int top, int rows) {
    if (IsNone(state.config.DefaultTagFile)) return;
    Console& console = state.console;
    std::optional<Str255> tagline = LowestTagline(table, top, rows);
    console.Window(2, 10, 79, 15);
    console.TextColor(15);
    console.ClrScr();
    DrawBox(console);
    if (tagline) {
        ShowAndAppend(state, *tagline);
    } else {
        console.GotoXY(29, 3);
        PipeWrite(console, "|07No tagline on screen|15!!!");
    }
    console.Delay(1500);
    console.FullScreen();
}

}  // namespace tolma
