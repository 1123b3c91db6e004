// Every speed measure of the program side by side in one run: each timed
// row runs its two sides in turn, A B A B, for a few rounds, and prints the
// medians and their ratio next to its goal; the byte rows count what the
// terminal is sent, the viewer's from a pseudo-terminal on the real
// program; then the peak memory of whole sessions of the real program with
// a 64 MB and a 1 GB file.
//
//   speed_bench [rounds] [--no-1gb]
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/kludge_lines.h"
#include "base/cp437.h"
#include "console/frame.h"
#include "e2e/harness.h"
#include "platform/posix/terminal_renderer.h"
#include "support/config_builder.h"
#include "support/run_tool.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "uucode/uu_decoder.h"
#include "uucode/uu_encoder.h"
#include "viewer/viewer.h"

namespace {

using tolma::test::RunTool;
using tolma::test::ScratchDir;
using tolma::test::TestRun;
namespace e2e = tolma::e2e;

constexpr std::uint64_t kMegabyte = 1u << 20;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "speed_bench: %s\n", what.c_str());
    std::exit(1);
}

void Run(const std::vector<std::string>& args, const std::string& output = "") {
    if (RunTool(args, output) != 0) Fail(args[0] + " failed");
}

// Random bytes, written in blocks so the benchmark holds no copy of the file.
void WriteRandomFile(const std::string& name, std::uint64_t size) {
    std::mt19937_64 generator(64);
    std::vector<std::uint64_t> block(8192);
    std::ofstream out(name, std::ios::binary);
    for (std::uint64_t done = 0; done < size; done += block.size() * 8) {
        for (auto& word : block) word = generator();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 8));
    }
    if (!out) Fail("cannot write " + name);
}

// A message of text lines as mail holds them, CR LF, about `size` bytes.
void WriteTextMessage(const std::string& name, std::uint64_t size) {
    std::string block;
    for (int i = 0; block.size() < kMegabyte; ++i)
        block += (i % 4 ? "An ordinary line of the message, number " : "> A quoted line, number ") +
                 std::to_string(i) + ", to make the text look like mail.\r\n";
    std::ofstream out(name, std::ios::binary);
    for (std::uint64_t done = 0; done < size; done += block.size()) out << block;
    if (!out) Fail("cannot write " + name);
}

bool SameFiles(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> bx(1 << 16), by(1 << 16);
    for (;;) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount()) return false;
        if (x.gcount() == 0) return true;
        if (!std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin())) return false;
    }
}

double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One side of a timed row: untimed preparation, then the timed work.
struct Side {
    std::function<void()> prepare, work;
    std::vector<double> seconds{};
    void Once() {
        if (prepare) prepare();
        // What the rows before left for the disk is written out first, so
        // no side pays for another's writes.
        ::sync();
        seconds.push_back(Seconds(work));
    }
};

struct TimedRow {
    std::string what, goal;
    Side* ours;
    Side* theirs;
    std::string theirName;
};

void PrintTimedRow(const TimedRow& row) {
    const double a = Median(row.ours->seconds), b = Median(row.theirs->seconds);
    std::printf("  %-44s TOLMA %7.3f s  %-14s %7.3f s  ratio %5.2f  (%.2fx %s)  goal: %s\n",
                row.what.c_str(), a, row.theirName.c_str(), b, a / b, a < b ? b / a : a / b,
                a < b ? "faster" : "slower", row.goal.c_str());
}

// ---- The terminal rows -------------------------------------------------

// Keeps every screen presented, as the terminal would have been sent it.
bool SameScreens(const tolma::Screen& a, const tolma::Screen& b) {
    for (int row = 1; row <= tolma::Screen::kHeight; ++row)
        for (int column = 1; column <= tolma::Screen::kWidth; ++column)
            if (!(a.At(column, row) == b.At(column, row))) return false;
    return true;
}

// Keeps every different screen presented, as the terminal would have been
// sent it.
struct RecordingBackend : tolma::test::TestBackend {
    void Present(tolma::Screen& screen) override {
        TestBackend::Present(screen);
        if (shown.empty() || !SameScreens(shown.back(), screen)) shown.push_back(screen);
    }
    std::vector<tolma::Screen> shown;
};

std::string ViewerMessage() {
    std::string message;
    for (int i = 1; i <= 100; ++i) {
        std::string line = (i % 7 == 0 ? "> " : "") + std::string("Line ") + std::to_string(i) +
                           " of the message, with some words to fill the row a little";
        if (i % 11 == 0) line = "... A tagline to end line " + std::to_string(i);
        message += line + "\r\n";
    }
    return message;
}

// The viewer's page before and after one Down and one Up, from the model.
std::vector<tolma::Screen> ViewerScreens(const std::string& message) {
    RecordingBackend backend;
    tolma::Console console(backend, tolma::Edition::Dos);
    tolma::RunState state(console);
    state.MessageFileName = message;
    backend.Extended(80);  // Down
    backend.Extended(72);  // Up
    backend.Key(27);
    tolma::ViewMessage(state);
    // A key read presents first: the page, after Down, after Up.
    if (backend.shown.size() < 3) Fail("the viewer drew fewer pages than keys");
    return {backend.shown[0], backend.shown[1], backend.shown[2]};
}

// What a scroll-region redraw of a one-line scroll sends: the region, the
// line index (or reverse index) at its edge, the region reset, then the
// uncovered row and the status cells that changed.
std::size_t ScrollRegionRedraw(const tolma::Screen& before, const tolma::Screen& after, bool down) {
    tolma::TerminalShadow shadow;
    shadow.Forget();
    tolma::RenderChanges(shadow, before);
    std::string bytes = down ? "\x1b[2;24r\x1b[24;1H\x1b"
                               "D\x1b[r"
                             : "\x1b[2;24r\x1b[2;1H\x1bM\x1b[r";
    using State = tolma::TerminalShadow::CellState;
    auto at = [](int row) { return (row - 1) * tolma::Screen::kWidth; };
    const int w = tolma::Screen::kWidth;
    if (down) {
        for (int row = 2; row < 24; ++row)
            std::copy_n(shadow.cells.begin() + at(row + 1), w, shadow.cells.begin() + at(row));
        std::fill_n(shadow.state.begin() + at(24), w, State::Unknown);
    } else {
        for (int row = 24; row > 2; --row)
            std::copy_n(shadow.cells.begin() + at(row - 1), w, shadow.cells.begin() + at(row));
        std::fill_n(shadow.state.begin() + at(2), w, State::Unknown);
    }
    shadow.column = shadow.row = 0;
    return bytes.size() + tolma::RenderChanges(shadow, after).size();
}

// The fewest bytes a full draw can take: the glyphs, one position per row
// and the shortest pen change for every run of one colour.
std::size_t FullDrawLowerBound(const tolma::Screen& screen) {
    std::size_t bytes = 0;
    int pen = -1;
    for (int row = 1; row <= tolma::Screen::kHeight; ++row) {
        bytes += ("\x1b[" + std::to_string(row) + ";1H").size();
        for (int column = 1; column <= tolma::Screen::kWidth; ++column) {
            const tolma::Cell& cell = screen.At(column, row);
            if (cell.attr != pen) bytes += tolma::SgrChange(pen, cell.attr).size();
            pen = cell.attr;
            std::string glyph;
            tolma::cp437::AppendUtf8(glyph, tolma::cp437::Glyph(cell.ch));
            bytes += glyph.size();
        }
    }
    return bytes;
}

std::size_t FullDraw(const tolma::Screen& screen) {
    tolma::TerminalShadow shadow;
    shadow.Forget();
    return tolma::RenderChanges(shadow, screen).size();
}

tolma::Screen MainScreen() {
    tolma::test::TestBackend backend;
    tolma::Console console(backend, tolma::Edition::Dos);
    tolma::DrawMainScreen(console);
    tolma::DrawBanner(console);
    return console.screen();
}

e2e::PtyOptions Program(const ScratchDir& dir, const std::string& config) {
    e2e::PtyOptions options;
    options.argv = {e2e::TolmaBinary(), "msg.txt", "/C" + config};
    options.workingDirectory = dir.path();
    return options;
}

void Expect(bool ok, e2e::PtySession& session, const char* what) {
    if (!ok) Fail(std::string("the program did not show ") + what + ":\n" + session.ScreenText());
}

// Bytes the real program sends for one key in its viewer.
struct ViewerBytes {
    std::size_t down = 0, up = 0;
};

ViewerBytes MeasureViewer(const ScratchDir& dir, const std::string& config) {
    e2e::PtySession session(Program(dir, config));
    Expect(session.WaitForText("Look At Message"), session, "the main menu");
    session.SendKeys("l");
    Expect(session.WaitForText("Viewing Lines: 1 - 23"), session, "the viewer");
    session.WaitForQuiet(150);
    ViewerBytes bytes;
    std::size_t before = session.Output().size();
    session.SendKeys(e2e::keys::kDown);
    Expect(session.WaitForText("Viewing Lines: 2 - 24"), session, "the page after Down");
    session.WaitForQuiet(150);
    bytes.down = session.Output().size() - before;
    before = session.Output().size();
    session.SendKeys(e2e::keys::kUp);
    Expect(session.WaitForText("Viewing Lines: 1 - 23"), session, "the page after Up");
    session.WaitForQuiet(150);
    bytes.up = session.Output().size() - before;
    session.SendKeys(e2e::keys::kEsc);
    Expect(session.WaitForText("Look At Message"), session, "the main menu again");
    session.SendKeys(e2e::keys::kEsc);
    session.WaitForExit();
    return bytes;
}

// ---- Memory ------------------------------------------------------------

// The peak resident size (VmHWM) of a running process, in KB.
long PeakKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

struct SessionPeaks {
    long atStart = 0;  // at the main menu, before any work
    long atEnd = 0;    // after the work, just before the session ends
};

// A whole session of the real program: the viewer, a file of `size` bytes
// encoded into the message and decoded back out.
SessionPeaks SessionPeakKb(std::uint64_t size, const std::string& config) {
    ScratchDir dir;
    WriteRandomFile(dir / "data.bin", size);
    tolma::test::WriteFile(dir / "msg.txt", ViewerMessage());
    std::filesystem::create_directory(dir / "out");
    e2e::PtySession session(Program(dir, config));
    Expect(session.WaitForText("Look At Message"), session, "the main menu");
    SessionPeaks peaks;
    peaks.atStart = PeakKb(session.Pid());
    session.SendKeys("l");
    Expect(session.WaitForText("Viewing Lines: 1 - 23"), session, "the viewer");
    session.SendKeys(std::string(e2e::keys::kEnd) + std::string(e2e::keys::kEsc));
    Expect(session.WaitForText("Look At Message"), session, "the main menu");
    session.SendKeys("u");
    Expect(session.WaitForText("Selection:"), session, "the UU menu");
    session.SendKeys("e");
    Expect(session.WaitForText("Enter Filename:"), session, "the file name prompt");
    session.SendKeys("data.bin\r");
    // The menu comes back at once after the encode: its "Done!" is not shown.
    const std::string message = dir / "msg.txt";
    Expect(session.WaitUntil(
               [&] {
                   std::ifstream in(message, std::ios::binary | std::ios::ate);
                   const auto size = static_cast<long long>(in.tellg());
                   if (size < 7) return false;
                   in.seekg(size - 7);
                   char tail[7];
                   in.read(tail, 7);
                   return std::string(tail, 7) == "\r\nend\r\n";
               },
               600000),
           session, "the end of the encode");
    Expect(session.WaitForText("Selection:", 60000), session, "the UU menu again");
    session.SendKeys("d");
    Expect(session.WaitForText("Enter Path To Decode File To:", 600000), session,
           "the directory prompt");
    session.SendKeys("out\r");
    Expect(session.WaitForText("Done!", 600000), session, "the end of the decode");
    Expect(session.WaitForText("Selection:", 60000), session, "the UU menu after the decode");
    peaks.atEnd = PeakKb(session.Pid());
    session.SendKeys(e2e::keys::kEsc);
    Expect(session.WaitForText("Look At Message"), session, "the main menu at the end");
    session.SendKeys(e2e::keys::kEsc);
    session.WaitForExit(60000);
    if (!SameFiles(dir / "data.bin", dir / "out/data.bin"))
        Fail("the session's decoded file differs");
    return peaks;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rounds = 5;
    bool gigabyte = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-1gb") == 0)
            gigabyte = false;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    ScratchDir dir;
    const std::string config = dir / "TOLMA.CFG";
    tolma::test::WriteConfigFile(config, tolma::test::QuietConfig());

    // The files: a 64 MB random file, its block in a message as the program
    // writes it and as uuencode does, and a 64 MB text message.
    const std::string input = dir / "random.bin";
    WriteRandomFile(input, 64 * kMegabyte);
    const std::string outDir = dir / "out";
    std::filesystem::create_directory(outDir);
    TestRun run;
    const std::string decodeMessage = dir / "DECODE.TXT";
    tolma::test::WriteFile(decodeMessage, "Here it comes.\r\n");
    tolma::EncodeFile(run.state, input, decodeMessage);
    const std::string block = dir / "sharutils.uu";
    Run({"uuencode", input, "random.bin"}, block);
    const std::string textMessage = dir / "TEXT.TXT";
    WriteTextMessage(textMessage, 64 * kMegabyte);

    Side decode{[&] { std::filesystem::remove(outDir + "/random.bin"); },
                [&] {
                    run.backend.delays.clear();
                    run.state.MessageFileName = decodeMessage;
                    // The D entry's work: measuring the stripped message, then
                    // decoding straight from it.
                    const std::int64_t size = tolma::StrippedSize(run.state);
                    tolma::DecodeMessage(run.state, size, outDir);
                }};
    Side uudecode{[&] { std::filesystem::remove(dir / "sharutils.bin"); },
                  [&] {
                      Run({"uudecode", "-o", dir / "sharutils.bin", block});
                  }};
    const std::string encodeMessage = dir / "ENCODE.TXT";
    Side encode{[&] { tolma::test::WriteFile(encodeMessage, "Here it comes.\r\n"); },
                [&] { tolma::EncodeFile(run.state, input, encodeMessage); }};
    Side uuencode{[&] { std::filesystem::remove(dir / "out.uu"); },
                  [&] {
                      Run({"uuencode", input, "random.bin"}, dir / "out.uu");
                  }};
    Side catInput{[&] { std::filesystem::remove(dir / "cat.out"); },
                  [&] {
                      Run({"cat", input}, dir / "cat.out");
                  }};
    Side catMessage{[&] { std::filesystem::remove(dir / "cat.out"); },
                    [&] {
                        Run({"cat", decodeMessage}, dir / "cat.out");
                    }};
    const std::string kludgeMessage = dir / "KLUDGE.TXT";
    Side kludge{[&] {
                    std::filesystem::copy_file(textMessage, kludgeMessage,
                                               std::filesystem::copy_options::overwrite_existing);
                },
                [&] {
                    run.state.MessageFileName = kludgeMessage;
                    run.state.config.KludgeLine = "BOTH";
                    tolma::FinishRun(run.state);
                }};
    const std::string copy = dir / "COPY.TXT";
    Side copySync{[&] { std::filesystem::remove(copy); },
                  [&] {
                      Run({"cp", textMessage, copy});
                      Run({"sync", copy});
                  }};
    // A B A B: each pair runs back to back, round after round, the side
    // that goes first changing every round.
    std::vector<std::pair<Side*, Side*>> pairs = {{&decode, &uudecode},
                                                  {&decode, &catMessage},
                                                  {&encode, &uuencode},
                                                  {&encode, &catInput},
                                                  {&kludge, &copySync}};
    for (int round = 0; round < rounds; ++round)
        for (auto& [ours, theirs] : pairs) {
            (round % 2 ? theirs : ours)->Once();
            (round % 2 ? ours : theirs)->Once();
        }
    if (!SameFiles(input, outDir + "/random.bin")) Fail("the program's decode differs");
    if (!SameFiles(input, dir / "sharutils.bin")) Fail("uudecode's output differs");
    const std::vector<int> delays = run.backend.delays;

    std::printf(
        "Timed rows: medians of %d rounds, each pair run A B B A A B ..., the disk synced before "
        "each\n",
        rounds);
    PrintTimedRow({"UU decode 64 MB, D entry (strip + decode)", "at least 1.5x faster", &decode,
                   &uudecode, "uudecode"});
    PrintTimedRow({"UU encode 64 MB", "at least 2x faster", &encode, &uuencode, "uuencode"});
    PrintTimedRow({"UU encode vs cat of the file", "within 5x", &encode, &catInput, "cat"});
    PrintTimedRow(
        {"UU decode (D entry) vs cat of the message", "within 5x", &decode, &catMessage, "cat"});
    PrintTimedRow({"exit with PID and tear lines, 64 MB message", "within 1.5x", &kludge, &copySync,
                   "cp + sync"});
    std::printf("  the D entry's pause after \"Done!\": Delay(");
    for (int ms : delays) std::printf("%d ", ms);
    std::printf("ms) asked for, counted by the backend and not slept: the times are the work\n");

    // The terminal rows.
    const std::string viewerMessage = dir / "msg.txt";
    tolma::test::WriteFile(viewerMessage, ViewerMessage());
    const std::vector<tolma::Screen> pages = ViewerScreens(viewerMessage);
    const std::size_t regionDown = ScrollRegionRedraw(pages[0], pages[1], true);
    const std::size_t regionUp = ScrollRegionRedraw(pages[1], pages[2], false);
    const ViewerBytes sent = MeasureViewer(dir, config);
    std::printf("Terminal rows: bytes sent\n");
    std::printf(
        "  %-44s TOLMA %5zu / %5zu  scroll-region redraw %5zu / %5zu  ratio %.2f / %.2f"
        "  goal: within 1.5x\n",
        "viewer one line Down / Up (pty, real program)", sent.down, sent.up, regionDown, regionUp,
        double(sent.down) / double(regionDown), double(sent.up) / double(regionUp));
    const tolma::Screen mainScreen = MainScreen();
    for (const auto& [what, screen] :
         {std::pair<const char*, const tolma::Screen*>{"full draw, viewer page", &pages[0]},
          {"full draw, main screen", &mainScreen}}) {
        const std::size_t sentBytes = FullDraw(*screen), bound = FullDrawLowerBound(*screen);
        std::printf("  %-44s TOLMA %5zu  lower bound %5zu  ratio %.3f  goal: within 1.05x\n", what,
                    sentBytes, bound, double(sentBytes) / double(bound));
    }

    std::printf("Memory: peak resident size (VmHWM) of a whole session of the real program\n");
    std::printf("  (viewer, then a file encoded into the message and decoded back out)\n");
    for (std::uint64_t megabytes : {64u, 1024u}) {
        if (megabytes > 64 && !gigabyte) continue;
        const SessionPeaks peaks = SessionPeakKb(megabytes * kMegabyte, config);
        std::printf("  %4llu MB file: %ld KB (%ld KB at the main menu, before any work)\n",
                    static_cast<unsigned long long>(megabytes), peaks.atEnd, peaks.atStart);
    }
    std::printf("  goal: flat with the file's size, under 4096 KB\n");
    return 0;
}
