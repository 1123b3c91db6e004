/*
 * Pins down the results of the file helpers and of the string functions that go with them. The
 * file tests use relative names, so each one sets up its scratch directory before it writes
 * anything. For renaming, the edition passed in decides whether an occupied name is refused or
 * copied over. The string functions work with text of limited capacity, where what does not fit is
 * cut off, so several cases sit right at the limit.
 */
#include "files/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/text_ops.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;

// A directory must be ruled out explicitly, since POSIX lets one be opened read-only.
TEST(FileExists, AnswersWhetherAFileCanBeOpenedForReading) {
    test::ScratchDir dir;
    WriteFile("a.txt", "x");
    WriteFile("ro.txt", "x");
    ::chmod("ro.txt", 0444);
    ::mkdir("sub", 0755);
    EXPECT_TRUE(FileExists("a.txt"));
    EXPECT_TRUE(FileExists("ro.txt"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("sub"));
    EXPECT_FALSE(FileExists("missing"));
}

TEST(EraseFile, IgnoresAMissingFile) {
    test::ScratchDir dir;
    EXPECT_FALSE(EraseFile("missing"));
    WriteFile("a", "x");
    EXPECT_TRUE(EraseFile("a"));
    EXPECT_FALSE(Exists("a"));
}

// The result is 0 for success and 1 both for an occupied target and for a missing source; after a
// refusal both files keep their content.
TEST(RenameFile, DosEditionNeverReplacesAnExistingFile) {
    test::ScratchDir dir;
    WriteFile("old", "OLD");
    WriteFile("new", "NEW");
    EXPECT_EQ(RenameFile(Edition::Dos, "old", "new"), 1);
    EXPECT_EQ(ReadFile("old"), "OLD");
    EXPECT_EQ(ReadFile("new"), "NEW");
    EXPECT_EQ(RenameFile(Edition::Dos, "old", "free"), 0);
    EXPECT_FALSE(Exists("old"));
    EXPECT_EQ(ReadFile("free"), "OLD");
    EXPECT_EQ(RenameFile(Edition::Dos, "missing", "other"), 1);
}

TEST(RenameFile, Win32EditionCopiesOverAndTheMoveDeletesTheOld) {
    test::ScratchDir dir;
    // At 150000 bytes, a copy made in blocks of up to 64 KiB needs at least three rounds, so a
    // lost or short block shows.
    std::string big(150000, 'q');
    WriteFile("old", big);
    WriteFile("new", "NEW");
    EXPECT_EQ(RenameFile(Edition::Win32, "old", "new"), 0);
    EXPECT_EQ(ReadFile("new"), big);
    // RenameFile only copies here, so the old name survives a success; MoveFile is what removes
    // it. A missing source gives 1, a target that cannot be created gives 2.
    EXPECT_TRUE(Exists("old"));
    EXPECT_EQ(RenameFile(Edition::Win32, "missing", "x"), 1);
    EXPECT_EQ(RenameFile(Edition::Win32, "old", "nodir/x"), 2);
    MoveFile(Edition::Win32, "old", "moved");
    EXPECT_FALSE(Exists("old"));
    EXPECT_EQ(ReadFile("moved"), big);
}

// Only ASCII letters change case, and TwoDigits pads but never cuts: 100 keeps its three digits.
TEST(StringUtilities, UpperCaseTwoDigitsReplaceFirst) {
    EXPECT_EQ(UpperCase("abc-xyz\x81\xe9").view(), "ABC-XYZ\x81\xe9");
    EXPECT_EQ(TwoDigits(0).view(), "00");
    EXPECT_EQ(TwoDigits(9).view(), "09");
    EXPECT_EQ(TwoDigits(10).view(), "10");
    EXPECT_EQ(TwoDigits(100).view(), "100");
    EXPECT_EQ(ReplaceFirst("ab", "X", "cabab").view(), "cXab");
    EXPECT_EQ(ReplaceFirst("", "X", "abc").view(), "abc");
    EXPECT_EQ(ReplaceFirst("zz", "X", "abc").view(), "abc");
    std::string long254(254, 'a');
    // 254 letters and a lone @ fill all 255 characters. Only half of @F is there, and the length
    // stays 255.
    EXPECT_EQ(ReplaceFirst("@F", "12345", long254 + "@").size(), 255u);
    // Found only at position 255: unchanged.
    std::string at255(254, 'a');
    at255 += "b";
    EXPECT_EQ(ReplaceFirst("b", "X", at255).view(), at255);
    // Two characters plus a replacement of 300 would make 302, which is cut to 255.
    EXPECT_EQ(ReplaceFirst("@F", std::string(300, 'm'), "x @F").size(), 255u);
}

TEST(PathUtilities, ProgramDirAndDirTestNameWithEitherSeparator) {
    EXPECT_EQ(ProgramDir("C:\\A\\B\\TOLMA.EXE", '\\').view(), "C:\\A\\B\\");
    EXPECT_EQ(ProgramDir("TOLMA.EXE", '\\').view(), "");
    EXPECT_EQ(ProgramDir("/usr/local/bin/tolma", '/').view(), "/usr/local/bin/");
    EXPECT_EQ(DirTestName("C:\\PGP\\\\", '\\'), "C:\\PGP\\.");
    EXPECT_EQ(DirTestName("C:\\PGP", '\\'), "C:\\PGP\\.");
    // An empty name becomes the root's test name, which agrees with DirExists("") being true
    // below.
    EXPECT_EQ(DirTestName("", '\\'), "\\.");
    EXPECT_EQ(DirTestName("/tmp//", '/'), "/tmp/.");
}

TEST(DirExists, TrueForDirectoriesOnly) {
    test::ScratchDir dir;
    ::mkdir("pgp", 0755);
    WriteFile("plain", "x");
    EXPECT_TRUE(DirExists("pgp"));
    EXPECT_TRUE(DirExists("pgp//"));
    EXPECT_TRUE(DirExists(dir.path() + "/pgp/"));
    EXPECT_FALSE(DirExists("plain"));
    EXPECT_FALSE(DirExists("missing"));
    EXPECT_TRUE(DirExists(""));  // the root directory
}

TEST(Text, CutsAtItsCapacity) {
    Text<4> kludge("BOTHER");
    EXPECT_EQ(kludge.view(), "BOTH");
    Str79 name(std::string(100, 'n'));
    EXPECT_EQ(name.size(), 79u);
    Text<3> t("ab");
    EXPECT_TRUE(t.Append('c'));
    EXPECT_FALSE(t.Append('d'));
    // The text is full with "abc", so inserting at the front pushes the c off the end.
    t.Insert(0, "x");
    EXPECT_EQ(t.view(), "xab");
    t.Erase(1, 1);
    EXPECT_EQ(t.view(), "xb");
}

}  // namespace
}  // namespace tolma
