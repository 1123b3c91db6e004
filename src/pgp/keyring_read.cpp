#include "pgp/keyring_read.h"

#include "console/screen.h"
#include "pgp/pgp_output.h"
#include "pgp/run_pgp.h"

namespace tolma {

std::vector<KeyEntry> ReadKeyring(RunState& state) {
    Console& console = state.console;
    const Screen before = console.screen();
    const Str255 program = PgpProgramPath(state);
    ChildResult run = console.RunInScreen(HostForm(program, console.hostText()), {"-kv"});
    std::vector<KeyEntry> keys;
    if (run.started && run.status == 0) keys = ParseKeyListing(PgpOutputLines(console));
    console.screen() = before;
    console.Present();
    return keys;
}

}  // namespace tolma
