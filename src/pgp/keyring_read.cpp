#include "pgp/keyring_read.h"

#include "console/screen.h"
#include "pgp/pgp_output.h"
#include "pgp/run_pgp.h"

namespace tolma {

std::vector<KeyEntry> ReadKeyring(RunState& state) {
    Console& console = state.console;
    const Screen before = console.screen();
    // The listing starts on an empty screen: PGP's terminal starts with the
    // model's cells, and a menu's full-width rows kept above the listing
    // would read as wrapped lines and swallow its first key.
    console.ClrScr();
    const Str255 program = PgpProgramPath(state);
    ChildResult run = console.RunInScreen(HostForm(program, console.hostText()), {"-kv"});
    std::vector<KeyEntry> keys;
    if (run.started && run.status == 0) keys = ParseKeyListing(PgpOutputLines(console));
    console.screen() = before;
    console.Present();
    return keys;
}

}  // namespace tolma
