// Every line the program writes into the message ends as the message's own
// lines do: LF when its first line ends in a lone LF, CR LF otherwise. Each
// writer is checked byte for byte on both kinds of message.
#include "files/line_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/kludge_lines.h"
#include "pgp/detect_encrypted.h"
#include "pgp/key_ops.h"
#include "pgp/message_ops.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "tags/signature.h"
#include "tags/tagline_dialog.h"
#include "uucode/uu_encoder.h"

namespace tolma {
namespace {

using test::ChildRun;
using test::ReadFile;
using test::WriteFile;

TEST(LineEnd, TheFirstLineDecides) {
    const struct {
        const char* bytes;
        LineEnd end;
    } cases[] = {
        {"Hello\n", LineEnd::Lf},
        {"Hello\nsecond\r\n", LineEnd::Lf},
        {"Hello\r\n", LineEnd::CrLf},
        {"Hello\rx", LineEnd::CrLf},
        {"\n", LineEnd::Lf},
        {"\r\nsecond\n", LineEnd::CrLf},
        {"", LineEnd::Undecided},
        {"one unfinished line", LineEnd::Undecided},
        {"text\x1A\n", LineEnd::Undecided},  // nothing after the end mark counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FirstLineEnd(c.bytes), c.end);
    }
    test::ScratchDir dir;
    WriteFile("LONG", std::string(10000, 'x') + "\nmore\r\n");
    EXPECT_EQ(FileFirstLineEnd("LONG"), LineEnd::Lf);
    EXPECT_EQ(FileFirstLineEnd("MISSING"), LineEnd::Undecided);
}

// A message that came without a line end is decided the first time it has
// one: a mail reader's empty message gets its lines from the editor.
TEST(LineEnd, AMessageWithoutALineEndIsDecidedWhenItHasOne) {
    test::ScratchDir dir;
    test::TestRun run;
    run.state.MessageFileName = "MSG.TXT";
    WriteFile("MSG.TXT", "");
    EXPECT_EQ(run.state.MessageNewline(), "\r\n");
    WriteFile("MSG.TXT",
              "Gr\xC3\xBC\xC3\x9F"
              "e\n");
    EXPECT_EQ(run.state.MessageNewline(), "\n");
    WriteFile("MSG.TXT", "now CR LF\r\n");
    EXPECT_EQ(run.state.MessageNewline(), "\n");  // kept for the rest of the run
}

std::string WithLineEnd(std::string text, std::string_view end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

ChildResult PgpWrites(const char* file, const char* bytes) {
    WriteFile(file, bytes);
    return {true, 0, 0};
}

struct Writer {
    const char* name;
    const char* message;  // the message before, in LF form
    std::function<void(test::TestRun&)> run;
    const char* after;  // the message after, in LF form
};

TEST(LineEnd, EveryWriterUsesTheMessagesOwnLineEnd) {
    const Writer writers[] = {
        {"signature", "Hello\n",
         [](test::TestRun& t) {
             // A signature file with CR LF lines still gives the message's.
             WriteFile("MY.SIG", "-- \r\nSent @D@\r\n");
             t.state.config.DefaultTagFile = "NONE";
             t.state.config.SignatureFile = "MY.SIG";
             AppendSignature(t.state);
         },
         "Hello\n-- \nSent 01/05/1998\n"},
        {"tagline", "Hello\n",
         [](test::TestRun& t) {
             WriteFile("ONE.TAG", "Only saying\r\n");
             t.state.config.DefaultTagFile = "ONE.TAG";
             t.state.config.SignatureFile = "NONE";
             t.state.config.TagPath = "NONE";
             t.state.config.SpellChecker = "NONE";
             t.backend.Type("Y");
             TaglineDialog(t.state);
         },
         "Hello\n\n... Only saying\n"},
        {"decrypted text, quoted", "-----BEGIN PGP MESSAGE-----\nxx\n-----END PGP MESSAGE-----\n",
         [](test::TestRun& t) {
             t.backend.onRun = [](const ChildRun&) {
                 return PgpWrites("MSG.TXT", "Secret\r\n\r\n> old\r\n");
             };
             DecryptMessage(t.state);
         },
         " > Secret\n\n> old\n"},
        {"start-up check without quote prefixes",
         "Bob wrote:\n JD> -----BEGIN PGP MESSAGE-----\n JD> -----END PGP MESSAGE-----\n",
         [](test::TestRun& t) {
             t.state.config.AutoDetect = true;
             t.backend.onRun = [](const ChildRun&) {
                 // What PGP is given is the message's lines, stripped.
                 WriteFile("SEEN", ReadFile("TOLMA.TMP"));
                 return PgpWrites("MSG.TXT", "Secret\r\n");
             };
             t.backend.Type("Y");
             DetectEncrypted(t.state);
             WriteFile("MSG.TXT", ReadFile("SEEN") + "=" + ReadFile("MSG.TXT"));
         },
         "Bob wrote:\n-----BEGIN PGP MESSAGE-----\n-----END PGP MESSAGE-----\n=Bob wrote:\n > "
         "Secret\n"},
        {"public key", "Hello\n",
         [](test::TestRun& t) {
             t.backend.onRun = [](const ChildRun&) {
                 return PgpWrites("TOLMA.ASC",
                                  "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\n\r\nmQ\r\n");
             };
             AppendPublicKey(t.state);
         },
         "Hello\n\n-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQ\n"},
        {"UU block", "Hello\n",
         [](test::TestRun& t) {
             WriteFile("DATA.BIN", "abc");
             EncodeFile(t.state, "DATA.BIN", t.state.MessageFileName);
         },
         "Hello\n\nbegin 644 DATA.BIN\n#86)C\n`\nend\n"},
        {"PID line", "Hello\n", [](test::TestRun& t) { InsertPidLine(t.state); },
         "\x01TAG: TOLMA v1.20\nHello\n"},
        {"tear line", "Hello\n", [](test::TestRun& t) { AppendTearLine(t.state); },
         "Hello\n-!- TOLMA v1.20 "},
    };
    for (const Writer& w : writers) {
        for (std::string_view end : {"\n", "\r\n"}) {
            SCOPED_TRACE(std::string(w.name) + (end == "\n" ? " (LF)" : " (CR LF)"));
            test::ScratchDir dir;
            test::TestRun t;
            t.state.MessageFileName = "MSG.TXT";
            t.state.config.UserName = "JOHN DOE";
            t.state.config.PgpPath = "/opt/pgp/";
            WriteFile("MSG.TXT", WithLineEnd(w.message, end));
            // As at start-up: the line end is taken before anything rewrites
            // the message.
            t.state.MessageNewline();
            w.run(t);
            EXPECT_EQ(ReadFile("MSG.TXT"), WithLineEnd(w.after, end));
        }
    }
}

}  // namespace
}  // namespace tolma
