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

// Each key operation runs on the whole screen; what it leaves is cleared
// before the frame and the banner come back.
constexpr MenuAction kActions[] = {
    {'1', AppendPublicKey, ActionArea::WholeScreenCleared},
    {'2', AdoptKeys, ActionArea::WholeScreenCleared},
    {'3', ViewKeyring, ActionArea::WholeScreenCleared},
    {'4', RemoveKey, ActionArea::WholeScreenCleared},
    {'5', EditSecretKey, ActionArea::WholeScreenCleared},
    {'G', GenerateKeyPair, ActionArea::WholeScreenCleared},
    {'R', RevokeKey, ActionArea::WholeScreenCleared},
    // P shows the last PGP output again; it has no line of its own in the menu.
    {'P', ViewPgpOutput, ActionArea::WholeScreenCleared},
};

}  // namespace

void KeyManagementMenu(RunState& state) {
    RunMenu(state, {kItemColumn, kItems, kActions});
}

}  // namespace tolma
