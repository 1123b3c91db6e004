/*
 * Stands in for the keyboard, the display and child programs in a test. Scripted keys wait in a
 * queue that ReadKey empties from the front, while RunProgram records each request instead of
 * starting a process, and Present counts screens and can keep their text. The free functions read,
 * write and look for files.
 */
#include "support/test_backend.h"

#include <errno.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/host.h"

namespace tolma::test {

void TestBackend::Type(std::string_view keys) {
    // Without the cast, a byte such as 0x84 would become a negative key where char is signed.
    for (char c : keys) keys_.push_back(static_cast<unsigned char>(c));
}

// Queues two reads for one key: first 0, then the scan code.
void TestBackend::Extended(int scanCode) {
    keys_.push_back(0);
    keys_.push_back(scanCode);
}

int TestBackend::ReadKey() {
    if (keys_.empty()) throw OutOfKeys();
    int key = keys_.front();
    keys_.pop_front();
    return key;
}

ChildResult TestBackend::RunProgram(std::string_view path, std::span<const std::string> args,
                                    Screen&) {
    // A lone "-kv" is logged apart from the other runs, so it neither shows up in runs nor reaches
    // onRun.
    if (args.size() == 1 && args[0] == "-kv") {
        listingRuns.push_back(ChildRun{std::string(path), {args.begin(), args.end()}});
        childText = keyListing;
        return ChildResult{true, 0, 0};
    }
    runs.push_back(ChildRun{std::string(path), {args.begin(), args.end()}});
    if (onRun) return onRun(runs.back());
    return ChildResult{true, 0, 0};
}

std::string TestRun::Text(int column, int row, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i)
        s += static_cast<char>(console.screen().At(column + i, row).ch);
    return s;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("missing file " + name);
    std::ostringstream out;
    // An empty file sets failbit on out here, but str() still gives "".
    out << in.rdbuf();
    return out.str();
}

void TestBackend::Present(Screen& screen) {
    ++presents;
    if (!keepShown) return;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column)
            shown += static_cast<char>(screen.At(column, row).ch);
        shown += '\n';
    }
}

void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

namespace {

// A test program names itself as the real program's entry does (argv[0]),
// for ExecutablePath's portable path (TOLMA_PORTABLE_FALLBACKS).
[[maybe_unused]] const bool programNameKept =
    (platform::RememberProgramName(program_invocation_name), true);

}  // namespace

}  // namespace tolma::test
