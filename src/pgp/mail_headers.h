// The mail header block a mail reader puts at the top of the message when
// it lets the user edit the headers (mutt's edit_headers): field lines
// "Name: value", folded continuation lines, and the empty line that ends
// them. PGP never sees the block; it goes back in front of PGP's result as
// it came.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolma {

// How much of the message's start is searched for the block: a block not
// closed by its empty line within this many bytes is taken for text. The
// DOS build holds the block in its small free store.
#ifdef TOLMA_DOS_BUILD
inline constexpr std::size_t kHeaderSearchBytes = 2048;
#else
inline constexpr std::size_t kHeaderSearchBytes = std::size_t{1} << 16;
#endif

// The length in bytes of the header block at the start of `message`, its
// empty line included; 0 when the message does not begin with one. A block
// is field lines and their folded continuations up to the first empty line
// (LF or CR LF), with at least one From, To, Cc, Bcc or Subject field.
std::size_t MailHeaderLength(std::string_view message);

// The addresses of every `field` line of the block (the name compared
// without regard to case), unfolded and split at the commas between
// addresses: the part between "<" and ">" where there is one, otherwise the
// address with comments and blanks removed. Group names ("friends: a, b;")
// are dropped.
std::vector<std::string> HeaderAddresses(std::string_view block, std::string_view field);

}  // namespace tolma
