// The work-file guard on Win32: the console control handler runs on its own
// thread, so the record is shared under a lock instead of being read from a
// signal handler.
#include <cstring>

#include "files/work_file_guard.h"
#include "platform/win32/windows_api.h"

namespace tolma {

namespace {

struct GuardRecord {
    SRWLOCK lock = SRWLOCK_INIT;
    bool armed = false;
    char workFile[MAX_PATH * 2] = {};
    char messageFile[MAX_PATH * 2] = {};
};

GuardRecord& Guard() {
    static GuardRecord guard;
    return guard;
}

// The kept copy of the message as it came (see ArmOriginalGuard).
GuardRecord& Original() {
    static GuardRecord original;
    return original;
}

void CopyPath(char* to, std::size_t room, std::string_view from) {
    std::size_t n = from.size() < room - 1 ? from.size() : room - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

}  // namespace

// Win32 files have no permission bits to give back.
void ArmWorkFileGuard(std::string_view workFile, std::string_view messageFile, unsigned) {
    GuardRecord& guard = Guard();
    ::AcquireSRWLockExclusive(&guard.lock);
    CopyPath(guard.workFile, sizeof guard.workFile, workFile);
    CopyPath(guard.messageFile, sizeof guard.messageFile, messageFile);
    guard.armed = true;
    ::ReleaseSRWLockExclusive(&guard.lock);
}

void DisarmWorkFileGuard() {
    GuardRecord& guard = Guard();
    ::AcquireSRWLockExclusive(&guard.lock);
    guard.armed = false;
    ::ReleaseSRWLockExclusive(&guard.lock);
}

void ArmOriginalGuard(std::string_view keptFile, std::string_view messageFile) {
    GuardRecord& original = Original();
    ::AcquireSRWLockExclusive(&original.lock);
    CopyPath(original.workFile, sizeof original.workFile, keptFile);
    CopyPath(original.messageFile, sizeof original.messageFile, messageFile);
    original.armed = true;
    ::ReleaseSRWLockExclusive(&original.lock);
}

void DisarmOriginalGuard() {
    GuardRecord& original = Original();
    ::AcquireSRWLockExclusive(&original.lock);
    original.armed = false;
    ::ReleaseSRWLockExclusive(&original.lock);
}

void RestoreGuardedWorkFile() {
    GuardRecord& original = Original();
    GuardRecord& guard = Guard();
    ::AcquireSRWLockExclusive(&original.lock);
    bool restored =
        original.armed && ::MoveFileExA(original.workFile, original.messageFile,
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (restored) original.armed = false;
    ::ReleaseSRWLockExclusive(&original.lock);
    ::AcquireSRWLockExclusive(&guard.lock);
    if (restored) {
        // The message is back as it came; the work file held only the rewrite.
        if (guard.armed) ::DeleteFileA(guard.workFile);
        guard.armed = false;
    }
    if (guard.armed && ::GetFileAttributesA(guard.workFile) != INVALID_FILE_ATTRIBUTES) {
        // Whatever PGP left under the message's name is incomplete: the
        // program ends before it could judge the result, so the work file
        // takes the message's place in one step.
        if (::MoveFileExA(
                guard.workFile, guard.messageFile,
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
            guard.armed = false;
    }
    ::ReleaseSRWLockExclusive(&guard.lock);
}

}  // namespace tolma
