// The seven key-management operations of the key-management menu.
#pragma once

#include "state/run_state.h"

namespace tolma {

void AppendPublicKey(RunState& state);
void AdoptKeys(RunState& state);
void ViewKeyring(RunState& state);
void RemoveKey(RunState& state);
void EditSecretKey(RunState& state);
void GenerateKeyPair(RunState& state);
void RevokeKey(RunState& state);

}  // namespace tolma
