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
// one that is the user's own private file (files/leftover_file.h), scratch
// files first, is put back as the message when it is that message's and the
// message file is missing or empty; otherwise it is kept under a free name.
// Either way the user is told. A scratch file is the message's by its name;
// TOLMA.TMP only when `workFileOwner` (what the lock file of the run that
// left it records) names this message. One of the user's own that holds
// nothing (or, a scratch file, the message's own bytes) is removed; anything
// else under these names is left as it is, unread, and named on the screen.
// Answers whether a text was put back or kept aside.
bool RecoverWorkFile(RunState& state, const std::string& workFileOwner = std::string());

// The name under which the lock file records the message: its full name.
std::string MessageRecordName(const std::string& message);

// True when the run's switch is one that runs PGP (/S /D /A /N).
bool SwitchRunsPgp(const RunState& state);

}  // namespace tolma
