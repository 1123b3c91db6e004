// File rules that a real file system here cannot show: the Win32 host's
// text files, and files their owner may not read or write, which the tests
// on disk skip when they run as the superuser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "config/config_file.h"
#include "files/text_file.h"
#include "support/memory_fs.h"
#include "support/test_backend.h"
#include "tags/tagline_pick.h"

namespace tolma {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
    memfs::Put("t.txt", bytes);
    TextReader reader("t.txt");
    std::vector<std::string> lines;
    while (!reader.AtEof()) lines.push_back(reader.ReadLine().str());
    return lines;
}

TEST(HostRules, OnWin32ALoneLineFeedIsTextAndOnPosixItEndsTheLine) {
    using L = std::vector<std::string>;
    memfs::Reset(memfs::HostRules::Win32);
    EXPECT_EQ(Lines("a\nb\r\nc"), (L{"a\nb", "c"}));
    EXPECT_EQ(Lines("a\rb\n"), (L{"a", "b\n"}));
    memfs::Reset(memfs::HostRules::Posix);
    EXPECT_EQ(Lines("a\nb\r\nc"), (L{"a", "b", "c"}));
    EXPECT_EQ(Lines("a\rb\n"), (L{"a", "b"}));
}

int ErrorNumberOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const RunTimeError& error) {
        return error.number;
    }
    return 0;
}

TEST(HostRules, FilesTheUserMayNotReadOrWriteAreRunTimeErrors) {
    memfs::Reset();
    // A tagline file is opened for reading and writing, as every record file.
    memfs::Put("R.TAG", "x\r\n", 0444);
    test::TestRun tags;
    tags.state.tags.CurrentTagFile = "R.TAG";
    EXPECT_EQ(ErrorNumberOf([&] { PickTagline(tags.state, false); }), 5);
    // A configuration that cannot be read is no first run.
    memfs::Put("TOLMA.CFG", std::string(726, '\0'), 0200);
    test::TestRun config;
    config.state.ConfigFileName = "TOLMA.CFG";
    EXPECT_EQ(ErrorNumberOf([&] { LoadConfig(config.state); }), 5);
    EXPECT_EQ(config.screen().RowText(2), std::string(80, ' '));  // no dialog
    EXPECT_EQ(memfs::Contents("R.TAG"), "x\r\n");
    EXPECT_EQ(memfs::Contents("TOLMA.CFG"), std::string(726, '\0'));
}

}  // namespace
}  // namespace tolma
