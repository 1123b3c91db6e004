#include "pgp/message_ops.h"

#include <cstdint>
#include <string>

#include "console/pipe_write.h"
#include "files/kept_copy.h"
#include "files/text_file.h"
#include "pgp/armour_block.h"
#include "pgp/message_cycle.h"
#include "pgp/prompts.h"
#include "pgp/quote_rules.h"
#include "pgp/quoted_block.h"
#include "pgp/recipients.h"
#include "pgp/run_pgp.h"
#include "platform/host.h"

namespace tolma {

namespace {

// The tails of the three operations that replace the message with PGP's
// output; each names the work file as input and the message file as output.
PgpTail SignTail(const RunState& state) {
    PgpTail tail;
    tail.Word("-STA").Word(kWorkFile).Word("-U").Name(state.config.UserName);
    tail.Word("-O").Word(state.MessageFileName);
    return tail;
}

// Each recipient is its own argument; Bcc recipients are hidden ones.
PgpTail EncryptTail(const RunState& state, const RecipientList& recipients) {
    PgpTail tail;
    tail.Word("-eatw").Word(kWorkFile);
    AddRecipients(tail, recipients, platform::PgpRules().hiddenRecipients);
    tail.Word("-u").Name(state.config.UserName);
    tail.Word("-o").Word(state.MessageFileName);
    return tail;
}

// Signs as the configured user, as Encrypt names it: without "-u" PGP
// signs with its default key, which may be another of the user's keys.
PgpTail EncryptSignTail(const RunState& state, const RecipientList& recipients) {
    PgpTail tail;
    tail.Word("-eastw").Word(kWorkFile);
    AddRecipients(tail, recipients, platform::PgpRules().hiddenRecipients);
    tail.Word("-u").Name(state.config.UserName);
    tail.Word("-O").Word(state.MessageFileName);
    return tail;
}

// Asks for the recipients and runs the encryption whose tail `build` makes.
template <typename BuildTail>
Outcome EncryptTo(RunState& state, int promptColumn, int promptRow, BuildTail build) {
    RecipientList recipients = AskRecipients(state, promptColumn, promptRow);
    if (recipients.names.empty()) return Outcome::Cancelled;
    const PgpTail tail = build(state, recipients);
    if (!TailFitsHost(state, tail, platform::PgpRules().tailLimit)) return Outcome::NotStarted;
    Outcome outcome = TransformMessage(state, tail, kLongTail);
    state.console.ClrScr();
    return outcome;
}

PgpTail DecryptTail(const RunState& state) {
    PgpTail tail;
    tail.Word(kWorkFile).Word("-o").Word(state.MessageFileName).Word("-U");
    tail.Name(state.config.UserName);
    return tail;
}

// Quotes the decrypted text whole (no line cut, a 1Ah kept as any byte), in
// one replace of the message file. It takes the place of the first armour
// block of the message as it was (`original`), so every line before and
// after that block stays; without a block the message is the quoted text
// alone. Answers false for a block without its END line: the whole message
// is the quoted text then too, as before, and the user is to be told.
bool QuoteDecryptedText(RunState& state, const std::string& original) {
    const std::string message = state.MessageFileName.str();
    std::string_view newline = state.MessageNewline();
    const ArmourBlock block = FindArmourBlock(original);
    RewriteFile(message, [&](OutputFile& out) {
        if (block.ended) CopyByteRange(original, 0, block.begin, out);
        out.SetLineEnd(newline);
        TextReader in(File::Open(message), HostText::Bytes, /*endsAtEofByte=*/false);
        do {
            out.WriteLine(QuoteDecryptedLine(in.ReadWholeLine()));
        } while (!in.AtEof());
        in.Close();
        if (block.ended) CopyByteRange(original, block.end, UINT64_MAX, out);
    });
    return block.ended || !block.begun;
}

// Says that the armour block had no END line, so nothing around it could be
// told apart and kept.
void ReportWholeMessageQuoted(Console& console) {
    console.ClrScr();
    PipeWriteLn(console,
                "|12The armour block has no END line|07: the whole message is the decrypted "
                "text now.");
    console.WriteLn();
    PipeWrite(console, "Press <|15ENTER|07> to return to TOLMA");
    console.WaitForEnter();
    console.ClrScr();
}

}  // namespace

Outcome SignMessageOutcome(RunState& state) {
    state.console.ClrScr();
    Outcome outcome = TransformMessage(state, SignTail(state), kLongTail);
    state.console.ClrScr();
    return outcome;
}

Outcome EncryptMessageOutcome(RunState& state, int promptColumn, int promptRow) {
    return EncryptTo(state, promptColumn, promptRow, EncryptTail);
}

Outcome EncryptSignMessageOutcome(RunState& state, int promptColumn, int promptRow) {
    return EncryptTo(state, promptColumn, promptRow, EncryptSignTail);
}

Outcome DecryptAndQuote(RunState& state) {
    state.console.ClrScr();
    bool blockKept = true;
    Outcome outcome =
        TransformMessage(state, DecryptTail(state), kShortTail, [&](const MessageWorkFile& work) {
            blockKept = QuoteDecryptedText(state, work.OriginalTextPath());
        });
    state.console.ClrScr();
    if (outcome == Outcome::Done && !blockKept) ReportWholeMessageQuoted(state.console);
    return outcome;
}

// A quoted block (a reply) reaches PGP without its quote marks, as the
// start-up check gives it; the message as it came is kept beside it, so a
// decryption that fails, an error and a signal give it back as it was.
Outcome DecryptMessageOutcome(RunState& state) {
    const std::string message = state.MessageFileName.str();
    const QuotedBlock quoted = FindQuotedBlock(message);
    if (!quoted.quoted()) return DecryptAndQuote(state);
    KeptCopy original(message);
    UnquoteArmourBlock(message, quoted, state.MessageNewline());
    Outcome outcome = DecryptAndQuote(state);
    if (outcome == Outcome::Done)
        original.Drop();
    else
        original.PutBack();
    return outcome;
}

void SignMessage(RunState& state) {
    SignMessageOutcome(state);
}

void EncryptMessage(RunState& state, int promptColumn, int promptRow) {
    EncryptMessageOutcome(state, promptColumn, promptRow);
}

void EncryptSignMessage(RunState& state, int promptColumn, int promptRow) {
    EncryptSignMessageOutcome(state, promptColumn, promptRow);
}

void DecryptMessage(RunState& state) {
    DecryptMessageOutcome(state);
}

}  // namespace tolma
