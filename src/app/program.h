// The program's entry: start-up order, command line, main loop and exit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "edition/edition.h"
#include "files/directory_lock.h"
#include "platform/backend.h"
#include "state/run_state.h"

namespace tolma {

// Runs the whole program on a backend and answers the process exit code.
// Run-time errors end here: reported in ERROR.LOG (in `logDirectory`, the
// program's directory) and on the screen. `startedAs` is the name the
// program was started by, or empty (RunState::StartedAs).
int RunTolma(Backend& backend, Edition edition, const std::vector<std::string>& parameters,
             const std::string& logDirectory, std::string_view startedAs = {});

// The steps inside the protected entry, for tests that drive a run state.
int ProgramEntry(RunState& state, const std::vector<std::string>& parameters);
void ShowUsageScreen(RunState& state);
// Answers the switch's exit status (0 when it did what was asked, or when
// there is none). `lock`, the directory's lock when held, gives the record
// of a run that did not end and takes this run's.
int ReadCommandLine(RunState& state, const std::vector<std::string>& parameters,
                    DirectoryLock* lock = nullptr);

}  // namespace tolma
