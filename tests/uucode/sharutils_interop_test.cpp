// Blocks written here decode with sharutils' uudecode, and blocks that
// sharutils' uuencode writes decode here, both to the same bytes. The tools
// are part of the test set-up: a missing one fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "uu_fixture.h"
#include "uucode/uu_encoder.h"

extern char** environ;

namespace tolma {
namespace {

using test::UuRun;

// Runs a tool with an argument list, its output going to `outputFile` when
// one is given; answers its exit status, or -1 when it could not start.
int RunTool(const std::vector<std::string>& args, const std::string& outputFile = "") {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const std::size_t kSizes[] = {0, 1, 2, 3, 44, 45, 46, 91, 1000, 100003};

TEST(SharutilsInterop, BlocksWrittenHereDecodeWithUudecode) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        UuRun run;
        const std::string bytes = test::RandomBytes(size, static_cast<unsigned>(size + 1));
        test::WriteFile(run.dir / "data.bin", bytes);
        test::WriteFile(run.state.MessageFileName.str(), "Here is the file.\r\n");
        EncodeFile(run.state, run.dir / "data.bin", run.state.MessageFileName);
        ASSERT_EQ(
            RunTool({"uudecode", "-o", run.dir / "decoded.bin", run.state.MessageFileName.str()}),
            0);
        EXPECT_EQ(test::ReadFile(run.dir / "decoded.bin"), bytes);
    }
}

TEST(SharutilsInterop, BlocksFromUuencodeDecodeHere) {
    for (std::size_t size : kSizes) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (crlf ? " CR LF" : " LF"));
            UuRun run;
            const std::string bytes = test::RandomBytes(size, static_cast<unsigned>(size + 2));
            test::WriteFile(run.dir / "data.bin", bytes);
            ASSERT_EQ(RunTool({"uuencode", run.dir / "data.bin", "carried.bin"}, run.dir / "block"),
                      0);
            std::string block = test::ReadFile(run.dir / "block");
            if (crlf) block = WithCrLf(block);
            test::WriteFile(run.state.MessageFileName.str(), "Hello,\n\n" + block + "Bye\n");
            std::filesystem::create_directory(run.dir / "out");
            run.backend.Type("D");
            run.backend.Type(run.dir / "out" + "\r");
            run.Menu();
            EXPECT_EQ(test::ReadFile(run.dir / "out/carried.bin"), bytes);
        }
    }
}

}  // namespace
}  // namespace tolma
