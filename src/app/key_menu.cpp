#include "app/key_menu.h"

#include "app/menu_window.h"
#include "pgp/key_ops.h"
#include "viewer/viewer.h"

namespace tolma {

namespace {

constexpr int kItemColumn = 20;

constexpr MenuItem kItems[] = {
    {2, "|15Key Management|07:"},
    {3, "|07( |091 |07) |15Append Your Public Key To Message"},
    {4, "|07( |092 |07) |15Adopt Keys From Message To Public Ring"},
    {5, "|07( |093 |07) |15View Your Public Keyring"},
    {6, "|07( |094 |07) |15Remove Keys From Your Public Keyring"},
    {7, "|07( |095 |07) |15Edit Your Secret Key"},
    {9, "|07( |09G |07) |15Generate A Key Pair"},
    {10, "|07( |09R |07) |15Revoke Your Key"},
    {12, "|07(|09Esc|07) |15Quit Back To Main Menu"},
    {14, "|15Selection|07: "},
};

// P shows the last PGP output again; it has no line of its own in the menu.
constexpr std::string_view kOfferedKeys = "12345GRP";

using Operation = void (*)(RunState&);

struct KeyAction {
    char key;
    Operation operation;
};

constexpr KeyAction kActions[] = {
    {'1', AppendPublicKey}, {'2', AdoptKeys},       {'3', ViewKeyring}, {'4', RemoveKey},
    {'5', EditSecretKey},   {'G', GenerateKeyPair}, {'R', RevokeKey},   {'P', ViewPgpOutput},
};

// Each key operation runs on the whole screen; what it leaves is cleared
// before the frame and the banner come back.
void RunKeyOperation(RunState& state, std::uint8_t key) {
    Console& console = state.console;
    console.FullScreen();
    for (const KeyAction& action : kActions)
        if (action.key == key) action.operation(state);
    console.ClrScr();
    RedrawMainScreen(console);
}

}  // namespace

void KeyManagementMenu(RunState& state) {
    std::uint8_t key = 0;
    while (key != kEscKey) {
        DrawMenu(state.console, kItemColumn, kItems);
        key = ReadMenuKey(state.console, kOfferedKeys);
        if (key == 0)
            state.console.DropWaitingKeys();
        else if (key != kEscKey)
            RunKeyOperation(state, key);
    }
}

}  // namespace tolma
