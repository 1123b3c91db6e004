// The start-up steps that guard the work files: one copy per directory, no
// message under a work file's name, and a TOLMA.TMP left by a run that did
// not end given back to the user instead of being erased.
#pragma once

#include "files/directory_lock.h"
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
// while PGP worked), and so may a scratch file of the program's beside the
// message (a run killed during a rewrite or the start-up decryption). Each
// one, scratch files first: when the message file is missing or empty, it
// is put back as the message; otherwise it is kept under a free name. Either
// way the user is told. One that holds nothing (or, a scratch file, the
// message's own bytes), or is no regular file, is removed (a link itself,
// never what it points to).
void RecoverWorkFile(RunState& state);

}  // namespace tolma
