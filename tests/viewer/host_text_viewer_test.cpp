// Message text in the host's character set through the viewer and Alt+A: on
// a UTF-8 host each character fills one cell (two for a wide one) and the
// 80-cell cut never splits one; the tagline file gets the message's own
// bytes; a host that is not UTF-8 shows and copies every byte as it is.
#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "viewer/viewer.h"

namespace tolma {
namespace {

using test::ScratchDir;

constexpr int kEsc = 27, kAltA = 30;

// Keeps the screen as it was when the last key was read, and as it was
// during the capture's pause (the box).
struct ShownBackend : test::TestBackend {
    void Present(Screen& screen) override {
        shown = screen;
        last = &screen;
    }
    void Delay(int milliseconds) override {
        if (last) atDelay = *last;
        TestBackend::Delay(milliseconds);
    }
    Screen shown, atDelay;
    Screen* last = nullptr;
};

struct HostViewerRun {
    explicit HostViewerRun(HostText host) : console(backend, Edition::Dos), state(console) {
        console.SetHostText(host);
        test::WriteFile(dir / "default.tag", "");
        state.config.DefaultTagFile = dir / "default.tag";
    }
    ShownBackend backend;
    Console console;
    RunState state;
    ScratchDir dir;

    // Views a message of the given lines under `name`, reads the keys queued
    // so far, then Esc.
    void View(const std::string& lines, const std::string& name = "msg.txt") {
        test::WriteFile(dir / name, lines);
        state.MessageFileName = dir / name;
        backend.Key(kEsc);
        ViewMessage(state);
    }
    std::string Row(int row) const { return std::string(backend.shown.RowText(row)); }
    std::string Captured() const { return test::ReadFile(dir / "default.tag"); }
};

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

const std::string k79(79, 'a');

// One message line, the cells it shows as and the tagline it gives: on a
// UTF-8 host, then on a host that is not UTF-8.
struct MessageCase {
    const char* name;
    std::string line;
    std::string utf8Cells, plainCells;
};

const MessageCase kMessages[] = {
    {"ASCII", "Hello, world", "Hello, world", "Hello, world"},
    {"Latin",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Gr\x81\xE1"
     "e",
     "Gr\xC3\xBC\xC3\x9F"
     "e"},
    {"Greek", "\xCE\xB1\xCF\x80\xCE\xB6", "\xE0\xE3\xFE", "\xCE\xB1\xCF\x80\xCE\xB6"},
    {"Cyrillic", "\xD0\x96\xD1\x83\xD0\xBA", "\xFE\xFE\xFE", "\xD0\x96\xD1\x83\xD0\xBA"},
    {"CJK", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xDE\xDD\xDE\xDD", "\xE6\x9D\xB1\xE4\xBA\xAC"},
    {"emoji", "ok \xF0\x9F\x98\x80", "ok \xDE\xDD", "ok \xF0\x9F\x98\x80"},
    {"Latin-1 bytes",
     "Gr\xFC\xDF"
     "e",
     "Gr\xFC\xDF"
     "e",
     "Gr\xFC\xDF"
     "e"},
    {"invalid sequences", "a\x80 \xC3( \xED\xA0\x80", "a\x80 \xC3( \xED\xA0\x80",
     "a\x80 \xC3( \xED\xA0\x80"},
    // A line that goes on past the 80th cell shows the mark there.
    {"wide character at the 80-cell cut", k79 + "\xE6\x9D\xB1", k79 + "\xAF", k79 + "\xAF"},
    {"two-byte character at the 80-cell cut", k79 + "\xC3\xBC\xC3\xBC", k79 + "\xAF", k79 + "\xAF"},
};

TEST(HostTextViewer, MessageLinesShowOneCharacterPerCell) {
    for (const MessageCase& c : kMessages) {
        for (HostText host : {HostText::Utf8, HostText::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            HostViewerRun view(host);
            view.View(c.line + "\r\n");
            EXPECT_EQ(Trimmed(view.Row(2)), host == HostText::Utf8 ? c.utf8Cells : c.plainCells);
        }
    }
}

// Alt+A copies the tagline's bytes exactly as the message holds them, cut
// only where the screen line ends; the box shows its cells.
TEST(HostTextViewer, CapturedTaglineIsTheMessagesOwnBytes) {
    for (const MessageCase& c : kMessages) {
        for (HostText host : {HostText::Utf8, HostText::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            HostViewerRun view(host);
            view.backend.Extended(kAltA);
            view.View("... " + c.line + "\r\n");
            // The screen line holds "... " and the first 76 cells of the text;
            // the long cases are 79 blanks and more, cut to 76 in both forms.
            const std::string cells = host == HostText::Utf8 ? c.utf8Cells : c.plainCells;
            const bool cut = cells.size() > 76;
            EXPECT_EQ(view.Captured(), (cut ? c.line.substr(0, 76) : c.line) + "\r\n");
            // Under "Adding:" the box shows the cells.
            const std::string boxed = cut ? cells.substr(0, 76) : cells;
            EXPECT_EQ(std::string(view.backend.atDelay.RowText(12)).substr(3, boxed.size()), boxed);
        }
    }
}

TEST(HostTextViewer, PositionsAndTheCharacterAfterTheDotsCountCharacters) {
    const struct {
        const char* name;
        std::string line;
        std::string utf8, plain;  // appended, or "" when nothing qualifies
    } cases[] = {
        // The character right after the dots goes, whole.
        {"character after the dots", "...\xC3\xBC rest", " rest\r\n", "\xBC rest\r\n"},
        // Eight two-byte characters: the dots begin at character 9, byte 17.
        {"dots after eight characters",
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4... end", "end\r\n", ""},
    };
    for (const auto& c : cases) {
        for (HostText host : {HostText::Utf8, HostText::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            HostViewerRun view(host);
            view.backend.Extended(kAltA);
            view.View(c.line + "\r\n");
            EXPECT_EQ(view.Captured(), host == HostText::Utf8 ? c.utf8 : c.plain);
        }
    }
}

TEST(HostTextViewer, StatusRowShowsTheFileNameByCharacters) {
    for (HostText host : {HostText::Utf8, HostText::Bytes}) {
        HostViewerRun view(host);
        view.View("one\r\n",
                  "gr\xC3\xBC\xC3\x9F"
                  "e.txt");
        const std::string name = host == HostText::Utf8 ? "GR\x81\xE1"
                                                          "E.TXT"
                                                        : "GR\xC3\xBC\xC3\x9F"
                                                          "E.TXT";
        const std::string expected = " Message File: " + name + ", 1 Lines";
        EXPECT_EQ(view.Row(25).substr(0, expected.size()), expected);
        EXPECT_EQ(Trimmed(view.Row(25).substr(55)), "Viewing Lines: 1 - 1");
    }
}

}  // namespace
}  // namespace tolma
