#include "app/start_up_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "files/file.h"
#include "platform/host.h"
#include "support/listing.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

// A scratch file made as the program makes them beside `target`, holding
// `bytes`; answers its name.
std::string ScratchBeside(const std::string& target, const std::string& bytes) {
    PathText name;
    platform::FileHandle handle = platform::CreateUniqueBeside(target, name);
    EXPECT_NE(handle, platform::kNoFile);
    EXPECT_TRUE(platform::WriteHandle(handle, bytes.data(), bytes.size()));
    platform::CloseFile(handle);
    return name.str();
}

std::optional<std::string> ReadIfThere(const std::string& name) {
    if (!test::Exists(name)) return std::nullopt;
    return test::ReadFile(name);
}

// What a start finds a run left beside the message, and what it makes of it.
struct ScratchCase {
    const char* name;
    std::optional<std::string> message;  // before; nullopt: missing
    std::string scratch;
    std::optional<std::string> messageAfter;
    std::optional<std::string> kept;  // TOLMA001.TMP afterwards
    bool told;                        // a screen waited for Enter
};

TEST(RecoverWorkFile, ScratchFilesBesideTheMessageAreRestoredKeptOrDropped) {
    const ScratchCase cases[] = {
        {"empty", std::string("text\r\n"), "", std::string("text\r\n"), std::nullopt, false},
        {"same as the message", std::string("text\r\n"), "text\r\n", std::string("text\r\n"),
         std::nullopt, false},
        {"message missing", std::nullopt, "original\r\n", std::string("original\r\n"), std::nullopt,
         true},
        {"message the empty line", std::string("\r\n"), "original\r\n", std::string("original\r\n"),
         std::nullopt, true},
        {"message with other text", std::string("stripped\r\n"), "original\r\n",
         std::string("stripped\r\n"), std::string("original\r\n"), true},
    };
    for (const ScratchCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        if (c.message) test::WriteFile("MSG.TXT", *c.message);
        const std::string scratch = ScratchBeside("MSG.TXT", c.scratch);
        // Another message's scratch file in the same directory is not ours.
        const std::string other = ScratchBeside("MSG.TXT.OLD", "another message\r\n");
        test::TestRun run;
        run.state.MessageFileName = "MSG.TXT";
        run.backend.Type("\r");
        EXPECT_EQ(RecoverWorkFile(run.state), c.told);
        EXPECT_EQ(ReadIfThere("MSG.TXT"), c.messageAfter);
        EXPECT_EQ(ReadIfThere("TOLMA001.TMP"), c.kept);
        EXPECT_FALSE(test::Exists(scratch));
        EXPECT_EQ(ReadIfThere(other), "another message\r\n");
        EXPECT_EQ(run.backend.KeysLeft(), c.told ? 0u : 1u);
    }
}

// A run killed while the start-up decryption's PGP worked: TOLMA.TMP holds
// the quote-stripped copy, the message as it came lies beside the message,
// and the message's name is free. The message as it came takes its name;
// the stripped copy is kept aside.
TEST(RecoverWorkFile, TheMessageAsItCameWinsOverTheStrippedWorkFile) {
    test::ScratchDir dir;
    ScratchBeside("MSG.TXT", "> -----BEGIN PGP MESSAGE-----\r\n");
    test::WriteFile("TOLMA.TMP", "-----BEGIN PGP MESSAGE-----\r\n");
    ::chmod("TOLMA.TMP", 0600);
    test::TestRun run;
    run.state.MessageFileName = "MSG.TXT";
    run.backend.Type("\r\r");
    RecoverWorkFile(run.state, MessageRecordName("MSG.TXT"));
    EXPECT_EQ(test::ReadFile("MSG.TXT"), "> -----BEGIN PGP MESSAGE-----\r\n");
    EXPECT_EQ(test::ReadFile("TOLMA001.TMP"), "-----BEGIN PGP MESSAGE-----\r\n");
    EXPECT_FALSE(test::Exists("TOLMA.TMP"));
    EXPECT_TRUE(test::ScratchFiles("MSG.TXT").empty());
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
}

// TOLMA.TMP is put back only as the message the lock file's record names:
// a killed run's text never becomes another message.
TEST(RecoverWorkFile, TheWorkFileIsPutBackOnlyAsItsOwnMessage) {
    struct Case {
        const char* name;
        std::string owner;  // what the lock file recorded; "own": this message
        std::string message;
        bool putBack;
        const char* named;  // shown on the screen
    } cases[] = {
        {"its own, message empty", "own", "\r\n", true, "MSG.TXT"},
        {"its own, message with text", "own", "new\r\n", false, "TOLMA001.TMP"},
        {"another message's", "/home/u/A.TXT", "\r\n", false, "/home/u/A.TXT"},
        {"no record", "", "\r\n", false, "TOLMA001.TMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        test::WriteFile("MSG.TXT", c.message);
        test::WriteFile("TOLMA.TMP", "killed run's text\r\n");
        ::chmod("TOLMA.TMP", 0600);
        test::TestRun run;
        run.state.MessageFileName = "MSG.TXT";
        run.backend.keepShown = true;
        run.backend.Type("\r");
        EXPECT_TRUE(
            RecoverWorkFile(run.state, c.owner == "own" ? MessageRecordName("MSG.TXT") : c.owner));
        EXPECT_EQ(test::ReadFile("MSG.TXT"), c.putBack ? "killed run's text\r\n" : c.message);
        EXPECT_EQ(ReadIfThere("TOLMA001.TMP"),
                  c.putBack ? std::nullopt : std::optional<std::string>("killed run's text\r\n"));
        EXPECT_FALSE(test::Exists("TOLMA.TMP"));
        EXPECT_NE(run.backend.shown.find(c.named), std::string::npos) << run.backend.shown;
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
    }
}

// Under a work or scratch file's name, anything but a private file of the
// user's (a link, a FIFO, a file others may read or write, another user's
// file) is left as it is, never read, and named on the screen; the message
// stays as it was, even the empty one a leftover would be put back into.
TEST(RecoverWorkFile, WhatIsNoPrivateFileOfTheUsersIsLeftAloneUnreadAndNamed) {
    enum Kind { LinkToPrivateFile, Fifo, ReadableByOthers, WritableByGroup, AnotherUsers };
    const std::string scratchName = ".tolma-MSG.TXT-AAAAAA";
    for (const std::string& name : {std::string("TOLMA.TMP"), scratchName}) {
        for (Kind kind :
             {LinkToPrivateFile, Fifo, ReadableByOthers, WritableByGroup, AnotherUsers}) {
            SCOPED_TRACE(name + " kind " + std::to_string(kind));
            if (kind == AnotherUsers && ::geteuid() != 0) {
                // Only the superuser can give a file to another user.
                continue;
            }
            test::ScratchDir dir;
            test::WriteFile("MSG.TXT", "\r\n");
            test::WriteFile("PRIVATE.TXT", "the user's private file\r\n");
            ::chmod("PRIVATE.TXT", 0600);
            const char* planted = "planted text\r\n";
            switch (kind) {
                case LinkToPrivateFile:
                    ASSERT_EQ(::symlink("PRIVATE.TXT", name.c_str()), 0);
                    break;
                case Fifo:
                    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
                    break;
                case ReadableByOthers:
                case WritableByGroup:
                case AnotherUsers:
                    test::WriteFile(name, planted);
                    ::chmod(name.c_str(), kind == ReadableByOthers  ? 0644
                                          : kind == WritableByGroup ? 0660
                                                                    : 0600);
                    if (kind == AnotherUsers) {
                        ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
                    }
                    break;
            }
            test::TestRun run;
            run.state.MessageFileName = "MSG.TXT";
            run.backend.keepShown = true;
            run.backend.Type("\r");
            EXPECT_FALSE(RecoverWorkFile(run.state, MessageRecordName("MSG.TXT")));
            EXPECT_EQ(test::ReadFile("MSG.TXT"), "\r\n");
            EXPECT_NE(platform::KindOf(name), platform::EntryKind::Missing);
            if (kind != LinkToPrivateFile && kind != Fifo) {
                EXPECT_EQ(test::ReadFile(name), planted);
            }
            EXPECT_EQ(test::ReadFile("PRIVATE.TXT"), "the user's private file\r\n");
            EXPECT_FALSE(test::Exists("TOLMA001.TMP"));
            EXPECT_NE(run.backend.shown.find(name + " as it is, unread"), std::string::npos)
                << run.backend.shown;
            EXPECT_EQ(run.backend.KeysLeft(), 0u);
        }
    }
}

}  // namespace
}  // namespace tolma
