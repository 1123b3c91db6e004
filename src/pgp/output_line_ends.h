// PGP's output takes the message's line ends: GnuPG writes its armour with
// LF whatever the text's line ends were, and a message whose lines end in
// two ways is garbled in some mail readers. The message's first line
// decides, as for every line the program writes.
#pragma once

#include <string>
#include <string_view>

namespace tolma {

// Turns every line end of a text given in pieces (CR LF, or a lone LF) into
// `newline`; a lone CR stays. A CR at the end of one piece is held until the
// next shows whether an LF follows.
class LineEndConverter {
  public:
    explicit LineEndConverter(std::string_view newline) : newline_(newline) {}
    std::string Convert(std::string_view piece);
    // What is still held at the end of the text.
    std::string Finish();

  private:
    std::string newline_;
    bool heldCr_ = false;
};

// Rewrites the file with the line ends `newline` when one of its line ends
// differs; a file that already has them is not touched.
void MatchLineEnds(const std::string& name, std::string_view newline);

}  // namespace tolma
