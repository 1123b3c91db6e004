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

std::string_view StrippedMessage::ReadLine() {
    if (done_) return {};
    if (lastLine_) {
        // The "end" line after the block's closing line, as it stands, and
        // no further.
        done_ = true;
        return lines_.ReadLine();
    }
    std::string_view line = StripQuotePrefix(lines_.ReadLine());
    lastLine_ = line == "`";
    return line;
}

void StripQuotes(RunState& state) {
    StrippedMessage message(state.MessageFileName.str());
    // The copy may hold decrypted text: readable by its owner only.
    OutputFile scratchFile(kScratchFile, /*ownerOnly=*/true);
    BlockWriter scratch(scratchFile);
    while (!message.AtEof()) scratch.WriteLine(message.ReadLine());
    scratch.Flush();
    scratchFile.Close();
}

std::int64_t StrippedSize(RunState& state) {
    StrippedMessage message(state.MessageFileName.str());
    std::int64_t size = 0;
    while (!message.AtEof()) size += static_cast<std::int64_t>(message.ReadLine().size()) + 2;
    return size;
}

}  // namespace tolma
