#include "app/entry/entry.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/help_text.h"
#include "app/program.h"
#include "app/protected_run.h"
#include "base/run_time_error.h"
#include "files/own_files_dir.h"
#include "platform/backend.h"
#include "platform/host.h"

namespace tolma {

int RunFromCommandLine(Edition edition, int argc, char** argv) {
    platform::RememberProgramName(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> parameters(argv + 1, argv + argc);
    const OwnFilesPlace ownFiles = OwnFilesPlaceOfThisCopy();
    const HelpConventions conventions{platform::StartedName().str(), platform::DashHAsksForHelp()};
    // Answered before the console is set up: these need no terminal.
    if (std::optional<std::string> text =
            HelpOrVersionText(edition, parameters, ownFiles, conventions)) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    std::unique_ptr<Backend> backend;
    if (!RunProtected([&] { backend = platform::CreateConsoleBackend(); }))
        return LastEnding().number;
    // A directory that cannot be made shows later, as a run-time error of
    // the first write into it.
    MakeOwnFilesDir(ownFiles);
    return RunTolma(*backend, edition, parameters, ownFiles.directory, conventions.startedAs);
}

}  // namespace tolma
