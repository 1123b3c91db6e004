#include "files/directory_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

DirectoryLock TakeNow() {
    return DirectoryLock::Take(0, [](int) {});
}

// The lock file records the message a run works on; a run stopped outright
// leaves it, and the next copy reads that record before writing its own.
// Only a whole record in a private file of the user's counts.
TEST(DirectoryLock, ReadsTheRecordARunThatDidNotEndLeft) {
    struct Case {
        const char* name;
        const char* bytes;
        unsigned mode;
        const char* leftBy;
    } cases[] = {
        {"whole record", "/home/u/A.TXT\n", 0600, "/home/u/A.TXT"},
        {"cut short", "/home/u/A.TX", 0600, ""},
        {"others may write it", "/home/u/A.TXT\n", 0666, ""},
        {"others may read it", "/home/u/A.TXT\n", 0644, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        test::WriteFile("TOLMA.LCK", c.bytes);
        ::chmod("TOLMA.LCK", c.mode);
        DirectoryLock lock = TakeNow();
        ASSERT_EQ(lock.state(), DirectoryLock::State::Held);
        EXPECT_EQ(lock.LeftBy(), c.leftBy);
        lock.Record("/tmp/B.TXT");
        EXPECT_EQ(test::ReadFile("TOLMA.LCK"), "/tmp/B.TXT\n");
    }
    // A run that ends removes the lock file, and its record with it.
    test::ScratchDir dir;
    {
        DirectoryLock lock = TakeNow();
        lock.Record("/tmp/B.TXT");
    }
    EXPECT_FALSE(test::Exists("TOLMA.LCK"));
    EXPECT_EQ(TakeNow().LeftBy(), "");
}

}  // namespace
}  // namespace tolma
