// Times 10,000 tagline picks from a 1 KB tagline file and from a 1 GB one.
// A pick reads only around the line it takes, so the two should cost about
// the same; the program says whether the large file stays within twice the
// small one's time.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "tags/tagline_pick.h"

namespace {

constexpr int kPicks = 10000;

std::string Kilobyte() {
    std::string block;
    for (int i = 0; block.size() < 1024; ++i)
        block += "Tagline number " + std::to_string(i) + ": a saying of modest length.\r\n";
    block.resize(1022);
    return block + "\r\n";
}

bool WriteRepeated(const std::string& name, const std::string& block, std::uint64_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) return false;
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += block;
    bool ok = true;
    for (std::uint64_t written = 0; ok && written < size; written += chunk.size()) {
        std::size_t take = size - written < chunk.size() ? size - written : chunk.size();
        ok = std::fwrite(chunk.data(), 1, take, file) == take;
    }
    return std::fclose(file) == 0 && ok;
}

double SecondsForPicks(const std::string& name) {
    tolma::test::TestRun run;
    run.state.tags.CurrentTagFile = name;
    std::size_t characters = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPicks; ++i) {
        tolma::PickTagline(run.state, false);
        characters += run.state.tags.ChosenTagline.size();
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The taglines are used, so no pick can be left out.
    if (characters == 0) std::printf("  (every pick was empty)\n");
    return took.count();
}

}  // namespace

int main() {
    tolma::test::ScratchDir dir;
    std::string block = Kilobyte();
    const std::uint64_t kGigabyte = 1ull << 30;
    if (!WriteRepeated("SMALL.TAG", block, block.size()) ||
        !WriteRepeated("LARGE.TAG", block, kGigabyte)) {
        std::printf("cannot write the tagline files in %s\n", dir.path().c_str());
        return 2;
    }
    // A first round warms the caches, so both measurements read from memory.
    SecondsForPicks("LARGE.TAG");
    double small = SecondsForPicks("SMALL.TAG");
    double large = SecondsForPicks("LARGE.TAG");
    double ratio = large / small;
    std::printf("%d picks from a 1 KB tagline file: %.3f s (%.1f us a pick)\n", kPicks, small,
                small * 1e6 / kPicks);
    std::printf("%d picks from a 1 GB tagline file: %.3f s (%.1f us a pick)\n", kPicks, large,
                large * 1e6 / kPicks);
    std::printf("ratio %.2f: %s\n", ratio, ratio <= 2.0 ? "within 2x" : "NOT within 2x");
    return ratio <= 2.0 ? 0 : 1;
}
