// Running PGP: the shown command line, the separator row, the run itself,
// the error report, and the cycle of the work file TOLMA.TMP that holds the
// message while PGP writes its result under the message file's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/undo_list.h"
#include "files/file_ops.h"
#include "files/work_files.h"
#include "pgp/message_identity.h"
#include "pgp/pgp_tail.h"
#include "platform/backend.h"
#include "state/run_state.h"

namespace tolma {

// Tail limits: the three message-changing operations, and the rest.
inline constexpr std::size_t kLongTail = 255;
inline constexpr std::size_t kShortTail = 100;

// Steps an operation places inside the run: point A after the command line
// is shown, point B after the separator row, just before PGP starts.
// A step that answers false stops the run: PGP is not started.
struct PgpPreparation {
    std::function<bool()> pointA;
    std::function<bool()> pointB;
};

// How a run of PGP ended.
struct PgpRun {
    ChildResult child;
    // False when a preparation step stopped the run before PGP started.
    bool ran = true;
    // A program that could not be started counts as a failure.
    bool Failed() const { return !child.started || child.status != 0; }
    // The number the error report shows: PGP's exit status, or the launch's
    // own error number when PGP could not be started.
    std::uint16_t Number() const;
};

// The full program path: PgpPath followed by the host's PGP program name;
// a PgpPath that names no directory means the PGP that came with the
// program (files/bundled_pgp.h).
Str255 PgpProgramPath(const RunState& state);

// Shows the command line, draws the separator row, runs PGP with the tail cut
// to `limit` and waits for it. Expects a cleared full screen.
PgpRun RunPgp(RunState& state, const PgpTail& tail, std::size_t limit,
              const PgpPreparation& preparation = {});

// The message moved into the work file for one run of PGP. While it is there
// a termination signal puts it back, and so do a run that ends early (the
// one path's undo step) and leaving the scope; the owner settles it as the
// run's outcome asks.
class MessageWorkFile {
  public:
    explicit MessageWorkFile(RunState& state) : state_(state) {}
    // A put back that fails here is a run-time error like any other, in
    // every build.
    ~MessageWorkFile() noexcept(false) { Leave(); }
    MessageWorkFile(const MessageWorkFile&) = delete;
    MessageWorkFile& operator=(const MessageWorkFile&) = delete;

    // Preparation point A: the message file becomes the work file, leaving
    // no file under the message file's name for PGP to find. Answers
    // whether it did; when not, the message is where it was.
    bool MoveIn();
    // After success: PGP's result under the message file's name takes the
    // message's identity (its names, link, owner and mode); the work file goes.
    void Adopt();
    // Where the message as it was can be read while the work file holds it.
    std::string OriginalTextPath() const;
    // After a failure, or a run that left no result: what PGP left under the
    // message file's name is incomplete and is removed, and the work file
    // gets the message file's name back.
    void PutBack();
    // True while the message sits in the work file.
    bool HoldsMessage() const { return holds_; }

  private:
    // The message put back if the work file still holds it, once; the
    // guard's record goes after it, even when the put back fails.
    void Leave();
    static void LeaveForUndo(void* work);
    static void DisarmForUndo(void*);

    RunState& state_;
    bool holds_ = false;
    bool left_ = false;
    Undo disarm_, leave_;
    MessageIdentity identity_;
    // The message's permission bits while the work file holds it owner-only.
    unsigned messageMode_ = kNoMode;
};

// Says that PGP was not run and why (on the rows below the separator), and
// waits for Enter; the screen is then cleared.
void ReportPgpNotRun(RunState& state, std::string_view why);

// The failure screen after a nonzero status (or a PGP that did not start);
// returns after Enter with the screen cleared. It puts the work file back:
// `workFile`'s when the operation moved the message there, otherwise a
// TOLMA.TMP is renamed to the message file's name only where that name is free.
void PgpErrorReport(RunState& state, const PgpRun& run, MessageWorkFile* workFile = nullptr);

}  // namespace tolma
