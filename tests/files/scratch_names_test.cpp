#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "support/listing.h"
#include "support/scratch_dir.h"

namespace tolma {
namespace {

// A scratch file's name carries its target's, so a start finds the ones of
// its own message and no other's; a target name as long as a name may be
// (cut to fit in the scratch name), or one with wildcard characters, still
// gets one and finds it.
TEST(ScratchFilesBeside, FindsTheTargetsOwnScratchFilesOnly) {
    const std::string targets[] = {"MSG.TXT", std::string(255, 'm'), "a*b?[c].txt"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        test::ScratchDir dir;
        PathText mine, other;
        platform::FileHandle first = platform::CreateUniqueBeside(target, mine);
        ASSERT_NE(first, platform::kNoFile);
        platform::CloseFile(first);
        platform::FileHandle second = platform::CreateUniqueBeside("x" + target, other);
        ASSERT_NE(second, platform::kNoFile);
        platform::CloseFile(second);
        EXPECT_EQ(test::ScratchFiles(target), std::vector<std::string>{mine.str()});
        EXPECT_EQ(test::ScratchFiles("sub/" + target), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tolma
