#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "base/run_time_error.h"
#include "platform/host.h"
#include "support/listing.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ReadFile;
using test::WriteFile;

std::vector<std::string> Lines(const std::string& bytes, std::size_t limit = 255) {
    WriteFile("t.txt", bytes);
    TextReader reader("t.txt");
    std::vector<std::string> lines;
    while (!reader.AtEof()) lines.push_back(reader.ReadLine(limit).str());
    return lines;
}

TEST(TextReader, LineRules) {
    test::ScratchDir dir;
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines("a\r\nb\r\n"), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\rb"), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\nb\n"), (L{"a", "b"}));  // Unix files on this host
    EXPECT_EQ(Lines("a\r\n\r\nb"), (L{"a", "", "b"}));
    EXPECT_EQ(Lines("a\r\nb\x1a"
                    "c\r\n"),
              (L{"a", "b"}));  // 1Ah ends the file
    EXPECT_EQ(Lines(""), L{});
    EXPECT_EQ(Lines(std::string(300, 'x') + "\r\ny"), (L{std::string(255, 'x'), "y"}));
    EXPECT_EQ(Lines("abcdef\r\n", 3), (L{"abc"}));
}

TEST(TextReader, PastTheEndGivesEmptyLinesAndAMissingFileIsARunTimeError) {
    test::ScratchDir dir;
    WriteFile("t.txt", "only");
    TextReader reader("t.txt");
    EXPECT_EQ(reader.ReadLine().view(), "only");
    EXPECT_TRUE(reader.AtEof());
    EXPECT_EQ(reader.ReadLine().view(), "");
    try {
        TextReader missing("missing.txt");
        FAIL() << "no error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number, 2);
    }
}

// Appending starts at the run of 1Ah bytes that ends the file; text after an
// inner 1Ah is real text and is never cut.
TEST(AppendPosition, FirstEofMarkOfTheTrailingRun) {
    test::ScratchDir dir;
    const struct {
        std::string bytes;
        std::uint64_t position;
    } cases[] = {
        {"", 0},
        {"hello", 5},
        {"hello\x1a\x1a", 5},
        {"\x1a\x1a", 0},
        {"\x1a" + std::string(200, 'x'), 201},
        {"See you\x1a at noon. Important details follow.", 43},
        {"end\x1a\x1a of text\x1a", 13},
        {"text" + std::string(300, '\x1a'), 4},  // a run longer than one look back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        WriteFile("a", c.bytes);
        EXPECT_EQ(AppendPosition("a"), c.position);
    }
}

TEST(Appending, SafelyAndInPlaceFollowTheEofRule) {
    test::ScratchDir dir;
    WriteFile("m", "Hello\r\n\x1a\x1a");
    AppendToFileSafely("m", "tail");
    EXPECT_EQ(ReadFile("m"), "Hello\r\ntail");
    WriteFile("m", "See you\x1a at noon.");
    AppendToFileSafely("m", "tail");
    EXPECT_EQ(ReadFile("m"), "See you\x1a at noon.tail");
    WriteFile("t", "one\r\n\x1a\x1a\x1a\x1a\x1a\x1a\x1a");
    AppendToFileInPlace("t", "two\r\n");
    EXPECT_EQ(ReadFile("t"), "one\r\ntwo\r\n");
    AppendToFileInPlace("t", "x");
    EXPECT_EQ(ReadFile("t"), "one\r\ntwo\r\nx");
}

TEST(RewriteFile, AFailureLeavesTheOldContentAndNoTemporary) {
    test::ScratchDir dir;
    WriteFile("m", "old");
    ::chmod("m", 0640);
    EXPECT_THROW(RewriteFile("m",
                             [](OutputFile& out) {
                                 out.Write("partial");
                                 ThrowIoError(ENOSPC, IoDirection::Write);
                             }),
                 RunTimeError);
    EXPECT_EQ(ReadFile("m"), "old");
    RewriteFile("m", [](OutputFile& out) { out.Write("new"); });
    EXPECT_EQ(ReadFile("m"), "new");
    struct stat st {};
    ::stat("m", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(test::FoundFiles("", ".tolma-*").size(), 0u);
}

// A one-step replace would go through on a file no one may write; the
// program leaves such a file alone, whoever runs it.
TEST(RewriteFile, AReadOnlyTargetIsAccessDeniedAndKept) {
    test::ScratchDir dir;
    WriteFile("ro", "old\r\n");
    ::chmod("ro", 0444);
    const std::function<void()> writes[] = {
        [] { RewriteFile("ro", [](OutputFile& out) { out.Write("new"); }); },
        [] { AppendToFileSafely("ro", "tail"); },
        [] { AppendToFileInPlace("ro", "tail"); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "the read-only file was written";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number, 5);
        }
        EXPECT_EQ(ReadFile("ro"), "old\r\n");
    }
    EXPECT_EQ(test::FoundFiles("", ".tolma-*").size(), 0u);
}

TEST(OutputFile, OwnerOnlyFilesAreMode0600) {
    test::ScratchDir dir;
    OutputFile out("TOLMA.TMP", /*ownerOnly=*/true);
    out.Write("secret");
    out.Close();
    struct stat st {};
    ::stat("TOLMA.TMP", &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Bytes made in place (the UU work's lines) reach the file whole and in
// order, mixed with plain writes, wherever in a 64 KB block of the file the
// writing starts: the buffer is sent a block at a time and the rest kept.
TEST(OutputFile, BytesMadeInPlaceArriveWholeWhereverTheFileStarts) {
    test::ScratchDir dir;
    for (std::uint64_t start : {0ull, 1ull, 65535ull - 255, 65535ull, 65536ull + 7}) {
        SCOPED_TRACE(start);
        File file = File::Create("out");
        OutputFile out(std::move(file));
        out.Starts(start);
        std::string expected;
        for (int line = 0; line < 5000; ++line) {
            const std::size_t size =
                static_cast<std::size_t>(line * 37 % (OutputFile::kRoomMost + 1));
            if (line % 97 == 0) {
                const std::string plain(static_cast<std::size_t>(line % 300), 'w');
                out.Write(plain);
                expected += plain;
            }
            char* room = out.Room(size);
            for (std::size_t i = 0; i < size; ++i)
                room[i] = static_cast<char>('a' + (line + i) % 26);
            expected.append(room, size);
            out.Commit(size);
        }
        out.Close();
        EXPECT_EQ(ReadFile("out"), expected);
    }
}

}  // namespace
}  // namespace tolma
