#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/entry/entry.h"
#include "app/program.h"
#include "console/backend.h"
#include "console/platform.h"
#include "console/run_time_error.h"
#include "console/utilities.h"

namespace tolma {

int RunFromCommandLine(Edition edition, int argc, char** argv) {
    std::vector<std::string> parameters(argv + 1, argv + argc);
    std::unique_ptr<Backend> backend;
    try {
        backend = platform::CreateConsoleBackend();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return RunTolma(*backend, edition, parameters, ProgramDir().str());
}

}  // namespace tolma
