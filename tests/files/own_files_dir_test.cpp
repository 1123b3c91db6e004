/*
 * Checks where the program keeps its own files and how that directory comes to exist.
 * ChooseOwnFilesPlace decides from a set of facts alone, so a table can cover foreign paths and
 * users. MakeOwnFilesDir then acts on the chosen place, and its besideProgram flag tells it
 * whether there is anything to create. The last test gathers the facts of the running test program
 * instead of making them up.
 */
#include "files/own_files_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace tolma {
namespace {

struct PlaceCase {
    const char* name;
    // In order: the program's directory, whether it is the user's, whether it is an installed
    // tree, TOLMA_HOME, the XDG directory, the home directory and the separator. Rows that leave
    // out the separator rely on its default.
    OwnFilesFacts facts;
    std::string directory;
    bool besideProgram;
};

// The order of choice is TOLMA_HOME, the program's directory if it is the user's and not an
// installed tree, an absolute XDG directory, ~/.config, and last the program's directory again.
// TOLMA_HOME is taken as it stands, so /srv/t gives /srv/t/, while an XDG directory gets tolma/
// added: /home/u/cfg gives /home/u/cfg/tolma/.
TEST(OwnFilesDir, ChosenFromTheCopyAndTheEnvironment) {
    const std::string prog = "/home/u/tolma/";
    const PlaceCase cases[] = {
        {"a copy the user owns and may write keeps them beside itself",
         {prog, true, false, "", "/x", "/home/u"},
         prog,
         true},
        {"a copy in someone else's directory uses the XDG directory",
         {"/usr/bin/", false, false, "", "/home/u/cfg", "/home/u"},
         "/home/u/cfg/tolma/",
         false},
        {"an XDG directory given with its separator",
         {"/usr/bin/", false, false, "", "/home/u/cfg/", "/home/u"},
         "/home/u/cfg/tolma/",
         false},
        {"no XDG directory: ~/.config/tolma/",
         {"/usr/bin/", false, false, "", "", "/home/u"},
         "/home/u/.config/tolma/",
         false},
        {"a relative XDG directory is ignored",
         {"/usr/bin/", false, false, "", "cfg", "/home/u"},
         "/home/u/.config/tolma/",
         false},
        {"an installed tree counts as installed even when the user owns it (root)",
         {"/usr/bin/", true, true, "", "", "/root"},
         "/root/.config/tolma/",
         false},
        {"TOLMA_HOME wins for an installed copy",
         {"/usr/bin/", false, true, "/srv/t", "/home/u/cfg", "/home/u"},
         "/srv/t/",
         false},
        {"TOLMA_HOME wins for a portable copy too",
         {prog, true, false, "/srv/t/", "", "/home/u"},
         "/srv/t/",
         false},
        {"no home at all: the program's directory",
         {"/usr/bin/", false, false, "", "", ""},
         "/usr/bin/",
         true},
        {"Win32 separators",
         {"C:\\TOLMA\\", false, false, "", "D:\\CFG", "C:\\U", '\\'},
         "D:\\CFG\\tolma\\",
         false},
        {"Win32: a relative XDG directory is ignored",
         {"C:\\TOLMA\\", false, false, "", "CFG", "C:\\U", '\\'},
         "C:\\U\\.config\\tolma\\",
         false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        OwnFilesPlace place = ChooseOwnFilesPlace(c.facts);
        EXPECT_EQ(place.directory, c.directory);
        EXPECT_EQ(place.besideProgram, c.besideProgram);
    }
}

TEST(OwnFilesDir, MadeWithEveryMissingStepPrivate) {
    test::ScratchDir dir;
    const std::string base = dir.path() + "/home";
    ASSERT_TRUE(MakeOwnFilesDir({base + "/.config/tolma/", false}));
    // Even the home directory is missing at first, so three levels are made, and each must be
    // 0700, not just the last.
    for (const std::string& step : {base, base + "/.config", base + "/.config/tolma"}) {
        SCOPED_TRACE(step);
        struct stat st {};
        ASSERT_EQ(::stat(step.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    // There already: nothing changes, and the answer is still yes.
    std::filesystem::permissions(base, std::filesystem::perms(0755));
    // The base was loosened to 0755 just before; a second call must not tighten a directory that
    // already exists.
    EXPECT_TRUE(MakeOwnFilesDir({base + "/.config/tolma/", false}));
    struct stat st {};
    ASSERT_EQ(::stat(base.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(OwnFilesDir, TheProgramsOwnDirectoryIsNeverMade) {
    test::ScratchDir dir;
    // With besideProgram set the call answers yes without touching the disk, even though the
    // directory is absent.
    EXPECT_TRUE(MakeOwnFilesDir({dir.path() + "/not-there/", true}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/not-there"));
    // A place under a plain file cannot be made, and says so.
    std::FILE* f = std::fopen((dir.path() + "/file").c_str(), "w");
    std::fclose(f);
    // A plain file stands where a parent directory is needed, so the failure comes back as false.
    EXPECT_FALSE(MakeOwnFilesDir({dir.path() + "/file/tolma/", false}));
}

TEST(OwnFilesDir, TheBuildTreeIsAPortableCopy) {
    // The test program runs from the build tree, which the user owns.
    unsetenv("TOLMA_HOME");
    // TOLMA_HOME had to go first: it wins over a portable copy too, and would turn besideProgram
    // false below. It stays unset for the rest of the process.
    OwnFilesFacts facts = OwnFilesFactsOfThisCopy();
    EXPECT_TRUE(facts.programDirIsUsers);
    EXPECT_FALSE(facts.installedTree);
    EXPECT_TRUE(OwnFilesPlaceOfThisCopy().besideProgram);
}

}  // namespace
}  // namespace tolma
