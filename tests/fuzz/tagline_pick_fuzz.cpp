// A random pick from an arbitrary tagline file: the tagline is a part of the
// file's text (line-break bytes inside a line are dropped from it), holds no
// line break, and fits its 255 characters.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "support/test_backend.h"
#include "tags/tagline_pick.h"

namespace {

// The file's text with its CR and LF bytes dropped: every tagline is a part of it.
TOLMA_FUZZ_MODEL std::string WithoutLineBreaks(std::string_view file) {
    std::string text;
    text.reserve(file.size());
    for (char c : file)
        if (c != '\r' && c != '\n') text += c;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    tolma::fuzz::FreshFiles();
    // The first byte picks the edition (and so the seed's source), the next
    // four the clock it is seeded from.
    tolma::test::TestRun run(data[0] & 1 ? tolma::Edition::Win32 : tolma::Edition::Dos);
    std::uint32_t seed = 0;
    std::memcpy(&seed, data + 1, 4);
    run.backend.ticks = seed;
    run.backend.clock.hour = seed % 24;
    run.backend.clock.minute = (seed >> 5) % 60;
    run.backend.clock.second = (seed >> 11) % 60;
    run.backend.clock.hundredths = (seed >> 17) % 100;
    std::string_view file(reinterpret_cast<const char*>(data) + 5, size - 5);
    tolma::fuzz::WriteInput("TAGS.TAG", file);
    run.state.tags.CurrentTagFile = "TAGS.TAG";
    const std::string text = WithoutLineBreaks(file);
    for (int pick = 0; pick < 3; ++pick) {
        tolma::PickTagline(run.state, pick == 0);
        std::string_view tagline = run.state.tags.ChosenTagline.view();
        if (tagline.find_first_of("\r\n") != std::string_view::npos)
            tolma::fuzz::Broken("a tagline holds CR or LF");
        if (tagline.size() > 255) tolma::fuzz::Broken("a tagline beyond 255 characters");
        if (!tagline.empty() && text.find(tagline) == std::string::npos)
            tolma::fuzz::Broken("the tagline is not in the file");
    }
    return 0;
}
