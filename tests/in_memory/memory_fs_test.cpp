// The in-memory file system keeps the rules the program relies on from a
// real one: links, the move that never replaces, the lock, and the faults a
// test asks for.
#include "support/memory_fs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/run_time_error.h"
#include "platform/host.h"
#include "support/listing.h"

namespace tolma {
namespace {

using platform::EntryKind;
using platform::MoveResult;

// Reset() in SetUp gives each test an empty tree, so short names such as "a", "b" and "f" can
// return from test to test without meeting old files. The memfs functions and the platform calls
// work on one shared state: memfs arranges and inspects, platform is what is being tested.
class MemoryFs : public ::testing::Test {
  protected:
    void SetUp() override { memfs::Reset(); }
};

// Reads in blocks of four, so that longer texts need several calls. The loop ends on 0 (end of
// file) and on -1 (error) alike, which makes a failed read show as a text that is too short. The
// handle stays open; closing it is the caller's part.
std::string ReadAll(platform::FileHandle file) {
    std::string bytes;
    char block[4];
    for (long long n; (n = platform::ReadHandle(file, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(n));
    return bytes;
}

TEST_F(MemoryFs, HardLinksShareTheFileAndSymbolicLinksAreNamesOfNames) {
    ASSERT_TRUE(memfs::MakeDirectory("d"));
    ASSERT_TRUE(memfs::Put("d/a", "one"));
    ASSERT_TRUE(memfs::HardLink("d/a", "b"));
    ASSERT_TRUE(memfs::SymbolicLink("d/a", "s"));
    ASSERT_TRUE(memfs::SymbolicLink("nowhere", "dangling"));
    // The names d/a and b make two. The symbolic link s is a file of its own and does not count.
    EXPECT_EQ(memfs::LinksOf("b"), 2u);
    EXPECT_TRUE(platform::SameFile("b", "s"));

    // What is written through one name shows under the others.
    platform::FileHandle file = platform::OpenExisting("b", platform::Access::ReadWrite, true);
    ASSERT_NE(file, platform::kNoFile);
    EXPECT_TRUE(platform::WriteHandle(file, "ONE", 3));
    EXPECT_TRUE(platform::CloseFile(file));
    EXPECT_EQ(memfs::Contents("s"), "ONE");

    EXPECT_EQ(platform::KindOf("s"), EntryKind::Link);
    EXPECT_EQ(platform::KindOf("dangling"), EntryKind::Link);
    // The same noFollow flag let "b" open above, since a hard link is the file itself. Only the
    // symbolic link is refused.
    EXPECT_EQ(platform::OpenExisting("s", platform::Access::Read, /*noFollow=*/true),
              platform::kNoFile);
    EXPECT_EQ(errno, ELOOP);
    // A link that leads somewhere gives the absolute path of its target; one that leads nowhere
    // gives back the name as it was passed.
    EXPECT_EQ(platform::ResolvedPath("s"), "/d/a");
    EXPECT_EQ(platform::ResolvedPath("dangling"), "dangling");
    EXPECT_FALSE(platform::CanOpenForReading("dangling"));
    // A new file is never made through a link, not even a dangling one.
    EXPECT_EQ(platform::CreateNew("dangling", false), platform::kNoFile);
    EXPECT_EQ(errno, EEXIST);
    // The refused create must not have made the link's target either.
    EXPECT_FALSE(memfs::Contents("nowhere"));

    // Deleting a link removes the name only.
    EXPECT_TRUE(platform::DeleteFile("s"));
    EXPECT_TRUE(platform::DeleteFile("d/a"));
    // The text outlives the name it was first put under: b still holds it, and the count falls
    // from 2 to 1.
    EXPECT_EQ(memfs::Contents("b"), "ONE");
    EXPECT_EQ(memfs::LinksOf("b"), 1u);
    EXPECT_FALSE(platform::DeleteFile("d"));  // a directory is no file
}

TEST_F(MemoryFs, MoveNeverReplacesAndStaysOnItsFileSystem) {
    ASSERT_TRUE(memfs::Put("a", "A"));
    ASSERT_TRUE(memfs::Put("b", "B"));
    ASSERT_TRUE(memfs::MakeDirectory("other"));
    // Moves and replaces between "other" and the root now cross a file system border, which
    // neither may do by copying.
    ASSERT_TRUE(memfs::MarkOtherFileSystem("other"));
    EXPECT_EQ(platform::MoveNoReplace("a", "b"), MoveResult::NameTaken);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(platform::MoveNoReplace("a", "other/a"), MoveResult::OtherFileSystem);
    EXPECT_EQ(platform::MoveNoReplace("gone", "c"), MoveResult::Failed);
    // After three refused moves both files must be as they were, or a caller could lose a text on
    // a failure it was told about.
    EXPECT_EQ(memfs::Contents("a"), "A");
    EXPECT_EQ(memfs::Contents("b"), "B");
    EXPECT_EQ(platform::MoveNoReplace("a", "c"), MoveResult::Moved);
    EXPECT_EQ(platform::KindOf("a"), EntryKind::Missing);
    EXPECT_EQ(memfs::Contents("c"), "A");
    // The replace takes the name whatever holds it, on one file system only.
    EXPECT_TRUE(platform::ReplaceFile("c", "b"));
    EXPECT_EQ(memfs::Contents("b"), "A");
    EXPECT_EQ(platform::KindOf("c"), EntryKind::Missing);
    EXPECT_FALSE(platform::ReplaceFile("b", "other/b"));
    EXPECT_EQ(errno, EXDEV);
    // The refused replace leaves its source in place.
    EXPECT_EQ(memfs::Contents("b"), "A");
}

TEST_F(MemoryFs, ALockIsHeldUntilReleasedAndAFileOpenWhenDeletedStaysReadable) {
    platform::FileHandle lock = platform::TakeLock("L");
    ASSERT_NE(lock, platform::kNoFile);
    // The second try comes from the same process, so the lock must not count as free merely
    // because its holder asks again.
    EXPECT_EQ(platform::TakeLock("L"), platform::kNoFile);
    EXPECT_EQ(errno, EWOULDBLOCK);
    platform::ReleaseLock(lock, "L");
    // Releasing also removes the lock's file, and the name can then be locked anew.
    EXPECT_EQ(platform::KindOf("L"), EntryKind::Missing);
    lock = platform::TakeLock("L");
    EXPECT_NE(lock, platform::kNoFile);
    platform::ReleaseLock(lock, "L");

    ASSERT_TRUE(memfs::Put("f", "kept"));
    platform::FileHandle file = platform::OpenExisting("f", platform::Access::Read, false);
    EXPECT_TRUE(platform::DeleteFile("f"));
    // The delete took the name only; the open handle keeps the contents until it is closed.
    EXPECT_EQ(ReadAll(file), "kept");
    platform::CloseFile(file);
    EXPECT_EQ(memfs::OpenFiles(), 0u);
}

TEST_F(MemoryFs, FaultsFailTheChosenCallOrEveryCallOfAnOperation) {
    ASSERT_TRUE(memfs::Put("f", "abc"));
    memfs::FailCall(1, EACCES);
    EXPECT_EQ(platform::OpenExisting("f", platform::Access::Read, false), platform::kNoFile);
    EXPECT_EQ(errno, EACCES);
    // The call that was made to fail is counted too.
    EXPECT_EQ(memfs::CallsCounted(), 1u);

    // The second call from now: the open passes, the first read fails.
    memfs::FailCall(2, EIO);
    platform::FileHandle file = platform::OpenExisting("f", platform::Access::Read, false);
    char byte;
    EXPECT_EQ(platform::ReadHandle(file, &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
    // The failed read did not move the position, so reading goes on from the first byte.
    EXPECT_EQ(ReadAll(file), "abc");  // only that call
    // A failed close has closed the file all the same.
    memfs::FailEvery(memfs::Op::Close, EIO);
    EXPECT_FALSE(platform::CloseFile(file));
    // A caller must therefore not close the handle again after a false answer.
    EXPECT_EQ(memfs::OpenFiles(), 0u);

    memfs::FailEvery(memfs::Op::Write, ENOSPC);
    file = platform::CreateNew("g", false);
    EXPECT_FALSE(platform::WriteHandle(file, "x", 1));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(platform::WriteHandle(file, "x", 1));
    memfs::ClearFaults();
    // The same handle works once the faults are gone, and the single "x" at the end shows that
    // neither failed write stored anything.
    EXPECT_TRUE(platform::WriteHandle(file, "x", 1));
    EXPECT_TRUE(platform::CloseFile(file));
    EXPECT_EQ(memfs::Contents("g"), "x");
}

TEST_F(MemoryFs, Win32RulesIgnoreTheCaseOfNamesAndTakeBackslashes) {
    // Replaces the state SetUp made, since the host rules are chosen at a reset.
    memfs::Reset(memfs::HostRules::Win32);
    EXPECT_EQ(platform::PathSeparator(), '\\');
    EXPECT_FALSE(platform::LoneLfEndsLine());
    ASSERT_TRUE(memfs::MakeDirectory("Tags"));
    ASSERT_TRUE(memfs::Put("TAGS\\One.tag", "1"));
    ASSERT_TRUE(memfs::Put("tags\\two.TAG", "2"));
    ASSERT_TRUE(memfs::Put("tags\\x.sig", "3"));
    EXPECT_EQ(memfs::Contents("C:\\tags\\ONE.TAG"), "1");
    // The search ignores case in both directory and pattern, yet the names come back in the
    // spelling they were created with.
    EXPECT_EQ(test::FoundFiles("TAGS\\", "*.tag"),
              (std::vector<std::string>{"One.tag", "two.TAG"}));
    EXPECT_EQ(platform::CreateNew("TAGS\\ONE.TAG", false), platform::kNoFile);
    EXPECT_EQ(errno, EEXIST);
}

}  // namespace
}  // namespace tolma
