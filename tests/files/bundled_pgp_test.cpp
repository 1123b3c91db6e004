/*
 * Checks how the directory holding pgp is chosen, in two stages tested apart.
 * BundledPgpDirectories turns a few strings into an ordered list of candidates, so its table needs
 * no such directories on disk and can include Win32 paths. FirstPgpDirectory then looks at the
 * disk, so its test builds small pgp scripts in a scratch directory and points PATH at them. The
 * last test takes the real answer for the place the test program itself runs from.
 */
#include "files/bundled_pgp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using Directories = std::vector<std::string>;

// The relative path is resolved against the program's directory: /src/t/build/ with
// ../libexec/tolma gives /src/t/libexec/tolma/, and at a root the .. has nowhere to go, so / gives
// /libexec/tolma/. The checkout's tools/pgp2/ follows only when the program lies inside the build
// tree, matched by whole path components: /tmp/b2/ is not inside /tmp/b.
TEST(BundledPgp, PlacesTriedForTheCopy) {
    const struct {
        const char* name;
        BundledPgpFacts facts;
        Directories directories;
    } cases[] = {
        {"an installed copy: the private directory beside bin",
         {"/usr/bin/", "../libexec/tolma", "/build/t/build", "/build/t", '/'},
         {"/usr/libexec/tolma/"}},
        {"a program in the checkout's build/: then the checkout's shim",
         {"/src/t/build/", "../libexec/tolma", "/src/t/build", "/src/t", '/'},
         {"/src/t/libexec/tolma/", "/src/t/tools/pgp2/"}},
        {"a build tree elsewhere, a program deep inside it",
         {"/tmp/b/tests/config/", "../libexec/tolma", "/tmp/b", "/src/t", '/'},
         {"/tmp/b/tests/libexec/tolma/", "/src/t/tools/pgp2/"}},
        {"a copy taken out of its build tree is no checkout's",
         {"/home/u/bin/", "../libexec/tolma", "/src/t/build", "/src/t", '/'},
         {"/home/u/libexec/tolma/"}},
        {"a directory that only begins like the build tree",
         {"/tmp/b2/", "../libexec/tolma", "/tmp/b", "/src/t", '/'},
         {"/tmp/libexec/tolma/"}},
        {"a build that names no trees",
         {"/tmp/b/", "../libexec/tolma", "", "", '/'},
         {"/tmp/libexec/tolma/"}},
        {"a program in the root directory",
         {"/", "../libexec/tolma", "", "", '/'},
         {"/libexec/tolma/"}},
        {"a drive's root", {"C:\\", "../libexec/tolma", "", "", '\\'}, {"C:\\libexec\\tolma\\"}},
        {"Win32 separators",
         {"C:\\TOLMA\\BIN\\", "../libexec/tolma", "", "", '\\'},
         {"C:\\TOLMA\\libexec\\tolma\\"}},
        {"no program directory known", {"", "../libexec/tolma", "/b", "/s", '/'}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so a wrong order or an extra candidate fails too.
        EXPECT_EQ(BundledPgpDirectories(c.facts), c.directories);
    }
}

// Only the separator passed in counts: with '/', a lone backslash is an ordinary name.
TEST(BundledPgp, NoDirectoryIsEmptyOrTheSeparatorAlone) {
    EXPECT_TRUE(NamesNoPgpDirectory("", '/'));
    EXPECT_TRUE(NamesNoPgpDirectory("/", '/'));
    EXPECT_TRUE(NamesNoPgpDirectory("\\", '\\'));
    EXPECT_FALSE(NamesNoPgpDirectory("\\", '/'));
    EXPECT_FALSE(NamesNoPgpDirectory("//", '/'));
    EXPECT_FALSE(NamesNoPgpDirectory("/opt/pgp/", '/'));
    EXPECT_FALSE(NamesNoPgpDirectory("./", '/'));
}

// Sets PATH for one test and puts the old one back.
class PathSetting {
  public:
    explicit PathSetting(const std::string& path) {
        // The value is copied at once, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("PATH")) old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    // Nested settings unwind in reverse order, each restoring the value it found.
    ~PathSetting() { ::setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};

// The mode is set by chmod, so the umask has no say in whether the script may run.
void MakeProgram(const std::string& name, unsigned mode) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    test::WriteFile(name, "#!/bin/sh\n");
    ::chmod(name.c_str(), mode);
}

TEST(BundledPgp, TheFirstPlaceHoldingPgpWinsThenPath) {
    test::ScratchDir dir;
    const std::string empty = dir / "empty/", shim = dir / "shim/", onPath = dir / "on-path/";
    std::filesystem::create_directory(empty);
    MakeProgram(shim + "pgp", 0755);
    MakeProgram(onPath + "pgp", 0755);
    MakeProgram(dir / "not-runnable/pgp", 0644);
    MakeProgram(dir / "pgp", 0755);  // in the current directory only
    {
        PathSetting path(onPath);
        // The empty directory comes first but holds no pgp, so it is passed over.
        EXPECT_EQ(FirstPgpDirectory({empty, shim}), shim);
        // Neither place holds one: the pgp PATH leads to.
        EXPECT_EQ(FirstPgpDirectory({empty}), onPath);
    }
    {
        // A relative entry of PATH is named from the current directory.
        PathSetting path("on-path");
        EXPECT_EQ(FirstPgpDirectory({}), dir / "on-path/");
    }
    {
        // No pgp that may run on PATH, and the current directory's is no
        // PATH's: there is none.
        PathSetting path(dir / "not-runnable");
        EXPECT_EQ(FirstPgpDirectory({empty}), "");
        // The leading colon makes an empty PATH entry, which by POSIX custom means the current
        // directory. A runnable pgp lies there, yet the answer must stay empty.
        PathSetting emptyEntry(":" + empty);
        EXPECT_EQ(FirstPgpDirectory({empty}), "");
    }
}

// The libexec directory beside the program is tried before the shim, so a pgp placed there in the
// build tree would change this answer.
TEST(BundledPgp, ATestProgramInTheBuildTreeUsesTheCheckoutsShim) {
    EXPECT_EQ(DefaultPgpDirectory(HostText::Bytes),
              std::string(TOLMA_TEST_SOURCE_DIR) + "/tools/pgp2/");
}

}  // namespace
}  // namespace tolma
