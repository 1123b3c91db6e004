// The line end a message is written with. POSIX mail readers write LF, and a
// message that comes with LF line ends gets LF in every line the program
// writes into it; a CR LF message, and one the program makes new, keep CR LF.
#pragma once

#include <string>
#include <string_view>

namespace tolma {

enum class LineEnd {
    Undecided,  // no line end seen yet (an empty message, or one unfinished line)
    CrLf,
    Lf,
};

// The line end of the first line of `bytes`: Lf when it ends in a lone LF,
// CrLf when it ends in CR (with or without LF), Undecided when no line end
// comes before the end of the text or a 1Ah byte.
LineEnd FirstLineEnd(std::string_view bytes);

// FirstLineEnd of a file's first line, reading no further than that line.
// A file that cannot be read is Undecided.
LineEnd FileFirstLineEnd(const std::string& name);

// The bytes of a line end: LF for Lf, CR LF otherwise.
std::string_view LineEndBytes(LineEnd lineEnd);

}  // namespace tolma
