// One run of PGP that replaces the message with PGP's output through the work
// file, shared by the four message operations.
#pragma once

#include <cstddef>

#include "pgp/pgp_tail.h"
#include "state/run_state.h"

namespace tolma {

enum class Outcome {
    Done,        // PGP's output is the message now; the work file is gone
    Failed,      // PGP reported a failure; the report was shown, the message put back
    NotStarted,  // PGP could not be started, or was not run (the message could not be
                 // moved to the work file); the user was told, the message is as it was
    NoOutput,    // PGP ended well but wrote nothing; the message was put back
    Cancelled,   // the recipient prompt was left empty; PGP did not run
};

// Moves the message into the work file at preparation point A, runs PGP with
// `tail`, and settles the work file as the outcome asks.
Outcome TransformMessage(RunState& state, const PgpTail& tail, std::size_t limit);

// DecryptMessage's work; Done when the message now holds the quoted
// decryption.
Outcome DecryptAndQuote(RunState& state);

}  // namespace tolma
