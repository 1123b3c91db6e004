// The four message operations, each a run of PGP on the message file through
// the work file.
#pragma once

#include "pgp/message_cycle.h"
#include "state/run_state.h"

namespace tolma {

void SignMessage(RunState& state);
// The recipient prompt stands at (promptColumn, promptRow).
void EncryptMessage(RunState& state, int promptColumn, int promptRow);
void EncryptSignMessage(RunState& state, int promptColumn, int promptRow);
void DecryptMessage(RunState& state);

// The same operations answering how they ended, for the one-step switches:
// their exit status tells the caller whether the message became what was
// asked for.
Outcome SignMessageOutcome(RunState& state);
Outcome EncryptMessageOutcome(RunState& state, int promptColumn, int promptRow);
Outcome EncryptSignMessageOutcome(RunState& state, int promptColumn, int promptRow);
Outcome DecryptMessageOutcome(RunState& state);

}  // namespace tolma
