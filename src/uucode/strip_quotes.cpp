#include <string>

#include "console/text_file.h"
#include "uucode/block_io.h"
#include "uucode/uu_decoder.h"

namespace tolma {

namespace {

// Where the first "> " begins, 1-based, within the first five positions; 0
// when it begins later or not at all.
std::size_t QuoteMarkPosition(std::string_view line) {
    std::size_t at = line.substr(0, 6).find("> ");
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

std::string_view StripQuotePrefix(std::string_view line) {
    bool stripped = false;
    while (QuoteMarkPosition(line) != 0) {
        line.remove_prefix(1);
        stripped = true;
    }
    // The loop stops only just after a quote mark that a blank follows.
    if (stripped && !line.empty() && line.front() == ' ') line.remove_prefix(1);
    return line;
}

void StripQuotes(RunState& state) {
    LineSource message(state.MessageFileName.str());
    // The copy may hold decrypted text: readable by its owner only.
    OutputFile scratchFile(kScratchFile, /*ownerOnly=*/true);
    BlockWriter scratch(scratchFile);
    while (!message.AtEof()) {
        std::string_view line = StripQuotePrefix(message.ReadLine());
        scratch.WriteLine(line);
        if (line == "`") {
            // The "end" line after the block's closing line, and no further.
            scratch.WriteLine(message.ReadLine());
            break;
        }
    }
    scratch.Flush();
    scratchFile.Close();
}

}  // namespace tolma
