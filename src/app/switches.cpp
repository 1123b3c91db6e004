#include "app/switches.h"

#include "app/edit_cycle.h"
#include "app/exit_status.h"
#include "pgp/message_body.h"
#include "pgp/message_ops.h"

namespace tolma {

namespace {

// A switch run that did not leave the message as asked says so in its exit
// status, so a mail reader's wrapper never sends a message it believes signed
// or encrypted.
int SwitchStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return 0;
        case Outcome::Failed:
            return kExitPgpFailed;
        case Outcome::NotStarted:
            return kExitPgpNotStarted;
        case Outcome::NoOutput:
            return kExitNoResult;
        case Outcome::Cancelled:
            return kExitCancelled;
    }
    return kExitPgpFailed;
}

}  // namespace

int RunEditSwitch(RunState& state) {
    return EditMessageRanEditor(state) ? 0 : kExitEditorNotStarted;
}
int RunSignSwitch(RunState& state) {
    return SwitchStatus(OnMessageBody(state, [&] { return SignMessageOutcome(state); }));
}
int RunDecryptSwitch(RunState& state) {
    return SwitchStatus(OnMessageBody(state, [&] { return DecryptMessageOutcome(state); }));
}
// The switches ask for the recipient in the top left corner of the cleared screen.
int RunEncryptSignSwitch(RunState& state) {
    return SwitchStatus(
        OnMessageBody(state, [&] { return EncryptSignMessageOutcome(state, 1, 1); }));
}
int RunEncryptSwitch(RunState& state) {
    return SwitchStatus(OnMessageBody(state, [&] { return EncryptMessageOutcome(state, 1, 1); }));
}

}  // namespace tolma
