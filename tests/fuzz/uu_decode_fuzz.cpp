// The UU decoder on arbitrary data lines and arbitrary scratch files (the
// first byte chooses): a line gives at most 45 bytes, and decoding a file
// writes at most one file, inside the chosen directory, whatever name the
// block gives, and leaves no file open.
#include <string>
#include <string_view>

#include "base/run_time_error.h"
#include "fuzz_support.h"
#include "platform/host.h"
#include "support/test_backend.h"
#include "uucode/uu_decoder.h"
#include "uucode/uu_line.h"

namespace {

TOLMA_FUZZ_MODEL std::size_t Entries(std::string_view dir) {
    std::size_t n = 0;
    tolma::platform::FindFiles(dir, "*", [&](std::string_view) { ++n; });
    return n;
}

void CheckLines(std::string_view input) {
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        tolma::UuBytes bytes{};
        int n = tolma::DecodeLine(input.substr(start, end - start), bytes);
        if (n < 0 || n > 45) tolma::fuzz::Broken("a data line beyond 45 bytes");
        start = end + 1;
    }
}

void CheckFile(std::string_view input) {
    // The scratch file sits in the working directory, the output in /out.
    tolma::fuzz::FreshFiles();
    const std::string out = "/out";
    if (!tolma::memfs::MakeDirectory(out)) std::abort();
    tolma::fuzz::WriteInput("scratch.uu", input);
    tolma::test::TestRun run;
    run.backend.Type("NNNN");
    try {
        tolma::DecodeFile(run.state, "scratch.uu", out);
    } catch (const tolma::RunTimeError&) {
        // A name the system refuses (too long, say) is a run-time error.
    } catch (const tolma::test::OutOfKeys&) {
        tolma::fuzz::Broken("an overwrite question in an empty directory");
    }
    if (Entries("") != 2) tolma::fuzz::Broken("a file was written outside the chosen directory");
    if (Entries(out + "/") > 1) tolma::fuzz::Broken("more than one file decoded");
    if (tolma::memfs::OpenFiles() != 0) tolma::fuzz::Broken("a file was left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte chooses: an even one takes the input line by line, an
    // odd one as a whole scratch file.
    if (size == 0 || data[0] % 2 == 0)
        CheckLines(input);
    else
        CheckFile(input);
    return 0;
}