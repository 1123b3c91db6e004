/*
 * Runs a menu as a loop that draws the items, reads a key and starts the matching operation, until
 * Esc. RunMenu passes each key to Act, which looks it up and lets RunAction set up and restore the
 * screen around the operation. PGP's verdict travels between passes in the run state.
 */
#include "app/menu_window.h"

#include <string>

#include "console/frame.h"
#include "pgp/pgp_verdict.h"

namespace tolma {

namespace {

std::string OfferedKeys(std::span<const MenuAction> actions) {
    std::string keys;
    for (const MenuAction& action : actions) keys += action.key;
    return keys;
}

// A MenuWindow operation gets no redraw, so one that takes the whole screen must restore the frame
// itself, as LookAtMessageIfPresent does.
void RunAction(RunState& state, const MenuAction& action) {
    Console& console = state.console;
    if (action.area != ActionArea::MenuWindow) console.FullScreen();
    action.operation(state);
    if (action.area == ActionArea::WholeScreenCleared) console.ClrScr();
    if (action.area != ActionArea::MenuWindow) RedrawMainScreen(console);
}

void Act(RunState& state, std::span<const MenuAction> actions, std::uint8_t key) {
    if (key == 0) {
        state.console.DropWaitingKeys();
        return;
    }
    for (const MenuAction& action : actions)
        if (action.key == key) return RunAction(state, action);
}

}  // namespace

void RunMenu(RunState& state, const MenuTable& menu) {
    const std::string offered = OfferedKeys(menu.actions);
    std::uint8_t key = 0;
    while (key != kEscKey) {
        DrawMenu(state.console, menu.column, menu.items);
        // PGP's verdict stays on the bottom row until the next key.
        const bool verdict = !state.PgpVerdict.empty();
        if (verdict) ShowVerdictRow(state.console, state.PgpVerdict);
        // Emptied before the operation runs, so a verdict it leaves survives until the next pass.
        state.PgpVerdict.clear();
        key = ReadMenuKey(state.console, offered);
        if (verdict) ClearVerdictRow(state.console);
        Act(state, menu.actions, key);
    }
}

void RedrawMainScreen(Console& console) {
    DrawMainScreen(console);
    DrawBanner(console);
}

}  // namespace tolma
