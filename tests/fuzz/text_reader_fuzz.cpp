// The text-file line reader against a plain model of the program's line
// rules: CR ends a line (an LF right after it belongs to it), a lone LF ends
// a line too on POSIX, a line keeps its first `limit` characters, and a 1Ah
// byte ends the file.
#include <string>
#include <vector>

#include "files/text_file.h"
#include "fuzz_support.h"

namespace {

TOLMA_FUZZ_MODEL std::vector<std::string> ModelLines(std::string_view bytes, std::size_t limit) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] != 0x1A) {
        std::string line;
        while (i < bytes.size() && bytes[i] != 0x1A && bytes[i] != '\r' && bytes[i] != '\n') {
            if (line.size() < limit) line += bytes[i];
            ++i;
        }
        if (i < bytes.size() && bytes[i] == '\r') {
            ++i;
            if (i < bytes.size() && bytes[i] == '\n') ++i;
        } else if (i < bytes.size() && bytes[i] == '\n') {
            ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    tolma::fuzz::FreshFiles();
    // The first byte chooses the line limit; the rest is the file.
    std::size_t limit = data[0] == 0 ? 255 : data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    tolma::fuzz::WriteInput("text.txt", bytes);
    std::vector<std::string> expected = ModelLines(bytes, limit);
    tolma::TextReader reader("text.txt");
    std::size_t count = 0;
    while (!reader.AtEof()) {
        tolma::Str255 line = reader.ReadLine(limit);
        if (count >= expected.size()) tolma::fuzz::Broken("more lines than the file holds");
        if (line.view() != expected[count])
            tolma::fuzz::Broken("a line differs from the line rules");
        ++count;
    }
    if (count != expected.size()) tolma::fuzz::Broken("fewer lines than the file holds");
    // Past the end the reader gives empty lines and stays at the end.
    if (!reader.ReadLine(limit).empty() || !reader.AtEof())
        tolma::fuzz::Broken("reading past the end");
    reader.Close();
    if (tolma::memfs::OpenFiles() != 0) tolma::fuzz::Broken("the file stays open");
    return 0;
}
