// Alt+A in the viewer: copying a tagline on the screen into the default
// tagline file.
#pragma once

#include <optional>
#include <string_view>

#include "base/text.h"
#include "state/run_state.h"
#include "viewer/view_lines.h"

namespace tolma {

// The text a line gives as a tagline: the bytes after its first "..." and
// the character that follows them; nothing when the line holds no "..."
// beginning at character position 1 to 9. Positions and the character
// count by the host's character set (`host`).
std::optional<Str255> TaglineOf(std::string_view line, HostText host);

// Shows the lowest tagline among the `rows` lines from `top` (the lines on
// the screen) in a box over the middle of the screen and appends it to
// `DefaultTagFile`; does nothing when that is "NONE". Leaves the full screen
// as text window; the viewer redraws.
void CaptureTagline(RunState& state, const ViewTable& table, int top, int rows = kViewRows);

}  // namespace tolma
