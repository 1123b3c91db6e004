#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "files/text_file.h"
#include "uucode/block_io.h"
#include "uucode/uu_decoder.h"

namespace tolma {

namespace {

// Where the first "> " begins, 1-based, within the first five positions; 0
// when it begins later or not at all.
std::size_t QuoteMarkPosition(std::string_view line) {
    // Looked at for every line of a big message: a line whose second to
    // sixth characters hold no blank (every line of a UU block that stands
    // as it was made) is passed over in a few instructions.
    if (line.size() >= 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data(), 8);
        const std::uint64_t blanks = word ^ 0x2020202020202020ULL;
        const std::uint64_t hasBlank = (blanks - 0x0101010101010101ULL) & ~blanks;
        // The high bits of the bytes at offsets 1 to 5.
        constexpr std::uint64_t kSecondToSixth = std::endian::native == std::endian::little
                                                     ? 0x0000808080808000ULL
                                                     : 0x0080808080800000ULL;
        if ((hasBlank & kSecondToSixth) == 0) return 0;
    }
    const std::size_t last = line.size() < 6 ? line.size() : 6;
    for (std::size_t at = 0; at + 1 < last; ++at)
        if (line[at] == '>' && line[at + 1] == ' ') return at + 1;
    return 0;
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
