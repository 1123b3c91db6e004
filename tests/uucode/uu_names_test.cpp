// File names of the UU menu on the host's character set: a typed name is
// code page 437 and reaches the host in its form; a header's name came from
// a file and is the host's already, so it is never converted again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "uu_fixture.h"
#include "uucode/uu_encoder.h"

namespace tolma {
namespace {

using test::UuRun;

TEST(UuNames, ATypedNameIsOpenedAndPutInTheHeaderInTheHostsForm) {
    const struct {
        HostText host;
        const char* onDisk;  // the file there is
        const char* header;  // the header's name
        const char* shown;   // the cells after "Encoding: "
    } cases[] = {
        {HostText::Utf8, "gr\xC3\xBCn.bin", "gr\xC3\xBCn.bin", "GR\x81N.BIN"},
        // Today's bytes: a field on such a host takes no code above 126.
        {HostText::Bytes, "grn.bin", "grn.bin", "GRN.BIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        UuRun run;
        run.console.SetHostText(c.host);
        test::WriteFile(c.onDisk, "Cat");
        test::WriteFile(run.state.MessageFileName.str(), "");
        run.backend.Type("E");
        run.backend.Type("gr\x81n.bin\r");  // "grün.bin" in code page 437
        run.Menu();
        EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()),
                  std::string("\r\nbegin 644 ") + c.header + "\r\n#0V%T\r\n`\r\nend\r\n");
        // The screen shows the host's name as its characters.
        EncodeFile(run.state, c.onDisk, run.state.MessageFileName);
        EXPECT_EQ(UuRun::Row(run.console.screen(), 10),
                  std::string("              Encoding: ") + c.shown);
    }
}

TEST(UuNames, ATypedDirectoryIsTheHostsFormAndTheHeadersNameIsKeptAsItIs) {
    const struct {
        HostText host;
        const char* directory;  // where the file lands
        const char* shown;      // the cells after "Decoding to "
    } cases[] = {
        {HostText::Utf8, "out\xC3\xBC", "out\x81/f\x82.txt"},
        {HostText::Bytes, "out", "out/f\xC3\xA9.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        UuRun run;
        run.console.SetHostText(c.host);
        ::mkdir(c.directory, 0700);
        // "fé.txt" as a UTF-8 host wrote it into the header.
        test::WriteFile(run.state.MessageFileName.str(),
                        "begin 644 f\xC3\xA9.txt\r\n#0V%T\r\n`\r\nend\r\n");
        run.backend.Type("D");
        run.backend.Type("out\x81\r");  // "outü" in code page 437
        run.Menu();
        EXPECT_EQ(test::ReadFile(std::string(c.directory) + "/f\xC3\xA9.txt"), "Cat");
        EXPECT_NE(run.backend.Showing(std::string("Decoding to ") + c.shown), nullptr);
    }
}

}  // namespace
}  // namespace tolma
