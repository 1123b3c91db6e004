/*
 * Finds a quoted armour block and writes the message again with that block unquoted.
 * FindQuotedBlock takes the prefix from the opening line, and UnquoteArmourBlock measures the
 * block's later lines against it. The rewrite goes in file order: the bytes before the block, the
 * opening line, the block's other lines, then the bytes after it.
 */
#include "pgp/quoted_block.h"

#include <cstdint>

#include "files/file.h"
#include "files/text_file.h"
#include "pgp/armour_block.h"
#include "pgp/quote_rules.h"

namespace tolma {

namespace {

// The start-up check's rule: leading characters go while a blank stands in
// one of the first two places.
constexpr std::size_t kBlankPositions = 2;
constexpr std::string_view kDashes = "-----";

std::string_view WithoutTrailingBlanks(std::string_view text) {
    std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The opening line from "-----BEGIN PGP " through the dashes that close its
// name: GnuPG reads nothing else on that line.
std::string OpeningText(std::string_view line) {
    std::size_t begins = line.find(kBlockBegins);
    // The line must hold the BEGIN text, as substr throws when `begins` is npos. A prefix that is
    // not empty proves that it does.
    std::string_view text = line.substr(begins);
    // The search starts behind the BEGIN text, which opens with five dashes itself and would be
    // found at once.
    std::size_t close = text.find(kDashes, kBlockBegins.size());
    if (close != std::string_view::npos) text = text.substr(0, close + kDashes.size());
    return std::string(text);
}

// The line at `offset`, whole.
std::string LineAt(const std::string& name, std::uint64_t offset) {
    File file = File::Open(name);
    file.Seek(offset);
    TextReader in(std::move(file), HostText::Bytes, /*endsAtEofByte=*/false);
    return in.ReadWholeLine();
}

}  // namespace

std::string ArmourQuotePrefix(std::string_view openingLine) {
    std::size_t begins = openingLine.find(kBlockBegins);
    if (begins == std::string_view::npos || begins == 0) return {};
    std::string_view prefix = openingLine.substr(0, begins);
    // "JD> " is stripped to nothing and so is a prefix; "see " stays whole, as its blank is in the
    // fourth place, and the line counts as not quoted.
    if (!WithoutQuotePrefix(prefix, kBlankPositions).empty()) return {};
    return std::string(prefix);
}

std::string UnquotedBlockLine(std::string_view line, std::string_view prefix) {
    // With the prefix "> ", the line "> > earlier" gives "> earlier", a bare ">" gives an empty
    // line, and ">> x" falls through to the last rule and gives "x".
    if (line.substr(0, prefix.size()) == prefix) return std::string(line.substr(prefix.size()));
    if (WithoutTrailingBlanks(line) == WithoutTrailingBlanks(prefix)) return {};
    return std::string(WithoutQuotePrefix(line, kBlankPositions));
}

QuotedBlock FindQuotedBlock(const std::string& message) {
    QuotedBlock found;
    found.block = FindArmourBlock(message);
    if (!found.block.begun) return found;
    found.opening = LineAt(message, found.block.begin);
    found.prefix = ArmourQuotePrefix(found.opening);
    return found;
}

void UnquoteArmourBlock(const std::string& message, const QuotedBlock& quoted,
                        std::string_view newline) {
    const ArmourBlock& block = quoted.block;
    RewriteFile(message, [&](OutputFile& out) {
        CopyByteRange(message, 0, block.begin, out);
        out.SetLineEnd(newline);
        File file = File::Open(message);
        file.Seek(block.begin);
        TextReader in(std::move(file), HostText::Bytes, /*endsAtEofByte=*/false);
        // Reads past the quoted opening line, which is written from `quoted.opening` instead.
        in.ReadWholeLine();
        out.WriteLine(OpeningText(quoted.opening));
        // The reader starts at the block, so its offset is added to `block.begin` before it is
        // compared with the end, a position in the file.
        while (!in.AtEof() && (!block.ended || block.begin + in.Offset() < block.end))
            out.WriteLine(UnquotedBlockLine(in.ReadWholeLine(), quoted.prefix));
        in.Close();
        if (block.ended) CopyByteRange(message, block.end, UINT64_MAX, out);
    });
}

}  // namespace tolma
