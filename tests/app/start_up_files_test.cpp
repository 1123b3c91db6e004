#include "app/start_up_files.h"

#include <gtest/gtest.h>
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
        RecoverWorkFile(run.state);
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
    test::TestRun run;
    run.state.MessageFileName = "MSG.TXT";
    run.backend.Type("\r\r");
    RecoverWorkFile(run.state);
    EXPECT_EQ(test::ReadFile("MSG.TXT"), "> -----BEGIN PGP MESSAGE-----\r\n");
    EXPECT_EQ(test::ReadFile("TOLMA001.TMP"), "-----BEGIN PGP MESSAGE-----\r\n");
    EXPECT_FALSE(test::Exists("TOLMA.TMP"));
    EXPECT_TRUE(test::ScratchFiles("MSG.TXT").empty());
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
}

// Whatever holds a scratch name but a file of ours (a link someone left)
// goes itself, never what it points to.
TEST(RecoverWorkFile, ALinkUnderAScratchNameIsRemovedNotFollowed) {
    test::ScratchDir dir;
    test::WriteFile("MSG.TXT", "text\r\n");
    test::WriteFile("ELSEWHERE.TXT", "someone's file\r\n");
    const std::string scratch = ScratchBeside("MSG.TXT", "");
    ASSERT_EQ(::unlink(scratch.c_str()), 0);
    ASSERT_EQ(::symlink("ELSEWHERE.TXT", scratch.c_str()), 0);
    test::TestRun run;
    run.state.MessageFileName = "MSG.TXT";
    RecoverWorkFile(run.state);
    EXPECT_EQ(platform::KindOf(scratch), platform::EntryKind::Missing);
    EXPECT_EQ(test::ReadFile("ELSEWHERE.TXT"), "someone's file\r\n");
    EXPECT_EQ(test::ReadFile("MSG.TXT"), "text\r\n");
}

}  // namespace
}  // namespace tolma
