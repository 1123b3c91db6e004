// File names of the UU menu on the host's character set: a typed name is
// code page 437 and reaches the host in its form; a header's name came from
// a file and is the host's already, so it is never converted again.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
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

bool Holds(const Screen& screen, std::string_view text) {
    for (int row = 1; row <= 25; ++row)
        if (screen.RowText(row).find(text) != std::string_view::npos) return true;
    return false;
}

// No file of this process grows past `bytes` while it lives, and a write
// past it fails (EFBIG) instead of ending the process: a disk that fills.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Every UU line that names a file shows the host's name as its characters
// on a UTF-8 host, and its bytes on any other: a header's name (the file
// that is there, the name refused) and the message file's name (where the
// block goes, the write that failed). The message is "mé.txt", the header
// names "fé.txt" or "dé/", all in UTF-8 as such a host wrote them.
TEST(UuNames, EveryLineThatNamesAFileShowsTheHostsCharacters) {
    const char* const kMessage = "m\xC3\xA9.txt";
    struct Case {
        const char* what;
        std::function<void(UuRun&)> run;
        std::vector<std::string> lines;  // on one screen, "@" where é stands
    };
    const Case cases[] = {
        {"the target is there",
         [](UuRun& run) {
             ::mkdir("out", 0700);
             test::WriteFile("out/f\xC3\xA9.txt", "keep me");
             test::WriteFile(run.state.MessageFileName.str(),
                             "begin 644 f\xC3\xA9.txt\r\n#0V%T\r\n`\r\nend\r\n");
             run.backend.Type("Dout\rN");
             run.Menu();
         },
         {"              The file out/f@.txt Already exists!"}},
        {"the header's name is refused",
         [](UuRun& run) {
             test::WriteFile(run.state.MessageFileName.str(),
                             "begin 644 d\xC3\xA9/\r\n#0V%T\r\n`\r\nend\r\n");
             run.backend.Type("D.\r");
             run.Menu();
         },
         {"              Refused the file name \"d@/\"!"}},
        {"the disk fills",
         [](UuRun& run) {
             test::WriteFile("big.bin", test::RandomBytes(20000, 5));
             run.backend.Type("Ebig.bin\r");
             FileSizeLimit limit(4096);
             run.Menu();
         },
         {"                    To: M@.TXT", "Error writing to file m@.txt"}},
    };
    const struct {
        HostText host;
        const char* e;  // the cells é shows as
    } hosts[] = {{HostText::Utf8, "\x82"}, {HostText::Bytes, "\xC3\xA9"}};
    for (const auto& host : hosts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (host.host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            UuRun run;
            run.console.SetHostText(host.host);
            run.state.MessageFileName = kMessage;
            c.run(run);
            std::vector<std::string> lines = c.lines;
            for (std::string& line : lines) line.replace(line.find('@'), 1, host.e);
            const Screen* shown = run.backend.Showing(lines[0]);
            if (shown == nullptr) {
                ADD_FAILURE() << "never shown: " << lines[0];
                continue;
            }
            for (const std::string& line : lines) EXPECT_TRUE(Holds(*shown, line)) << line;
        }
    }
}

}  // namespace
}  // namespace tolma
