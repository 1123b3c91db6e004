// The work-file guard on DOS. The program's own way out is the only one
// (Ctrl-Break is a key here, a critical error is answered Fail), and the
// console backend's end is on every one of them: it calls
// RestoreGuardedWorkFile, so a message still in TOLMA.TMP, or kept aside
// by the start-up decryption, is back under its name when the program
// ends. DOS's rename never replaces, so the name is freed first.
#include <string_view>

#include "base/text.h"
#include "files/work_file_guard.h"
#include "platform/dos/dos_calls.h"
#include "platform/host.h"

namespace tolma {

namespace {

struct GuardRecord {
    bool armed = false;
    Text<platform::dos::DosName::kLongest> workFile;
    Text<platform::dos::DosName::kLongest> messageFile;
};

GuardRecord guard;
GuardRecord original;  // workFile: the kept copy of the message as it came

void Arm(GuardRecord& record, std::string_view file, std::string_view messageFile) {
    record.workFile = file;
    record.messageFile = messageFile;
    record.armed = true;
}

bool Exists(std::string_view name) {
    return platform::KindOf(name) == platform::EntryKind::Regular;
}

// The file takes the message's name, whatever lies under it now.
bool MoveHome(const GuardRecord& record) {
    platform::DeleteFile(record.messageFile.view());
    return platform::MoveNoReplace(record.workFile.view(), record.messageFile.view()) ==
           platform::MoveResult::Moved;
}

}  // namespace

// DOS files have no permission bits: `messageMode` has nothing to give back.
void ArmWorkFileGuard(std::string_view workFile, std::string_view messageFile, unsigned) {
    Arm(guard, workFile, messageFile);
}

void DisarmWorkFileGuard() {
    guard.armed = false;
}

void ArmOriginalGuard(std::string_view keptFile, std::string_view messageFile) {
    Arm(original, keptFile, messageFile);
}

void DisarmOriginalGuard() {
    original.armed = false;
}

void RestoreGuardedWorkFile() {
    if (original.armed && Exists(original.workFile.view()) && MoveHome(original)) {
        // The message is back as it came; the work file held only the rewrite.
        original.armed = false;
        if (guard.armed) platform::DeleteFile(guard.workFile.view());
        guard.armed = false;
        return;
    }
    if (!guard.armed || !Exists(guard.workFile.view())) return;
    // Whatever PGP left under the message's name is incomplete: the program
    // is ending before it could judge the result, so the work file goes home.
    if (MoveHome(guard)) guard.armed = false;
}

}  // namespace tolma
