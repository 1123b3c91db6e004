#include "tags/tagline_pick.h"

#include "platform/host.h"
#include "tags/random_source.h"
#include "tags/tag_file.h"

namespace tolma {

void PickTagline(RunState& state, bool show) {
    TagFile file(state.tags.CurrentTagFile.str());
    std::uint64_t position =
        static_cast<std::uint64_t>(RandomBelow(state, static_cast<std::int64_t>(file.Size())));
    // Unix tagline files end their lines with LF alone; that is a break on
    // hosts where text files are written so.
    bool loneLfBreaks = platform::LoneLfEndsLine();
    std::uint64_t start = TagLineStart(file, position, loneLfBreaks);
    state.tags.ChosenTagline = ReadTagLine(file, start, loneLfBreaks, state.console.hostText());
    file.Close();
    if (show) ShowTagline(state.console, state.tags.ChosenTagline);
}

void ShowTagline(Console& console, std::string_view tagline) {
    console.Window(1, 1, 80, 3);
    console.TextColor(9);
    console.ClrScr();
    console.GotoXY(1, 2);
    console.WriteHostText(tagline);
}

}  // namespace tolma
