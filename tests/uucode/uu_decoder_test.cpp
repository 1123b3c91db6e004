// The D entry of the UU menu: quote stripping into the scratch file, the
// header search, the target directory, the overwrite question, the safe
// file names, and round trips of random files.
#include "uucode/uu_decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "files/file_ops.h"
#include "uu_fixture.h"
#include "uucode/uu_encoder.h"

namespace tolma {
namespace {

using test::UuRun;

// "Cat" in a block named X.ZIP, as lines.
const std::vector<std::string> kCatBlock = {"begin 644 X.ZIP", "#0V%T", "`", "end"};

// The last line gets its "\r\n" too, so the text ends on a complete line. The prefix goes in front
// of empty lines as well, as a mail program quotes them.
std::string Lines(const std::vector<std::string>& lines, const std::string& prefix = "") {
    std::string text;
    for (const std::string& line : lines) text += prefix + line + "\r\n";
    return text;
}

// The base part is complete before this constructor's body runs, so `dir` exists by the time out()
// is built from it.
struct DecodeRun : UuRun {
    DecodeRun() { std::filesystem::create_directory(out()); }
    std::string out() const { return dir / "out"; }
    void Message(const std::string& text) { test::WriteFile(state.MessageFileName.str(), text); }
    // D, the directory typed, then whatever else is given, then Esc.
    void Decode(const std::string& directory, const std::string& more = "") {
        // Typing just queues keys; nothing reads them until Menu() adds Esc and starts the menu.
        // The order here must therefore be the order of the prompts: menu key, directory with
        // Return, then the answer to the overwrite question.
        backend.Type("D");
        backend.Type(directory + "\r");
        backend.Type(more);
        Menu();
    }
    // Gives bare names, without the directory. The iterator promises no order, so the tests
    // compare against at most one expected name.
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// A full data line carries 45 bytes, so 44 to 46 and 89 to 91 lie around the ends of the first and
// second line, and 1 to 3 around the 3-byte group. 65543 is 1456 full lines and 23 bytes, which
// takes the decoder past 65536 bytes.
TEST(UuDecoder, RoundTripsRandomFilesOfManySizes) {
    for (std::size_t size : {0u, 1u, 2u, 3u, 44u, 45u, 46u, 89u, 90u, 91u, 1000u, 65543u}) {
        SCOPED_TRACE(size);
        DecodeRun run;
        std::filesystem::create_directory(run.dir / "src");
        // The size is also the seed, so a failing size gives the same bytes again on the next run.
        const std::string bytes = test::RandomBytes(size, static_cast<unsigned>(size));
        test::WriteFile(run.dir / "src/data.bin", bytes);
        // Text stands before the block and a signature is added behind it, so the decoder must
        // find both the start and the end of the block itself.
        run.Message("Dear reader,\r\nhere it comes.\r\n");
        EncodeFile(run.state, run.dir / "src/data.bin", run.state.MessageFileName);
        // The old content is read completely, as an argument, before WriteFile runs; that is why
        // the same file can be source and destination here.
        test::WriteFile(run.state.MessageFileName.str(),
                        test::ReadFile(run.state.MessageFileName.str()) + "-- \r\nsig\r\n");
        run.Decode(run.out());
        EXPECT_EQ(test::ReadFile(run.out() + "/data.bin"), bytes);
        EXPECT_FALSE(test::Exists(kScratchFile));
    }
}

TEST(UuDecoder, ScreenLinesOfADecode) {
    DecodeRun run;
    run.Message(Lines(kCatBlock));
    run.Decode(run.out());
    // Showing() goes back through the screens presented so far, so a row is still found after
    // later output has replaced it. It returns null when no screen matches, hence the assertion
    // before the first use.
    const Screen* wait = run.backend.Showing("Please wait");
    ASSERT_NE(wait, nullptr);
    // Row() starts at column 2, so skipping 23 characters lands on column 25. The text before the
    // dots is 39 characters long, which puts the first dot at column 64, the cell tested below.
    EXPECT_EQ(UuRun::Row(*wait, 19).substr(23), "Please wait, removing quote charachters...");
    // The low four bits of an attribute are the text colour, 15 being bright white. In 0x87 the
    // top bit is the blink bit and 7 is light grey on black.
    EXPECT_EQ(wait->At(25, 19).attr & 0x0F, 15);
    EXPECT_EQ(wait->At(64, 19).attr, 0x87);  // the dots blink
    ASSERT_EQ(run.backend.delays, std::vector<int>{1000});
    // The fixture stores the last presented screen at each pause. The assertion on `delays` has
    // shown that there was one, so index 0 exists.
    const Screen& done = run.backend.atDelay[0];
    EXPECT_EQ(UuRun::Row(done, 10), "              Decoding to " + run.out() + "/X.ZIP");
    // What is left after the closing line is the "end" line: 5 bytes of 31.
    EXPECT_EQ(UuRun::Row(done, 11), "              Bytes Remaining:       5 ( 16%)");
    EXPECT_EQ(UuRun::Row(done, 13), "              Done!");
    EXPECT_EQ(test::ReadFile(run.out() + "/X.ZIP"), "Cat");
}

TEST(UuDecoder, HeaderSearchIgnoresCaseAndProse) {
    DecodeRun run;
    // The first line has the word "begin" in mid-sentence and must be passed over; the upper-case
    // header after it must be accepted, with the file name taken as written.
    run.Message("Let's begin the day with a file.\r\nBEGIN 644 X.ZIP\r\n#0V%T\r\n`\r\nend\r\n");
    run.Decode(run.out());
    EXPECT_EQ(run.OutFiles(), std::vector<std::string>{"X.ZIP"});
    EXPECT_EQ(test::ReadFile(run.out() + "/X.ZIP"), "Cat");
}

TEST(UuDecoder, EmptyFileBlockWithACountZeroDataLineDecodes) {
    DecodeRun run;
    // The first grave accent is a data line with count 0, the second is the closing line. The
    // decoder has to take both and still reach "end" with nothing written.
    run.Message(Lines({"begin 644 E.BIN", "`", "`", "end"}));
    run.Decode(run.out());
    EXPECT_EQ(test::ReadFile(run.out() + "/E.BIN"), "");
}

TEST(UuDecoder, DirectoryWithOrWithoutTrailingSeparator) {
    for (const std::string suffix : {"", "/"}) {
        DecodeRun run;
        run.Message(Lines(kCatBlock));
        run.Decode(run.out() + suffix);
        // The screen must show a single separator before the name for both answers, so one is
        // added just when the typed directory lacks it.
        EXPECT_EQ(UuRun::Row(run.backend.atDelay.at(0), 10),
                  "              Decoding to " + run.out() + "/X.ZIP");
        EXPECT_EQ(test::ReadFile(run.out() + "/X.ZIP"), "Cat");
    }
}

// On POSIX an empty answer is the current directory, where the user works.
TEST(UuDecoder, EmptyDirectoryAnswerDecodesIntoTheCurrentDirectory) {
    DecodeRun run;
    // The process id keeps two test programs running in the same directory from using the same
    // file.
    const std::string name = "tolma-uu-empty-answer-" + std::to_string(::getpid()) + ".bin";
    const std::string target = std::filesystem::current_path().string() + "/" + name;
    run.Message(Lines({"begin 644 " + name, "#0V%T", "`", "end"}));
    run.Decode("");
    EXPECT_EQ(test::ReadFile(target), "Cat");
    // The target was made in the current directory and not in out(), so the test removes it by its
    // full path.
    std::filesystem::remove(target);
}

TEST(UuDecoder, AnswerNKeepsTheExistingFileAndYReplacesIt) {
    DecodeRun run;
    run.Message(Lines(kCatBlock));
    test::WriteFile(run.out() + "/X.ZIP", "keep me");
    // Alt-2 and Shift-F6 carry the scan codes of "y" and "Y": no answer.
    run.backend.Type("D");
    // Keys are queued singly here because Decode() takes plain characters alone. After the two
    // extended keys, "x" and Return are no answers either; the question stays open until N.
    run.backend.Type(run.out() + "\r");
    run.backend.Extended(121);
    run.backend.Extended(89);
    run.backend.Type("x\rN");
    run.Menu();
    EXPECT_EQ(test::ReadFile(run.out() + "/X.ZIP"), "keep me");
    EXPECT_FALSE(test::Exists(kScratchFile));
    const Screen* asked = run.backend.Showing("Overwrite?");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(UuRun::Row(*asked, 11),
              "              The file " + run.out() + "/X.ZIP Already exists!");
    EXPECT_EQ(UuRun::Row(*asked, 12), "              Overwrite? [Y/N]");
    EXPECT_TRUE(run.backend.delays.empty());

    // The same run goes on with the file still in place, so the question comes again. This time a
    // lower-case answer is given, which must count like the capital.
    run.Decode(run.out(), "y");
    EXPECT_EQ(test::ReadFile(run.out() + "/X.ZIP"), "Cat");
}

TEST(UuDecoder, ReadOnlyTargetIsAnErrorNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens a read-only file for writing";
    DecodeRun run;
    run.Message(Lines(kCatBlock));
    test::WriteFile(run.out() + "/X.ZIP", "keep me");
    ::chmod((run.out() + "/X.ZIP").c_str(), 0444);
    run.backend.Type("D");
    run.backend.Type(run.out() + "\r");
    // The error leaves the menu as an exception, so UuMenu is called directly and no Esc is
    // queued. The scratch file must be gone all the same, which the last check of this test
    // covers.
    EXPECT_THROW(UuMenu(run.state), RunTimeError);
    EXPECT_EQ(test::ReadFile(run.out() + "/X.ZIP"), "keep me");
    EXPECT_FALSE(test::Exists(kScratchFile));
}

TEST(UuDecoder, QuotedBlocksDecode) {
    for (const std::string prefix : {"> ", "> > ", " AB> ", ">> "}) {
        SCOPED_TRACE(prefix);
        DecodeRun run;
        // 500 bytes make 11 full lines and a last one of 5 bytes, so both long and short data
        // lines pass through the quote stripping.
        const std::string bytes = test::RandomBytes(500, 7);
        test::WriteFile(run.dir / "q.bin", bytes);
        test::WriteFile(run.dir / "plain.msg", "");
        EncodeFile(run.state, run.dir / "q.bin", run.dir / "plain.msg");
        // The block begins with the empty line the encoder puts before its header. Quoted, that
        // line consists of the prefix alone and must not disturb the header search.
        const std::vector<std::string> block =
            test::SplitLines(test::ReadFile(run.dir / "plain.msg"));
        run.Message("Someone wrote:\r\n" + Lines(block, prefix));
        run.Decode(run.out());
        EXPECT_EQ(test::ReadFile(run.out() + "/q.bin"), bytes);
    }
}

TEST(UuDecoder, StripQuotePrefixRule) {
    // A mark is "> " close to the start of the line, and stripping repeats while one is found
    // there. In "> a       > b" the first goes; the second then stands at position 9 of what is
    // left, too far in, and stays. A ">" without a blank after it is text.
    const std::pair<const char*, const char*> cases[] = {
        {"> text", "text"},
        {" AB> text", "text"},
        {"> > text", "text"},
        {">> text", "text"},
        {"> begin 644 X.ZIP", "begin 644 X.ZIP"},
        {"     > text", "     > text"},  // the "> " at position 6 is no quote mark
        {"plain text", "plain text"},
        {">no blank", ">no blank"},
        {"> ", ""},
        {"> a       > b", "a       > b"},
    };
    for (const auto& [line, stripped] : cases) EXPECT_EQ(StripQuotePrefix(line), stripped) << line;
}

TEST(UuDecoder, ScratchCopyIsOwnerOnlyAndStopsAfterTheBlock) {
    DecodeRun run;
    run.Message("> hello\r\n> begin 644 X.ZIP\r\n> #0V%T\r\n> `\r\n> end\r\n> after\r\nmore\r\n");
    StripQuotes(run.state);
    // Marks are gone up to and including the closing grave accent. The "end" line is still copied,
    // but with its mark on, and the two lines after it are left out.
    EXPECT_EQ(test::ReadFile(kScratchFile), "hello\r\nbegin 644 X.ZIP\r\n#0V%T\r\n`\r\n> end\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(kScratchFile, &st), 0);
    // The mask drops the file type and leaves the permission bits; 0600 is read and write for the
    // owner and nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UuDecoder, HeaderNamesNeverLeaveTheChosenDirectory) {
    struct Case {
        const char* header;
        const char* written;  // "" when the name is refused
    };
    // The name is what follows the last separator, and a backslash counts as one on POSIX too:
    // "..\x" becomes "x". What is left may then be empty, "." or "..", as with "a/..", and those
    // are refused.
    const Case cases[] = {
        {"begin 644 ../../x", "x"}, {"begin 644 /tmp/x/y", "y"}, {"begin 644 ..\\x", "x"},
        {"begin 644 a/..", ""},     {"begin 644 ..", ""},        {"begin 644 .", ""},
        {"begin 644 ", ""},         {"begin 644", ""},           {"begin 644 dir/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        DecodeRun run;
        run.Message(Lines({c.header, "#0V%T", "`", "end"}));
        run.Decode(run.out());
        if (*c.written) {
            EXPECT_EQ(run.OutFiles(), std::vector<std::string>{c.written});
            EXPECT_EQ(test::ReadFile(run.out() + "/" + c.written), "Cat");
        } else {
            EXPECT_TRUE(run.OutFiles().empty());
            ASSERT_EQ(run.backend.atDelay.size(), 1u);
            // The first 37 characters are 14 blanks and the fixed text up to the opening quote
            // mark; the name after it differs from case to case.
            EXPECT_EQ(UuRun::Row(run.backend.atDelay[0], 10).substr(0, 37),
                      "              Refused the file name \"");
        }
        // From out(), "../.." is the directory above the scratch directory and the next check
        // looks one level up, so both places a followed ".." could reach are covered.
        EXPECT_FALSE(test::Exists(run.out() + "/../../x"));
        EXPECT_FALSE(test::Exists(run.dir / "x"));
        EXPECT_FALSE(test::Exists(kScratchFile));
    }
    EXPECT_FALSE(test::Exists("/tmp/x/y"));
}

// A block may not write the program's own files (a TOLMA.TMP would be signed
// at the next start, a TOLMA.LCK would let a second copy run), the message
// itself, or a name whose control bytes make it differ from what the screen
// shows; each is refused with the refusal line and nothing is written.
TEST(UuDecoder, OwnFilesTheMessageAndControlBytesAreRefused) {
    // The mixed spellings require a comparison that ignores case. In the "evil.sh" entry seven
    // backspaces follow seven characters, so a terminal printing it raw would show just
    // "notes.txt".
    const char* const names[] = {
        "TOLMA.TMP",
        "tolma.lck",
        "Tolma.Asc",
        "___temp.$$$",
        "TOLMA.CFG",
        "error.log",
        "TOLMA042.TMP",
        ".tolma-MSG.TXT-a1b2c3",
        "evil.sh\b\b\b\b\b\b\bnotes.txt",
        "bell\a.txt",
        "tab\t.txt",
        "esc\x1b[2J.txt",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        DecodeRun run;
        const std::string message = Lines({std::string("begin 644 ") + name, "#0V%T", "`", "end"});
        run.Message(message);
        // Decodes into the directory that holds the message, not into out(), because the name
        // rules for the message and the program's files matter there.
        run.Decode(run.dir.path());
        ASSERT_EQ(run.backend.atDelay.size(), 1u);
        const std::string row = UuRun::Row(run.backend.atDelay[0], 10);
        EXPECT_EQ(row.substr(0, 37), "              Refused the file name \"");
        // The refused name is shown on the screen, but its control bytes must not reach the row as
        // they are.
        EXPECT_EQ(row.find_first_of("\b\a\t\x1b"), std::string::npos);
        EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()), message);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(run.dir.path()))
            files += entry.path().filename() != "out" ? 1 : 0;
        EXPECT_EQ(files, 1u);  // the message alone
    }
    // The message's own name, and a second name of it.
    for (bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "a second name of the message" : "the message's name");
        DecodeRun run;
        const std::string target = secondName ? "OTHER.TXT" : "MESSAGE.TXT";
        const std::string message = Lines({"begin 644 " + target, "#0V%T", "`", "end"});
        run.Message(message);
        if (secondName) {
            // A hard link is the same file under another name. Comparing names would let it
            // through, so the target has to be recognised by the file itself.
            ASSERT_EQ(::link(run.state.MessageFileName.str().c_str(), "OTHER.TXT"), 0);
        }
        // The queued "y" would agree to an overwrite question, so the message survives here
        // because the name is refused and not because an answer is missing.
        run.Decode(run.dir.path(), "y");
        ASSERT_EQ(run.backend.atDelay.size(), 1u);
        EXPECT_EQ(UuRun::Row(run.backend.atDelay[0], 10).substr(0, 37),
                  "              Refused the file name \"");
        EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()), message);
    }
}

// A link under the target's name is replaced itself after Y: what it points
// to is never written.
TEST(UuDecoder, ALinkUnderTheTargetsNameIsReplacedNotFollowed) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        DecodeRun run;
        if (!dangling) test::WriteFile(run.dir / "victim.txt", "keep me");
        // A relative link is resolved from the directory it lies in, so "../victim.txt" in out()
        // means victim.txt in the scratch directory.
        ASSERT_EQ(::symlink("../victim.txt", (run.out() + "/notes.txt").c_str()), 0);
        run.Message(Lines({"begin 644 notes.txt", "#0V%T", "`", "end"}));
        run.Decode(run.out(), "y");
        struct stat st {};
        // lstat looks at the name itself, where stat would follow a link. A regular file here
        // therefore proves that the link is gone.
        ASSERT_EQ(::lstat((run.out() + "/notes.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(test::ReadFile(run.out() + "/notes.txt"), "Cat");
        if (dangling)
            EXPECT_FALSE(test::Exists(run.dir / "victim.txt"));
        else
            EXPECT_EQ(test::ReadFile(run.dir / "victim.txt"), "keep me");
    }
}

TEST(UuDecoder, MessageWithoutBlockIsReported) {
    DecodeRun run;
    // Both lines are prose, the second with "begin" inside it, so the search runs to the end of
    // the message without a header.
    run.Message("Just words.\r\nNothing to begin with.\r\n");
    run.Decode(run.out());
    ASSERT_EQ(run.backend.atDelay.size(), 1u);
    EXPECT_EQ(UuRun::Row(run.backend.atDelay[0], 10),
              "              No UU block found in the message!");
    EXPECT_TRUE(run.OutFiles().empty());
    EXPECT_FALSE(test::Exists(kScratchFile));
}

TEST(UuDecoder, MissingMessageFileIsReportedAndNoScratchFileMade) {
    DecodeRun run;
    // The fixture sets the message's name but creates no file. No directory is queued, since the
    // report comes before that prompt.
    run.backend.Type("D");
    run.Menu();
    ASSERT_EQ(run.backend.atDelay.size(), 1u);
    EXPECT_EQ(run.backend.delays, std::vector<int>{1500});
    EXPECT_EQ(UuRun::Row(run.backend.atDelay[0], 19).substr(23), "Message file is empty!");
    EXPECT_FALSE(test::Exists(kScratchFile));
}

TEST(UuDecoder, ATargetThatCannotBeMadeIsReportedAndTheScratchFileGoes) {
    DecodeRun run;
    run.Message(Lines(kCatBlock));
    run.backend.Type("D");
    // The Return is part of the joined string, so it ends the typed path. The directory does not
    // exist, and the decoder must report that instead of creating it.
    run.backend.Type(run.dir / "no-such-dir\r");
    // Reported, and the menu comes back (Esc leaves it).
    run.Menu();
    EXPECT_NE(run.backend.Showing("Can't create"), nullptr);
    EXPECT_FALSE(test::Exists(kScratchFile));
}

TEST(UuDecoder, FileSizeOfCountsBytes) {
    test::ScratchDir dir;
    test::WriteFile(dir / "f", std::string(12345, 'x'));
    EXPECT_EQ(FileSizeOf(dir / "f"), 12345);
    test::WriteFile(dir / "e", "");
    EXPECT_EQ(FileSizeOf(dir / "e"), 0);
    // A missing file raises an error, so a size of 0 can be relied on to mean an empty file.
    EXPECT_THROW(FileSizeOf(dir / "missing"), RunTimeError);
}

}  // namespace
}  // namespace tolma
