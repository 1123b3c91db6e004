// The steps of the tagline dialog, each used only by it: the menu, the list
// of ten, and the tagline and signature file pickers with their prompts.
// Rows and columns are those of the dialog window (columns 1 to 79 of screen
// rows 4 to 25) unless they are called screen rows.
#pragma once

#include <string_view>

#include "state/run_state.h"

namespace tolma {

// What acceptance appends, in the order T cycles through.
enum class WhatToAdd { TagAndSig, SigOnly, TagOnly };

std::string_view WhatToAddText(WhatToAdd what);
WhatToAdd NextWhatToAdd(WhatToAdd what);

// The window row of the selection prompt: 9 with a spell checker, else 8.
int SelectionRow(const RunState& state);
bool HasSpellChecker(const RunState& state);
void SetDialogWindow(Console& console);

// Clears the line from (column, row) as the edition does it, and leaves the
// cursor at (column, row).
void ClearLineAt(Console& console, int column, int row);
// Writes a file name as plain text, cut on the screen to `room` characters.
void WriteName(Console& console, std::string_view name, std::size_t room);

void DrawTagMenu(RunState& state, WhatToAdd what);
void RandomTen(RunState& state, WhatToAdd what);
void PickTagFile(RunState& state);
void AskTagFileName(RunState& state, int column, int row);
void PickSigFile(RunState& state);
void AskSigFileName(RunState& state, int column, int row);

// Clears the rows below the selection line down to screen row 22, writes
// `value` at column 22 of `screenRow` and the selection prompt again; the
// window is left as the full screen.
void TidyAfterPicker(RunState& state, int screenRow, std::string_view value,
                     std::string_view prompt);

}  // namespace tolma
