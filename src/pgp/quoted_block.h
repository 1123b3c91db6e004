// D on a reply that quotes a PGP block: PGP is given the block without the
// quote marks, and the text around it stays where it was.
#pragma once

#include <string>
#include <string_view>

#include "pgp/armour_block.h"

namespace tolma {

// The quote prefix of an armour block's opening line: what stands in front
// of "-----BEGIN PGP " when the quote rules take all of it for quoting
// ("> ", " JD> ", "> > ", blanks); empty when the line is not quoted.
std::string ArmourQuotePrefix(std::string_view openingLine);

// A line of a quoted block as PGP is to read it: without the block's own
// prefix, so that quote marks inside signed text ("> > earlier", "a > b")
// stay; a line that is the prefix without its trailing blanks is empty; a
// line quoted otherwise goes through the start-up check's rule.
std::string UnquotedBlockLine(std::string_view line, std::string_view prefix);

// The message's first armour block, its opening line and that line's quote
// prefix (empty when the block is not quoted or there is none).
struct QuotedBlock {
    ArmourBlock block;
    std::string opening, prefix;
    bool quoted() const { return !prefix.empty(); }
};
QuotedBlock FindQuotedBlock(const std::string& message);

// Rewrites the message in one replace with its quoted block's lines unquoted
// (the opening line reduced to its "-----BEGIN PGP ...-----" text) in
// `newline`, every byte before and after the block as it was; a block
// without its END line is unquoted to the end of the message.
void UnquoteArmourBlock(const std::string& message, const QuotedBlock& quoted,
                        std::string_view newline);

}  // namespace tolma
