#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/work_file_guard.h"

namespace tolma {

namespace {

constexpr std::size_t kPathRoom = 4096;

// Written only with signals blocked, read by the signal path.
struct GuardRecord {
    volatile sig_atomic_t armed = 0;
    char workFile[kPathRoom] = {};
    char messageFile[kPathRoom] = {};
    // The message's own bits, while the work file holds it owner-only.
    unsigned messageMode = ~0u;
};

GuardRecord guard;
GuardRecord original;  // workFile: the kept copy of the message as it came

void CopyPath(char* to, std::string_view from) {
    std::size_t n = from.size() < kPathRoom - 1 ? from.size() : kPathRoom - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

}  // namespace

namespace {

// Fills a record with every signal blocked, so the signal path never sees
// half of it.
void Arm(GuardRecord& record, std::string_view file, std::string_view messageFile) {
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    CopyPath(record.workFile, file);
    CopyPath(record.messageFile, messageFile);
    record.armed = 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void ArmWorkFileGuard(std::string_view workFile, std::string_view messageFile,
                      unsigned messageMode) {
    guard.messageMode = messageMode;
    Arm(guard, workFile, messageFile);
}

void DisarmWorkFileGuard() {
    guard.armed = 0;
}

void ArmOriginalGuard(std::string_view keptFile, std::string_view messageFile) {
    Arm(original, keptFile, messageFile);
}

void DisarmOriginalGuard() {
    original.armed = 0;
}

void RestoreGuardedWorkFile() {
    if (original.armed && access(original.workFile, F_OK) == 0 &&
        rename(original.workFile, original.messageFile) == 0) {
        // The message is back as it came; the work file held only the rewrite.
        original.armed = 0;
        if (guard.armed) unlink(guard.workFile);
        guard.armed = 0;
        return;
    }
    if (!guard.armed) return;
    if (access(guard.workFile, F_OK) != 0) return;
    // Whatever PGP left under the message's name is incomplete: the program
    // is ending before it could judge the result, so the work file goes home.
    unlink(guard.messageFile);
    if (link(guard.workFile, guard.messageFile) == 0)
        unlink(guard.workFile);
    else
        rename(guard.workFile, guard.messageFile);
    if (guard.messageMode != ~0u) chmod(guard.messageFile, guard.messageMode & 0777);
    guard.armed = 0;
}

}  // namespace tolma
