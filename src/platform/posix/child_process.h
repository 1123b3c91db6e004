// Starting a child program and reading its end: a program path and an
// argument list (no shell), on the program's own terminal or on a
// pseudo-terminal of its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace tolma {

// A terminal of the child's own: the pseudo-terminal's far end becomes its
// controlling terminal and standard streams, in a session of its own.
struct ChildTerminal {
    int slaveFd = -1;
    // NAME=value entries set in the child's environment on top of the
    // program's own; a bare NAME removes that variable.
    std::vector<std::string> environment;
};

struct StartedChild {
    pid_t pid = -1;       // > 0 when the program is running
    ChildResult failure;  // why it did not start, when pid <= 0
};

// Starts the program and returns once it runs (or failed to start). The
// child gets default signal actions and no blocked signals. While it runs
// it is on record, so that a termination signal ends it first.
StartedChild StartChild(std::string_view path, std::span<const std::string> args,
                        const ChildTerminal* terminal = nullptr);
// Waits for the child's end and takes it off the record.
ChildResult WaitForChild(pid_t pid);
// Takes a child that has ended off the record; answers false while it runs.
bool ChildEnded(pid_t pid, ChildResult& result);

}  // namespace tolma
