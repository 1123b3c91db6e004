#include "config/config_file_line.h"

#include "base/host_text.h"
#include "console/pipe_write.h"
#include "platform/host.h"

namespace tolma {

namespace {

constexpr std::string_view kLabel = "Config File: ";
constexpr std::string_view kMark = "...";

}  // namespace

std::string FittedFromTheEnd(std::string_view cells, std::size_t room) {
    if (cells.size() <= room) return std::string(cells);
    if (room <= kMark.size()) return std::string(kMark.substr(0, room));
    std::string_view end = cells.substr(cells.size() - (room - kMark.size()));
    // Half of a wide character is no character: the cut takes it whole.
    if (static_cast<std::uint8_t>(end.front()) == kWideRightCell &&
        static_cast<std::uint8_t>(cells[cells.size() - end.size() - 1]) == kWideLeftCell)
        end.remove_prefix(1);
    return std::string(kMark) + std::string(end);
}

void WriteConfigFileLine(RunState& state, std::size_t room) {
    Console& console = state.console;
    PipeWrite(console, "|07" + std::string(kLabel) + "|15");
    const PathText full = platform::FullPath(state.ConfigFileName.view());
    const std::size_t left = room > kLabel.size() ? room - kLabel.size() : 0;
    std::string shown = NameScreenForm(full.view(), console.hostText());
    // A control byte in a name typed after /C must not move the cursor.
    for (char& c : shown)
        if (static_cast<std::uint8_t>(c) < 32) c = '?';
    console.Write(FittedFromTheEnd(shown, left));
}

}  // namespace tolma
