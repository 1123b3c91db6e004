// The internal viewer and the UU menu end to end on the real program: real
// escape sequences scroll a 100-line message, and a file carried into the
// message by E comes back out by D with the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// `dir` must stay declared before `config`: members are initialised in that order, and the path in
// `config` is built from `dir`.
struct Workspace {
    ScratchDir dir;
    std::string config = dir / "TOLMA.CFG";

    Workspace() { test::WriteConfigFile(config, test::QuietConfig()); }
    PtyOptions Run() const {
        PtyOptions options;
        // The message is named relative to the working directory set on the next line. The
        // configuration path is joined to /C as one argument, with no space between.
        options.argv = {TolmaBinary(), "msg.txt", "/C" + config};
        options.workingDirectory = dir.path();
        return options;
    }
};

// Expects the session to be at the main menu or on its way back to it. A failed ASSERT returns
// from this helper only, so the checks after the call in a test still run.
void LeaveMainMenu(PtySession& session) {
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys(keys::kEsc);
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 0);
}

// A UTF-8 message on a UTF-8 terminal reads as its characters; CJK shows
// as the two-cell placeholder.
TEST(ViewerEndToEnd, Utf8MessageShowsItsCharactersOnAUtf8Terminal) {
    Workspace work;
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" of the word would become part of it.
    WriteFile(work.dir / "msg.txt",
              "Gr\xC3\xBC\xC3\x9F"
              "e aus M\xC3\xBCnchen\r\n"
              "\xCE\xB1\xCF\x80 \xE6\x9D\xB1\xE4\xBA\xAC!\r\n");
    PtyOptions options = work.Run();
    options.environment.push_back({"LC_ALL", "C.UTF-8"});
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys("l");
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 1 - 2")) << session.ScreenText();
    // Widths count screen cells, not bytes: these 17 characters take 20 bytes in the file. On the
    // next row each CJK character fills two cells, so 2 + 1 + 4 + 1 makes 8.
    EXPECT_EQ(session.Text(1, 2, 17), "Gr\u00fc\u00dfe aus M\u00fcnchen");
    EXPECT_EQ(session.Text(1, 3, 8), "\u03b1\u03c0 \u2590\u258c\u2590\u258c!");
    session.SendKeys(keys::kEsc);
    LeaveMainMenu(session);
}

TEST(ViewerEndToEnd, ScrollsAHundredLineMessageWithRealKeys) {
    Workspace work;
    std::string message;
    for (int i = 1; i <= 100; ++i)
        message += (i == 50 ? "> Line " : "Line ") + std::to_string(i) + "\r\n";
    WriteFile(work.dir / "msg.txt", message);
    PtySession session(work.Run());
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys("l");
    // Row 1 holds the title and row 25 the file line, which leaves rows 2 to 24 for 23 lines of
    // text.
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 1 - 23")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 1, 6), " TOLMA");
    EXPECT_EQ(session.Text(65, 1, 15), "Viewing Message");
    EXPECT_EQ(session.Text(1, 25, 39), " Message File: MSG.TXT, 100 Lines      ");
    EXPECT_EQ(session.CellForeground(2, 1), 15);
    EXPECT_EQ(session.CellBackground(2, 1), 1);
    EXPECT_EQ(session.Text(1, 2, 7), "Line 1 ");
    EXPECT_FALSE(session.CursorVisible());

    session.SendKeys(keys::kPgDn);
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 24 - 46")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 8), "Line 24 ");
    EXPECT_EQ(session.Text(1, 24, 8), "Line 46 ");
    // End puts the last line in the bottom text row, so the top one is 100 - 23 + 1 = 78. PgUp
    // from there gives 78 - 23 = 55.
    session.SendKeys(keys::kEnd);
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 78 - 100")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 8), "Line 78 ");
    EXPECT_EQ(session.Text(1, 24, 9), "Line 100 ");
    session.SendKeys(keys::kPgUp);
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 55 - 77")) << session.ScreenText();
    session.SendKeys(keys::kUp);
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 54 - 76")) << session.ScreenText();
    session.SendKeys(keys::kHome);
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 1 - 23")) << session.ScreenText();
    for (int i = 0; i < 40; ++i) session.SendKeys(keys::kDown);
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 41 - 63")) << session.ScreenText();
    // The quoted line 50, in screen row 11, is white; the others light grey.
    EXPECT_EQ(session.Text(1, 11, 10), "> Line 50 ");
    EXPECT_EQ(session.CellForeground(1, 11), 15);
    EXPECT_EQ(session.CellForeground(1, 10), 7);

    session.SendKeys(keys::kEsc);
    LeaveMainMenu(session);
    EXPECT_EQ(ReadFile(work.dir / "msg.txt"), message);
}

TEST(UuEndToEnd, EncodedFileDecodesToTheSameBytes) {
    Workspace work;
    WriteFile(work.dir / "msg.txt", "Here is the file.\r\n");
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. UU coding
    // works on groups of three bytes, and 50000 = 3 * 16666 + 2 makes the last group a partial
    // one.
    std::mt19937 generator(11);
    std::string bytes(50000, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    WriteFile(work.dir / "data.bin", bytes);
    // Decoding to a directory of its own keeps the result apart from data.bin, which still lies in
    // the working directory.
    std::filesystem::create_directory(work.dir / "out");

    PtySession session(work.Run());
    ASSERT_TRUE(session.WaitForText("UU Encode/Decode")) << session.ScreenText();
    session.SendKeys("u");
    ASSERT_TRUE(session.WaitForText("UU Encoding/Decoding Menu:")) << session.ScreenText();
    session.SendKeys("e");
    ASSERT_TRUE(session.WaitForText("Enter Filename:")) << session.ScreenText();
    session.SendKeys("data.bin\r");
    // Watches the file rather than the screen: the closing "end" line shows that the whole encoded
    // block has been written. The prompt is awaited after that, before the next key is sent.
    ASSERT_TRUE(session.WaitUntil([&] {
        return ReadFile(work.dir / "msg.txt").find("\r\nend\r\n") != std::string::npos;
    })) << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Selection:")) << session.ScreenText();

    session.SendKeys("d");
    ASSERT_TRUE(session.WaitForText("Enter Path To Decode File To:")) << session.ScreenText();
    session.SendKeys(work.dir / "out" + "\r");
    ASSERT_TRUE(session.WaitForText("Done!")) << session.ScreenText();
    // The path was typed without a closing slash, so the program has to add one before the file
    // name.
    EXPECT_NE(session.ScreenText().find("Decoding to " + work.dir.path() + "/out/data.bin"),
              std::string::npos)
        << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("UU Encoding/Decoding Menu:")) << session.ScreenText();
    session.SendKeys(keys::kEsc);
    LeaveMainMenu(session);

    EXPECT_EQ(ReadFile(work.dir / "out/data.bin"), bytes);
    EXPECT_FALSE(test::Exists(work.dir / "___TEMP.$$$"));
    const std::string message = ReadFile(work.dir / "msg.txt");
    EXPECT_EQ(message.substr(0, 37), "Here is the file.\r\n\r\nbegin 644 data.b");
}

}  // namespace
}  // namespace tolma::e2e
