// Blocks written here decode with sharutils' uudecode, and blocks that
// sharutils' uuencode writes decode here, both to the same bytes. The tools
// are part of the test set-up: a missing one fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "uu_fixture.h"
#include "uucode/uu_encoder.h"

namespace tolma {
namespace {

using test::RunTool;
using test::UuRun;

// Puts a CR before each LF. The input must have bare LF ends, as text already in CR LF would come
// out as CR CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A full data line carries 45 bytes, so 44, 45 and 46 lie on both sides of one line, and 91 makes
// two full lines and one of a single byte. Size 0 gives a block without data.
const std::size_t kSizes[] = {0, 1, 2, 3, 44, 45, 46, 91, 1000, 100003};

TEST(SharutilsInterop, BlocksWrittenHereDecodeWithUudecode) {
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        UuRun run;
        const std::string bytes = test::RandomBytes(size, static_cast<unsigned>(size + 1));
        test::WriteFile(run.dir / "data.bin", bytes);
        test::WriteFile(run.state.MessageFileName.str(), "Here is the file.\r\n");
        EncodeFile(run.state, run.dir / "data.bin", run.state.MessageFileName);
        ASSERT_EQ(
            RunTool({"uudecode", "-o", run.dir / "decoded.bin", run.state.MessageFileName.str()}),
            0);
        EXPECT_EQ(test::ReadFile(run.dir / "decoded.bin"), bytes);
    }
}

TEST(SharutilsInterop, BlocksFromUuencodeDecodeHere) {
    for (std::size_t size : kSizes) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (crlf ? " CR LF" : " LF"));
            UuRun run;
            const std::string bytes = test::RandomBytes(size, static_cast<unsigned>(size + 2));
            test::WriteFile(run.dir / "data.bin", bytes);
            // The second argument is only the name uuencode puts in the header. Finding the result
            // as out/carried.bin therefore shows that the name came from the block and not from
            // data.bin.
            ASSERT_EQ(RunTool({"uuencode", run.dir / "data.bin", "carried.bin"}, run.dir / "block"),
                      0);
            std::string block = test::ReadFile(run.dir / "block");
            if (crlf) block = WithCrLf(block);
            // The lines around the block keep their bare LF, so the CR LF runs decode a message
            // with mixed line ends.
            test::WriteFile(run.state.MessageFileName.str(), "Hello,\n\n" + block + "Bye\n");
            std::filesystem::create_directory(run.dir / "out");
            run.backend.Type("D");
            run.backend.Type(run.dir / "out" + "\r");
            run.Menu();
            EXPECT_EQ(test::ReadFile(run.dir / "out/carried.bin"), bytes);
        }
    }
}

}  // namespace
}  // namespace tolma
