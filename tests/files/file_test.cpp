#include "files/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/run_time_error.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ReadFile;
using test::WriteFile;

enum class Entry { Fifo, Directory, LinkToFile, DanglingLink };

void Make(Entry entry, const std::string& name) {
    switch (entry) {
        case Entry::Fifo:
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            break;
        case Entry::Directory:
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            break;
        case Entry::LinkToFile:
            ASSERT_EQ(::symlink("PRIVATE", name.c_str()), 0);
            break;
        case Entry::DanglingLink:
            ASSERT_EQ(::symlink("NOWHERE", name.c_str()), 0);
            break;
    }
}

// Opening never waits on a FIFO and takes only a regular file; a work file's
// name is never followed through a link, the message's is.
TEST(File, OpensOnlyWhatItMay) {
    const struct {
        Entry entry;
        const char* name;
        bool opens;
    } cases[] = {
        {Entry::Fifo, "MSG.TXT", false},           {Entry::Directory, "MSG.TXT", false},
        {Entry::LinkToFile, "MSG.TXT", true},      {Entry::LinkToFile, "TOLMA.TMP", false},
        {Entry::LinkToFile, "___TEMP.$$$", false}, {Entry::Fifo, "TOLMA.ASC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.entry)));
        test::ScratchDir dir;
        WriteFile("PRIVATE", "private\r\n");
        Make(c.entry, c.name);
        EXPECT_EQ(File::TryOpen(c.name).IsOpen(), c.opens);
        if (!c.opens) {
            try {
                File::Open(c.name);
                ADD_FAILURE() << "opened";
            } catch (const RunTimeError& error) {
                EXPECT_EQ(error.number, 5);
            }
        }
    }
}

// A created file is always a new one: whatever held the name goes (a link
// itself, never what it points to), and nothing is written through it.
TEST(File, CreateNeverWritesThroughWhatHeldTheName) {
    for (Entry entry : {Entry::Fifo, Entry::LinkToFile, Entry::DanglingLink}) {
        SCOPED_TRACE(static_cast<int>(entry));
        test::ScratchDir dir;
        WriteFile("PRIVATE", "private\r\n");
        Make(entry, "___TEMP.$$$");
        File file = File::Create("___TEMP.$$$", /*ownerOnly=*/true);
        file.Write("new");
        file.Close();
        EXPECT_EQ(ReadFile("___TEMP.$$$"), "new");
        EXPECT_EQ(ReadFile("PRIVATE"), "private\r\n");
        EXPECT_FALSE(test::Exists("NOWHERE"));
        struct stat st {};
        ASSERT_EQ(::lstat("___TEMP.$$$", &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // A name that must be free is refused when anything holds it.
    test::ScratchDir dir;
    Make(Entry::DanglingLink, "MSG.TXT");
    EXPECT_THROW(File::CreateExclusive("MSG.TXT"), RunTimeError);
    EXPECT_FALSE(test::Exists("NOWHERE"));
}

}  // namespace
}  // namespace tolma
