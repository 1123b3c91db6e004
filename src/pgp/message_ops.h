// The four message operations and the encrypted-message check, each a run of
// PGP on the message file through the work file.
#pragma once

#include "state/run_state.h"

namespace tolma {

void SignMessage(RunState& state);
// The recipient prompt stands at (promptColumn, promptRow).
void EncryptMessage(RunState& state, int promptColumn, int promptRow);
void EncryptSignMessage(RunState& state, int promptColumn, int promptRow);
void DecryptMessage(RunState& state);
// At start-up: finds an encrypted block and offers to decrypt it.
void DetectEncrypted(RunState& state);

}  // namespace tolma
