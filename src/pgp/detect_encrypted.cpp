#include "pgp/detect_encrypted.h"

#include <string>

#include "base/keys.h"
#include "console/input_field.h"
#include "console/pipe_write.h"
#include "files/file.h"
#include "files/kept_copy.h"
#include "files/text_file.h"
#include "pgp/armour_block.h"
#include "pgp/message_cycle.h"
#include "pgp/message_ops.h"
#include "pgp/quote_rules.h"

namespace tolma {

namespace {

constexpr int kLinesSearched = 20;
// Leading characters go while a blank stands in one of the first two places.
constexpr std::size_t kRewriteBlankPositions = 2;

// True when one of the first lines holds the armour marker behind its quote
// prefix.
bool MarkerInFirstLines(const std::string& message) {
    TextReader in(message);
    for (int i = 0; i < kLinesSearched; ++i)
        if (HoldsArmourMarker(StripThroughLastQuote(in.ReadLine()))) return true;
    return false;
}

// Asks whether to decrypt; Enter counts as Y.
bool UserWantsDecryption(Console& console) {
    console.ClrScr();
    console.GotoXY(1, 1);
    PipeWrite(console, "|07Message is encrypted, Decrypt? |15<|07Y|15/|07n|15> ");
    for (;;) {
        std::uint8_t key = UpCase(ReadCharKey(console));
        if (key == kEnterKey || key == 'Y') return true;
        if (key == 'N') return false;
    }
}

// One line as PGP is to read it: without its quote prefix, the armour marker
// line reduced to the marker itself.
Str255 UnquotedLine(std::string_view line) {
    Str255 unquoted = StripQuotePrefix(line, kRewriteBlankPositions);
    if (HoldsArmourMarker(unquoted)) unquoted = kArmourMarker;
    return unquoted;
}

// The message with its first armour block unquoted, in one replace of the
// message file: only the block's lines change; every byte before and after
// it stays as it was. A block without its END line cannot be told apart
// from the text after it, so then every line is unquoted, as the whole
// message always was (the decryption then says so).
void RewriteWithoutQuotes(const std::string& message, std::string_view newline, HostText host) {
    const ArmourBlock block = FindArmourBlock(message);
    RewriteFile(message, [&](OutputFile& out) {
        out.SetLineEnd(newline);
        if (!block.ended) {
            TextReader in(message, host);
            while (!in.AtEof()) out.WriteLine(UnquotedLine(in.ReadLine()));
            return;
        }
        CopyByteRange(message, 0, block.begin, out);
        File file = File::Open(message);
        file.Seek(block.begin);
        TextReader in(std::move(file), host, /*endsAtEofByte=*/false);
        while (block.begin + in.Offset() < block.end)
            out.WriteLine(UnquotedLine(in.ReadWholeLine()));
        in.Close();
        CopyByteRange(message, block.end, UINT64_MAX, out);
    });
}

}  // namespace

void DetectEncrypted(RunState& state) {
    Console& console = state.console;
    const std::string message = state.MessageFileName.str();
    if (!MarkerInFirstLines(message)) {
        console.ClrScr();
        return;
    }
    if (!UserWantsDecryption(console)) {
        console.ClrScr();
        return;
    }
    // The message as it came, kept while the decryption works on the
    // quote-stripped rewrite: a decryption that fails or writes nothing, an
    // error, and a termination signal all give the user back the message as
    // it came, never the stripped copy.
    KeptCopy original(message);
    RewriteWithoutQuotes(message, state.MessageNewline(), state.console.hostText());
    if (DecryptAndQuote(state) == Outcome::Done)
        original.Drop();
    else
        original.PutBack();
}

}  // namespace tolma
