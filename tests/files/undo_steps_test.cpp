// What the file layer makes is put right by the one path's undo step alone:
// each test calls it (RunUndoSteps) with the owner's destructor still out of
// the way, as a build without exceptions leaves it when it jumps to the
// entry, checks the files, and then lets the destructor run: it must find
// its work done and change nothing more.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "base/undo_list.h"
#include "files/directory_lock.h"
#include "files/file.h"
#include "files/kept_copy.h"
#include "files/text_file.h"
#include "platform/host.h"
#include "support/listing.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ReadFile;
using test::WriteFile;

std::vector<std::string> AllFiles() {
    std::vector<std::string> names = test::FoundFiles("", "*");
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UndoSteps, CloseOpenFilesAndGiveUpTheLock) {
    test::ScratchDir dir;
    WriteFile("a", "x");
    std::optional<File> file(File::Open("a"));
    // A file moved keeps its step: the step reaches it where it now is.
    std::optional<File> moved(std::move(*file));
    const platform::FileHandle handle = moved->handle();
    std::optional<DirectoryLock> lock(DirectoryLock::Take(0, [](int) {}));
    ASSERT_EQ(lock->state(), DirectoryLock::State::Held);
    ASSERT_TRUE(test::Exists("TOLMA.LCK"));

    RunUndoSteps();
    EXPECT_FALSE(moved->IsOpen());
    EXPECT_EQ(::fcntl(handle, F_GETFD), -1);
    EXPECT_FALSE(test::Exists("TOLMA.LCK"));
    // Another copy may work here now.
    EXPECT_EQ(DirectoryLock::Take(0, [](int) {}).state(), DirectoryLock::State::Held);
    EXPECT_EQ(UndoStepCount(), 0u);

    WriteFile("other", "y");
    File reopened = File::Open("other");  // may be given the same number
    lock.reset();
    moved.reset();
    file.reset();
    EXPECT_NE(::fcntl(reopened.handle(), F_GETFD), -1);
    EXPECT_FALSE(test::Exists("TOLMA.LCK"));
}

TEST(UndoSteps, RemoveTheScratchFileOfARewrite) {
    test::ScratchDir dir;
    WriteFile("m", "old");
    std::vector<std::string> atUndo;
    // The step runs while the new version is half written; the rewrite
    // then finds its scratch file gone and fails.
    EXPECT_THROW(RewriteFile("m",
                             [&](OutputFile& out) {
                                 out.Write("new text");
                                 out.Flush();
                                 RunUndoSteps();
                                 atUndo = AllFiles();
                             }),
                 RunTimeError);
    EXPECT_EQ(atUndo, std::vector<std::string>{"m"});
    EXPECT_EQ(ReadFile("m"), "old");
    EXPECT_EQ(AllFiles(), std::vector<std::string>{"m"});
}

TEST(UndoSteps, CutAnAppendInPlaceBackToWhatWasThere) {
    test::ScratchDir dir;
    WriteFile("t", "one\r\n\x1a\x1a");
    std::string atUndo;
    AppendToFileInPlace("t", [&](OutputFile& out) {
        out.Write("two\r\nthree\r\n");
        out.Flush();
        RunUndoSteps();
        atUndo = ReadFile("t");
    });
    EXPECT_EQ(atUndo, "one\r\n\x1a\x1a");
}

TEST(UndoSteps, PutTheKeptOriginalBack) {
    test::ScratchDir dir;
    WriteFile("MSG.TXT", "as it came\r\n");
    std::optional<KeptCopy> kept(std::in_place, "MSG.TXT");
    const std::string copy = kept->name();
    WriteFile("MSG.TXT", "a rewrite that must not survive\r\n");

    RunUndoSteps();
    EXPECT_EQ(ReadFile("MSG.TXT"), "as it came\r\n");
    EXPECT_EQ(AllFiles(), std::vector<std::string>{"MSG.TXT"});
    EXPECT_EQ(UndoStepCount(), 0u);

    // The destructor finds the copy gone and puts nothing back again.
    WriteFile("MSG.TXT", "written after the put back\r\n");
    kept.reset();
    EXPECT_EQ(ReadFile("MSG.TXT"), "written after the put back\r\n");
    EXPECT_FALSE(test::Exists(copy));
}

}  // namespace
}  // namespace tolma
