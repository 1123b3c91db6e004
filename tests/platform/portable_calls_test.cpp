// The portable paths of the system-specific POSIX calls. In a build with
// TOLMA_PORTABLE_FALLBACKS they are the paths the program takes; in every
// build they must agree with what the system calls would answer.
#include "platform/posix/portable_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host.h"
#include "support/scratch_dir.h"

namespace tolma::platform {
namespace {

void MakeFile(const std::string& name, bool executable) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    std::ofstream(name) << "#!/bin/sh\n";
    ::chmod(name.c_str(), executable ? 0755 : 0644);
}

TEST(PortableCalls, ProgramNamesResolveAsExecDoes) {
    test::ScratchDir dir;
    const std::string root = std::filesystem::canonical(dir.path()).string();
    MakeFile(root + "/bin/tolma", true);
    MakeFile(root + "/text/tolma", false);
    MakeFile(root + "/later/tolma", true);
    std::filesystem::create_symlink(root + "/bin/tolma", root + "/link");
    struct Case {
        const char* argv0;
        std::string searchPath;
        std::string expected;
    };
    const Case cases[] = {
        {"bin/tolma", "", root + "/bin/tolma"},           // a slash: from the working directory
        {"./bin/../bin/tolma", "", root + "/bin/tolma"},  // resolved, no dots left
        {"link", ":", root + "/bin/tolma"},               // empty entry: the working directory
        {"tolma", root + "/text:" + root + "/later", root + "/later/tolma"},  // skips no-exec
        {"tolma", "/nonexistent:" + root + "/bin", root + "/bin/tolma"},
        {"tolma", "/nonexistent", ""},
        {"text/tolma", "", ""},  // not executable
        {"", root + "/bin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv0 + std::string(" in ") + c.searchPath);
        EXPECT_EQ(ResolveProgramName(c.argv0, c.searchPath), c.expected);
    }
}

// The name messages give the program: the last part of argv[0], never
// resolved (a link keeps its own name), control characters shown as "?".
TEST(PortableCalls, TheStartedNameIsTheLastPartOfArgvZero) {
    const struct {
        const char* argv0;
        const char* name;
    } cases[] = {
        {"/usr/bin/tolma", "tolma"}, {"./tolma32", "tolma32"}, {"mail-pgp", "mail-pgp"},
        {"bin/x\ny\x1b", "x?y?"},    {"/usr/bin/", ""},        {nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv0 ? c.argv0 : "(none)");
        RememberProgramName(c.argv0);
        EXPECT_EQ(StartedName().view(), c.name);
    }
    RememberProgramName(nullptr);
}

TEST(PortableCalls, PipeEndsCarryTheirFlags) {
    for (int flags : {0, O_CLOEXEC, O_NONBLOCK, O_CLOEXEC | O_NONBLOCK}) {
        SCOPED_TRACE(flags);
        int ends[2];
        ASSERT_EQ(MakePipe(ends, flags), 0);
        for (int fd : ends) {
            EXPECT_EQ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0, (flags & O_CLOEXEC) != 0);
            EXPECT_EQ((::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0, (flags & O_NONBLOCK) != 0);
        }
        EXPECT_EQ(::write(ends[1], "x", 1), 1);
        char byte = 0;
        EXPECT_EQ(::read(ends[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'x');
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

TEST(PortableCalls, TheRunningProgramIsNamed) {
    // The test program itself: by /proc/self/exe, or (portable path) by the
    // name it was started under, kept as the entry keeps it.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    RememberProgramName(self.c_str());
    EXPECT_EQ(RunningProgramPath(), self);
}

}  // namespace
}  // namespace tolma::platform
