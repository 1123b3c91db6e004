// What the main menu and the key-management menu share: a table of items
// whose keys start operations, and the one loop that draws the menu, reads
// a key and runs its operation until Esc.
#pragma once

#include <span>

#include "console/menu.h"
#include "state/run_state.h"

namespace tolma {

// Where an item's operation draws, and what the menu does around it.
enum class ActionArea {
    MenuWindow,          // inside the menu window (or a screen of its own choosing)
    WholeScreen,         // the whole screen; the frame and banner drawn again after
    WholeScreenCleared,  // as WholeScreen, with what it left cleared first
};

// The operation an item's key starts.
struct MenuAction {
    char key;
    void (*operation)(RunState&);
    ActionArea area;
};

// One menu: its items, written at `column` of the menu window, and the
// operations of its keys.
struct MenuTable {
    int column;
    std::span<const MenuItem> items;
    std::span<const MenuAction> actions;
};

// Draws the menu and runs the operations of the keys typed until Esc. A key
// without a character goes with everything typed ahead: its scan code would
// read as a menu key (Left arrow is K).
void RunMenu(RunState& state, const MenuTable& menu);
// The frame and the banner drawn again over what an operation left.
void RedrawMainScreen(Console& console);

}  // namespace tolma
