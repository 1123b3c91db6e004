// The UU work's block reader must split lines exactly as the program's text
// reader does, wherever the block boundaries fall; the block writer must
// pass every byte on in order.
#include "uucode/block_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

// One more line is read after the end, so the two readers are also compared there, and an empty
// file still gives an entry.
std::vector<std::string> LinesByTextReader(const std::string& name) {
    std::vector<std::string> lines;
    TextReader reader(name);
    while (!reader.AtEof()) lines.push_back(reader.ReadLine().str());
    lines.push_back(reader.ReadLine().str());  // past the end: empty
    return lines;
}

// Each line is copied into its own string before the next read, whatever the source does with its
// block.
std::vector<std::string> LinesByLineSource(const std::string& name, std::size_t blockSize) {
    std::vector<std::string> lines;
    LineSource source(name, blockSize);
    while (!source.AtEof()) lines.push_back(std::string(source.ReadLine()));
    lines.push_back(std::string(source.ReadLine()));
    return lines;
}

// What is right is defined by the text reader and not spelled out here. A block of one byte parts
// every CR from its LF, and 65536 holds any of the inputs whole. The lines of 254, 255 and 256
// characters lie on both sides of 255.
TEST(LineSource, SplitsLinesAsTheTextReaderDoes) {
    const std::string longLine(300, 'x');
    const std::string inputs[] = {
        "",
        "a",
        "a\r\nb\r\n",
        "a\rb\r",
        "a\nb\n",
        "a\n\rb",
        "\r\r\n\n\r\n",
        "x\x1Ay\r\nmore\r\n",
        "\x1A",
        "abc\r\n\x1A\r\nmore",
        longLine + "\r\nb\r\n" + longLine,
        std::string(254, 'y') + "\r\n" + std::string(255, 'z') + "\r\n" + std::string(256, 'w'),
        "begin 644 X.ZIP\r\n#0V%T\r\n`\r\nend\r\n",
    };
    test::ScratchDir dir;
    for (const std::string& input : inputs) {
        test::WriteFile(dir / "text", input);
        const std::vector<std::string> expected = LinesByTextReader(dir / "text");
        for (std::size_t block : {1u, 2u, 3u, 5u, 64u, 65536u}) {
            SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes, block " +
                         std::to_string(block));
            EXPECT_EQ(LinesByLineSource(dir / "text", block), expected);
        }
    }
}

TEST(BlockWriter, PassesEveryByteOnInOrder) {
    test::ScratchDir dir;
    std::string expected;
    {
        OutputFile file(dir / "out");
        // Pieces run from 0 to 12 characters, so with their CR LF they range from well under the
        // block of 8 to 14 bytes, more than one block.
        BlockWriter out(file, 8);
        for (int i = 0; i < 50; ++i) {
            std::string piece(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
            out.WriteLine(piece);
            expected += piece + "\r\n";
        }
        // Bytes still waiting in the block reach the file only through this call, so it comes
        // before Close.
        out.Flush();
        file.Close();
    }
    EXPECT_EQ(test::ReadFile(dir / "out"), expected);
}

}  // namespace
}  // namespace tolma
