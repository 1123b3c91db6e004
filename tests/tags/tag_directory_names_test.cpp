// The tagline directory of the record is code page 437: the pickers search
// the directory the host names by its form, and open what they list there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "tags/tagline_dialog.h"

namespace tolma {
namespace {

TEST(TagDirectoryNames, ThePickersListAndOpenTheDirectoryOfTheHostsForm) {
    const struct {
        HostText host;
        std::string onDisk;  // "tü" as the host names it
        std::string more;    // the rest of the directory's name
    } cases[] = {
        {HostText::Utf8, "t\xC3\xBC", ""},
        // A path past 40 characters: the signature opened is the one listed.
        {HostText::Utf8, "t\xC3\xBC", std::string(30, 'x')},
        // Today's bytes.
        {HostText::Bytes, "t\x81", ""},
    };
    for (auto c : cases) {
        c.onDisk += c.more;
        SCOPED_TRACE(c.onDisk);
        test::ScratchDir dir;
        test::TestRun run;
        run.console.SetHostText(c.host);
        ::mkdir(c.onDisk.c_str(), 0700);
        test::WriteFile(c.onDisk + "/ONE.TAG", "Purr.\r\n");
        test::WriteFile(c.onDisk + "/B.SIG", "Bee\r\n");
        test::WriteFile("MSG.TXT", "Hello\r\n");
        test::WriteFile("FIRST.TAG", "Meow.\r\n");
        test::WriteFile("FIRST.SIG", "Ay\r\n");
        run.state.MessageFileName = "MSG.TXT";
        run.state.config = test::NothingSetRecord();
        run.state.config.DefaultTagFile = "FIRST.TAG";
        run.state.config.SignatureFile = "FIRST.SIG";
        run.state.config.TagPath = dir / ("t\x81" + c.more + "/");
        // C and A take the listed tagfile, S and 0 the listed signature,
        // Y appends both.
        run.backend.Type("CAS0Y");
        TaglineDialog(run.state);
        EXPECT_EQ(run.state.tags.CurrentTagFile, dir / c.onDisk + "/ONE.TAG");
        EXPECT_EQ(test::ReadFile("MSG.TXT"), "Hello\r\nBee\r\n\r\n... Purr.\r\n");
    }
}

}  // namespace
}  // namespace tolma
