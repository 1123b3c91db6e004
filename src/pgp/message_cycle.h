// One run of PGP that replaces the message with PGP's output through the work
// file, shared by the four message operations.
#pragma once

#include <cstddef>
#include <functional>

#include "pgp/pgp_tail.h"
#include "pgp/run_pgp.h"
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

// What an operation does with PGP's complete result under the message's
// name while the work file still holds the message as it was (and a
// failure still puts that back).
using ResultStep = std::function<void(const MessageWorkFile&)>;

// Moves the message into the work file at preparation point A, runs PGP with
// `tail`, and settles the work file as the outcome asks: on success `finish`
// works on the result, which then takes the message's identity.
Outcome TransformMessage(RunState& state, const PgpTail& tail, std::size_t limit,
                         const ResultStep& finish = {});

// DecryptMessage's work; Done when the message now holds the quoted
// decryption.
Outcome DecryptAndQuote(RunState& state);

}  // namespace tolma
