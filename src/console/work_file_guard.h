// While the message sits in a work file (TOLMA.TMP during a PGP run), a
// termination signal must put it back before the process ends. Signals are
// process-wide, so the guard is the one process-wide record of which file
// holds the message; it is read by the signal path with async-signal-safe
// calls only.
#pragma once

#include <string_view>

namespace tolma {

// Records that `workFile` holds the message whose home is `messageFile`.
void ArmWorkFileGuard(std::string_view workFile, std::string_view messageFile);
void DisarmWorkFileGuard();

// Called on the way out by a termination signal: if the message's home holds
// no complete result and the work file exists, moves the work file home.
// Uses only async-signal-safe calls.
void RestoreGuardedWorkFile();

// Arms the guard for a scope.
class WorkFileGuard {
public:
    WorkFileGuard(std::string_view workFile, std::string_view messageFile) {
        ArmWorkFileGuard(workFile, messageFile);
    }
    ~WorkFileGuard() { DisarmWorkFileGuard(); }
    WorkFileGuard(const WorkFileGuard&) = delete;
    WorkFileGuard& operator=(const WorkFileGuard&) = delete;
};

}  // namespace tolma
