/*
 * Brings a file to one form of line end in two passes. The first only reads, looking for an LF
 * that is out of form; the second runs when there is one, and writes the file anew through a
 * LineEndConverter. Both read in pieces and carry a CR over from one piece to the next.
 */
#include "pgp/output_line_ends.h"

#include <vector>

#include "base/io_block.h"
#include "files/file.h"
#include "files/text_file.h"

namespace tolma {

namespace {

constexpr std::size_t kPiece = kIoBlockBytes;

// Calls `take` with each piece of the file.
template <typename Take>
void ForEachPiece(const std::string& name, Take take) {
    File in = File::Open(name);
    std::vector<char> buffer(kPiece);
    for (;;) {
        std::size_t got = in.Read(buffer.data(), buffer.size());
        if (got == 0) return;
        take(std::string_view(buffer.data(), got));
    }
}

// Whether the file holds a line end other than `newline`.
bool HasOtherLineEnds(const std::string& name, std::string_view newline) {
    const bool wantCrLf = newline == "\r\n";
    bool other = false;
    char previous = 0;
    ForEachPiece(name, [&](std::string_view piece) {
        for (char c : piece) {
            // With CR LF wanted a lone LF differs, with LF wanted a CR LF does; a lone CR never
            // counts.
            if (c == '\n' && (previous == '\r') != wantCrLf) other = true;
            previous = c;
        }
    });
    return other;
}

}  // namespace

std::string LineEndConverter::Convert(std::string_view piece) {
    std::string out;
    out.reserve(piece.size() + piece.size() / 8);
    for (char c : piece) {
        // The held CR is settled before `c` is looked at: in CR CR LF the first CR is written as
        // it is, the second is held and goes into `newline_` with the LF.
        if (heldCr_) {
            heldCr_ = false;
            if (c == '\n') {
                out += newline_;
                continue;
            }
            out += '\r';
        }
        if (c == '\r')
            heldCr_ = true;
        else if (c == '\n')
            out += newline_;
        else
            out += c;
    }
    return out;
}

std::string LineEndConverter::Finish() {
    std::string out = heldCr_ ? "\r" : "";
    heldCr_ = false;
    return out;
}

void MatchLineEnds(const std::string& name, std::string_view newline) {
    if (!HasOtherLineEnds(name, newline)) return;
    RewriteFile(name, [&](OutputFile& out) {
        LineEndConverter converter(newline);
        ForEachPiece(name, [&](std::string_view piece) { out.Write(converter.Convert(piece)); });
        // Without this a CR that is the file's last byte would be lost.
        out.Write(converter.Finish());
    });
}

}  // namespace tolma
