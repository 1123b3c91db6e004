// Encodes and decodes a 64 MB random file through the program's encoder and
// decoder and through sharutils' uuencode and uudecode, in the same run, and
// prints the times, their ratio and the peak memory of each side.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/utilities.h"
#include "support/run_tool.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "uucode/uu_decoder.h"
#include "uucode/uu_encoder.h"

namespace {

using tolma::test::RunTool;
using tolma::test::ScratchDir;
using tolma::test::TestRun;

// 64 shifted left by 20 is 67,108,864 bytes, a whole number of the 65,536-byte blocks
// WriteRandomFile writes. A size that is not such a multiple would be rounded up to the next
// block.
constexpr std::size_t kFileSize = 64u << 20;
constexpr int kRounds = 5;

// Written in blocks so the benchmark itself holds no copy of the file.
void WriteRandomFile(const std::string& name) {
    // The fixed seed gives the same bytes on every run, so results from separate runs are for the
    // same input.
    std::mt19937_64 generator(64);
    std::vector<std::uint64_t> block(8192);
    std::ofstream out(name, std::ios::binary);
    for (std::size_t done = 0; done < kFileSize; done += block.size() * 8) {
        for (auto& word : block) word = generator();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 8));
    }
}

bool SameFiles(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> bx(1 << 16), by(1 << 16);
    for (;;) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        // A difference in length shows up here, as one file's last read comes back shorter than
        // the other's.
        if (x.gcount() != y.gcount()) return false;
        if (x.gcount() == 0) return true;
        if (!std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin())) return false;
    }
}

struct Timing {
    // The huge starting wall time lets the first round replace it in Best.
    double wall = 1e9, user = 0, system = 0;  // seconds
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

// The best of a few rounds by wall time, with the processor time the work
// took in this process (`who` RUSAGE_SELF) or in the tools it ran
// (RUSAGE_CHILDREN); `prepare` runs untimed before each round.
Timing Best(
    int who, const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
    Timing best;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        rusage before{}, after{};
        // getrusage reports running totals, so a round's share is the difference of two readings.
        // With RUSAGE_CHILDREN a tool counts only once it has ended and been waited for, so the
        // work must not return before that. Both readings lie outside the clocked span.
        getrusage(who, &before);
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        getrusage(who, &after);
        // User and system time come from the round with the lowest wall time; they are not
        // minimums of their own.
        if (took.count() < best.wall)
            best = {took.count(), Seconds(after.ru_utime) - Seconds(before.ru_utime),
                    Seconds(after.ru_stime) - Seconds(before.ru_stime)};
    }
    return best;
}

// The ratio is our wall time over the tool's: 0.5 s against 1.0 s prints 0.50, so below 1 means
// TOLMA was faster.
void PrintRow(const char* what, const Timing& ours, const char* tool, const Timing& theirs) {
    std::printf(
        "  %-7s TOLMA %6.3f s (user %.3f, sys %.3f)   %-9s %6.3f s (user %.3f, sys %.3f)"
        "   ratio %.2f\n",
        what, ours.wall, ours.user, ours.system, tool, theirs.wall, theirs.user, theirs.system,
        ours.wall / theirs.wall);
}

// Linux gives ru_maxrss in KB, as a high-water mark that never falls. For RUSAGE_CHILDREN it is
// the largest single child, not a sum.
long PeakKb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

void Fail(const char* what) {
    std::fprintf(stderr, "uu_bench: %s\n", what);
    std::exit(1);
}

}  // namespace

int main() {
    ScratchDir dir;
    const std::string input = dir / "random.bin";
    WriteRandomFile(input);
    // Read before any UU work, because the peak cannot be brought back down later.
    const long baseKb = PeakKb(RUSAGE_SELF);

    TestRun run;
    // StripQuotes is handed only the run state, so the message's path has to be set there.
    run.state.MessageFileName = dir / "MESSAGE.TXT";
    const std::string message = run.state.MessageFileName.str();
    const std::string outDir = dir / "out";
    if (mkdir(outDir.c_str(), 0700) != 0) Fail("cannot make the output directory");

    // The stages are chained: the message left by the last encode round is what the strip rounds
    // read, so they cannot be reordered.
    Timing encode = Best(
        RUSAGE_SELF, [&] { tolma::EncodeFile(run.state, input, message); },
        [&] { tolma::test::WriteFile(message, "Here it comes.\r\n"); });
    // The erase comes before each round and not after, so the last round's scratch file remains
    // for the decode.
    Timing strip = Best(
        RUSAGE_SELF, [&] { tolma::StripQuotes(run.state); },
        [&] { tolma::EraseFile(tolma::kScratchFile); });
    // The last round's output stays in place for the comparison with the input below.
    Timing decode = Best(
        RUSAGE_SELF, [&] { tolma::DecodeFile(run.state, tolma::kScratchFile, outDir); },
        [&] { std::remove((outDir + "/random.bin").c_str()); });
    tolma::EraseFile(tolma::kScratchFile);
    if (!SameFiles(input, outDir + "/random.bin")) Fail("the program's round trip differs");
    // Covers encode, strip and decode together, since one high-water mark serves the whole
    // process.
    const long tolmaKb = PeakKb(RUSAGE_SELF);

    const std::string block = dir / "sharutils.uu";
    const std::string decoded = dir / "sharutils.bin";
    Timing uuencode = Best(
        RUSAGE_CHILDREN,
        [&] {
            if (RunTool({"uuencode", input, "random.bin"}, block) != 0) Fail("uuencode failed");
        },
        [&] { std::remove(block.c_str()); });
    // Decodes the block left by the last uuencode round; -o sends the result to its own path
    // instead of the name in the block.
    Timing uudecode = Best(
        RUSAGE_CHILDREN,
        [&] {
            if (RunTool({"uudecode", "-o", decoded, block}) != 0) Fail("uudecode failed");
        },
        [&] { std::remove(decoded.c_str()); });
    if (!SameFiles(input, decoded)) Fail("the sharutils round trip differs");
    const long childKb = PeakKb(RUSAGE_CHILDREN);

    std::printf("UU work on a %zu MB random file, best of %d rounds each\n", kFileSize >> 20,
                kRounds);
    PrintRow("encode", encode, "uuencode", uuencode);
    PrintRow("decode", decode, "uudecode", uudecode);
    // Adds the best strip and the best decode, which may come from different rounds: 0.1 s and 0.3
    // s make a 0.4 s row.
    Timing whole{strip.wall + decode.wall, strip.user + decode.user, strip.system + decode.system};
    PrintRow("D entry", whole, "uudecode", uudecode);
    std::printf(
        "          (the D entry is the quote-stripping copy into the scratch file, "
        "%.3f s, then the decode)\n",
        strip.wall);
    // A spawned tool's figure also counts the pages it shared with this
    // process until its exec, so it is an upper bound.
    std::printf(
        "  peak memory: TOLMA process %ld KB (%ld KB before the UU work); "
        "sharutils tools at most %ld KB\n",
        tolmaKb, baseKb, childKb);
    return 0;
}
