#include "pgp/message_cycle.h"

#include "console/utilities.h"
#include "pgp/run_pgp.h"

namespace tolma {

Outcome TransformMessage(RunState& state, const PgpTail& tail, std::size_t limit) {
    MessageWorkFile work(state);
    PgpRun run = RunPgp(state, tail, limit, {[&] { work.MoveIn(); }, {}});
    if (run.Failed()) {
        PgpErrorReport(state, run, &work);
        return Outcome::Failed;
    }
    // A PGP that reports success without writing its result must not cost
    // the message: it goes back from the work file.
    if (!FileExists(state.MessageFileName)) {
        work.PutBack();
        return Outcome::NoOutput;
    }
    work.Erase();
    return Outcome::Done;
}

}  // namespace tolma
