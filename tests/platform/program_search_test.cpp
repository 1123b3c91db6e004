// Configured programs given as a bare name are found in the search path as
// a shell finds them; the first-run and Setup checks and the run agree.
#include "platform/program_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launch/launch_command.h"
#include "platform/host.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using Names = std::vector<std::string>;

TEST(ProgramSearch, CandidatesFollowTheSearchPathInOrder) {
    const struct {
        const char* program;
        const char* path;
        Names candidates;
    } cases[] = {
        {"vi", "/usr/local/bin:/usr/bin", {"/usr/local/bin/vi", "/usr/bin/vi"}},
        {"vi", "/opt/bin/:", {"/opt/bin/vi", "vi"}},  // an empty entry is the current directory
        {"vi", "", {"vi"}},
        {"./vi", "/usr/bin", {"./vi"}},
        {"/usr/bin/vi", "/opt", {"/usr/bin/vi"}},
        {"", "/usr/bin", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " in " + c.path);
        EXPECT_EQ(ProgramCandidates(c.program, c.path, '/', ':'), c.candidates);
    }
    EXPECT_EQ(ProgramCandidates("ED.EXE", "C:\\BIN;D:\\X\\", '\\', ';'),
              (Names{"C:\\BIN\\ED.EXE", "D:\\X\\ED.EXE"}));
}

// Sets PATH for one test and puts it back.
class SearchPath {
  public:
    explicit SearchPath(const std::string& value) {
        if (const char* old = std::getenv("PATH")) old_ = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~SearchPath() { ::setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};

void WriteProgram(const std::string& name, mode_t mode) {
    test::WriteFile(name, "#!/bin/sh\n");
    ::chmod(name.c_str(), mode);
}

TEST(ProgramSearch, ABareNameIsTheFirstExecutableOnThePath) {
    test::ScratchDir dir;
    ::mkdir("a", 0700);
    ::mkdir("b", 0700);
    ::mkdir("b/dir", 0700);
    WriteProgram("a/plain", 0600);  // not executable: passed over, as a shell does
    WriteProgram("b/plain", 0700);
    WriteProgram("a/both", 0700);
    WriteProgram("b/both", 0700);
    WriteProgram("here", 0600);
    SearchPath path(dir / "a" + ":" + dir / "b");
    EXPECT_EQ(platform::FindProgram("plain"), dir / "b/plain");
    EXPECT_EQ(platform::FindProgram("both"), dir / "a/both");
    EXPECT_EQ(platform::FindProgram("dir"), "");  // a directory is no program
    EXPECT_EQ(platform::FindProgram("missing"), "");
    EXPECT_EQ(platform::FindProgram("here"), "here");        // as before: in the current directory
    EXPECT_EQ(platform::FindProgram("a/plain"), "a/plain");  // a path is taken as it is
    EXPECT_EQ(platform::FindProgram("a/missing"), "");
}

TEST(ProgramSearch, TheRunStartsWhatTheCheckFound) {
    test::ScratchDir dir;
    ::mkdir("bin", 0700);
    WriteProgram("bin/myeditor", 0700);
    SearchPath path(dir / "bin");
    EXPECT_TRUE(ProgramFound("myeditor"));
    EXPECT_FALSE(ProgramFound("nano"));
    test::TestRun run;
    EXPECT_TRUE(RunLaunchCommand(run.console, "myeditor", "-w MSG.TXT", "MSG.TXT"));
    ASSERT_EQ(run.backend.runs.size(), 1u);
    EXPECT_EQ(run.backend.runs[0].path, dir / "bin/myeditor");
    EXPECT_EQ(run.backend.runs[0].args, (Names{"-w", "MSG.TXT"}));
}

}  // namespace
}  // namespace tolma
