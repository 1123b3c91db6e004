#include "pgp/message_cycle.h"

#include <string>

#include "files/file.h"
#include "files/file_ops.h"
#include "pgp/run_pgp.h"
#include "platform/host.h"

namespace tolma {

namespace {

// The size of a regular file, 0 when it cannot be opened.
std::uint64_t SizeOf(const std::string& name) {
    File file = File::TryOpen(name);
    return file.IsOpen() ? file.Size() : 0;
}

// Why the message could not be moved into the work file.
std::string MoveRefusal() {
    if (platform::KindOf(kWorkFile) != platform::EntryKind::Missing)
        return std::string("a file ") + kWorkFile + " is in the way.";
    return std::string("the message could not be moved to ") + kWorkFile + ".";
}

}  // namespace

Outcome TransformMessage(RunState& state, const PgpTail& tail, std::size_t limit,
                         const ResultStep& finish) {
    // The message's own line end is taken before PGP's output replaces it.
    state.MessageNewline();
    MessageWorkFile work(state);
    PgpRun run = RunPgp(state, tail, limit, {[&] { return work.MoveIn(); }, {}});
    if (!run.ran) {
        // PGP must never read a TOLMA.TMP that is not the message.
        ReportPgpNotRun(state, MoveRefusal());
        return Outcome::NotStarted;
    }
    if (run.Failed()) {
        PgpErrorReport(state, run, &work);
        return run.child.started ? Outcome::Failed : Outcome::NotStarted;
    }
    // A PGP that reports success without writing its result, or with an
    // empty one from a message that held text, must not cost the message:
    // it goes back from the work file.
    const std::string message = state.MessageFileName.str();
    if (!FileExists(message) || (SizeOf(message) == 0 && SizeOf(kWorkFile) > 0)) {
        work.PutBack();
        return Outcome::NoOutput;
    }
    if (finish) finish(work);
    work.Adopt();
    return Outcome::Done;
}

}  // namespace tolma
