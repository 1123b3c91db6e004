// Operations on the message's body alone. A message that begins with a mail
// header block (mail_headers.h) has the block set aside while PGP, the
// start-up check or the kludge lines work, and put back in front of the
// result byte for byte; a message without one is worked on whole. Either
// way PGP's output then takes the message's line ends.
#pragma once

#include <functional>

#include "pgp/message_cycle.h"
#include "state/run_state.h"

namespace tolma {

// Runs `operation` on the message's body and answers its outcome. While it
// runs the message file holds the body alone, state.MessageHeaders the
// block, and a private copy of the whole message beside it, which a
// failure, an error or a termination signal puts back. An operation that
// left the body as it was leaves the message as it came; a Done outcome's
// text gets the message's line ends. Nested calls work on the same body.
Outcome OnMessageBody(RunState& state, const std::function<Outcome()>& operation);

}  // namespace tolma
