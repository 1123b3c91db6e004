// While the message sits in a work file (TOLMA.TMP during a PGP run), a
// termination signal must put it back before the process ends. Signals are
// process-wide, so the guard is the one process-wide record of which file
// holds the message; it is read by the signal path with async-signal-safe
// calls only.
#pragma once

#include <string_view>

namespace tolma {

// Records that `workFile` holds the message whose home is `messageFile`,
// and the permission bits the message gets back with it (`messageMode`;
// ~0u: none to give, as on Win32).
void ArmWorkFileGuard(std::string_view workFile, std::string_view messageFile,
                      unsigned messageMode = ~0u);
void DisarmWorkFileGuard();

// Records that `keptFile` holds the message as it came, before a rewrite
// that is not to survive the run (the start-up decryption's quote-stripped
// copy): on the way out by a signal it takes the message's name again, and
// the work file, holding only the rewrite, goes.
void ArmOriginalGuard(std::string_view keptFile, std::string_view messageFile);
void DisarmOriginalGuard();

// Called on the way out by a termination signal: puts the kept original
// back if one is recorded; otherwise, if the work file exists, moves it to
// the message's home (whatever PGP left there is incomplete). Uses only
// async-signal-safe calls.
void RestoreGuardedWorkFile();

}  // namespace tolma
