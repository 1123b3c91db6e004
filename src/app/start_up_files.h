// The start-up steps that guard the work files: one copy per directory, no
// message under a work file's name, and a TOLMA.TMP left by a run that did
// not end given back to the user instead of being erased.
#pragma once

#include "console/directory_lock.h"
#include "state/run_state.h"

namespace tolma {

// Takes the directory's lock, waiting a short time for another copy to end;
// when it stays busy, says so and ends the run (exit status 70) having
// touched nothing.
DirectoryLock LockWorkingDirectory(RunState& state);

// A message named like one of the program's own work files (in the current
// directory) is refused with a clear message (exit status 71): working on it
// would erase or overwrite it.
void RefuseWorkFileAsMessage(RunState& state);

// A TOLMA.TMP found at start may be the only copy of a message (a run killed
// while PGP worked). When the message file is missing or empty, TOLMA.TMP is
// put back as the message; otherwise it is kept under a free name. Either
// way the user is told. A TOLMA.TMP that holds nothing, or is no regular
// file, is removed (a link itself, never what it points to).
void RecoverWorkFile(RunState& state);

}  // namespace tolma
