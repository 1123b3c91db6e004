#include <string>

#include "console/input_field.h"
#include "console/keys.h"
#include "console/pipe_write.h"
#include "console/file.h"
#include "console/text_file.h"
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

// The message without quote prefixes, the armour marker line reduced to the
// marker itself, in one replace of the message file.
void RewriteWithoutQuotes(const std::string& message) {
    RewriteFile(message, [&](OutputFile& out) {
        TextReader in(message);
        while (!in.AtEof()) {
            Str255 line = StripQuotePrefix(in.ReadLine(), kRewriteBlankPositions);
            if (HoldsArmourMarker(line)) line = kArmourMarker;
            out.WriteLine(line);
        }
        in.Close();
    });
}

std::string ReadWholeFile(const std::string& name) {
    File file = File::Open(name);
    std::string bytes;
    char block[16384];
    while (std::size_t got = file.Read(block, sizeof block)) bytes.append(block, got);
    return bytes;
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
    // Kept so that a decryption that fails, or writes nothing, gives the user
    // back the message as it came, not a copy stripped of its quoting.
    const std::string original = ReadWholeFile(message);
    RewriteWithoutQuotes(message);
    if (!DecryptAndQuote(state))
        RewriteFile(message, [&](OutputFile& out) { out.Write(original); });
}

}  // namespace tolma
