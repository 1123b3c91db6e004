#include "pgp/key_ops.h"

#include <string>

#include "base/keys.h"
#include "base/text_ops.h"
#include "console/line_blanks.h"
#include "console/pipe_write.h"
#include "console/screen.h"
#include "console/scroll_field.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "pgp/key_picker.h"
#include "pgp/keyring_read.h"
#include "pgp/prompts.h"
#include "pgp/quote_rules.h"
#include "pgp/run_pgp.h"
#include "platform/host.h"

namespace tolma {

namespace {

// Lines of the extracted key are read up to this length.
constexpr std::size_t kKeyLineLimit = 100;
// The adopted copy loses leading characters while a blank stands in one of
// the first five places: quote prefixes go, armour lines stay whole.
constexpr std::size_t kAdoptBlankPositions = 5;

// Runs PGP with a key-management tail and reports a failure.
void RunKeyCommand(RunState& state, const PgpTail& tail) {
    PgpRun run = RunPgp(state, tail, kShortTail);
    if (run.Failed()) PgpErrorReport(state, run);
}

// The common pattern: clear, run, report, clear.
void KeyOperation(RunState& state, const PgpTail& tail) {
    state.console.ClrScr();
    RunKeyCommand(state, tail);
    state.console.ClrScr();
}

PgpTail UserTail(std::string_view option, const RunState& state) {
    PgpTail tail;
    tail.Word(option).Name(state.config.UserName);
    return tail;
}

// TOLMA.ASC as the text appended to the message: a line end, then each of
// its lines with a line end, the message's own.
std::string KeyFileText(std::string_view newline) {
    std::string text(newline);
    TextReader in(kKeyFile);
    while (!in.AtEof()) {
        text += in.ReadLine(kKeyLineLimit).view();
        text += newline;
    }
    in.Close();
    return text;
}

// Removes whatever holds the key file's name (a link itself, never what it
// points to); answers whether the name is free.
bool RemoveStaleKeyFile() {
    if (platform::KindOf(kKeyFile) != platform::EntryKind::Missing) EraseFile(kKeyFile);
    return platform::KindOf(kKeyFile) == platform::EntryKind::Missing;
}

// Writes the message without quote prefixes to the work file, readable by
// its owner only: it may hold decrypted text.
void WriteAdoptCopy(const std::string& message, HostText host) {
    TextReader in(message, host);
    OutputFile out(kWorkFile, /*ownerOnly=*/true);
    while (!in.AtEof()) out.WriteLine(StripQuotePrefix(in.ReadLine(), kAdoptBlankPositions));
    out.Close();
    in.Close();
}

// The adopted copy goes after every run, and on every way out of it.
struct AdoptCopyEraser {
    ~AdoptCopyEraser() { EraseFile(kWorkFile); }
};

}  // namespace

void AppendPublicKey(RunState& state) {
    Console& console = state.console;
    console.ClrScr();
    PgpTail tail = UserTail("-kxa", state);
    tail.Word(kKeyFile);
    // Only a key PGP writes in this run may reach the message: a TOLMA.ASC
    // already there (a stale one, or a link to a private file) goes first.
    PgpRun run = RunPgp(state, tail, kShortTail, {[] { return RemoveStaleKeyFile(); }, {}});
    if (!run.ran) {
        ReportPgpNotRun(state,
                        std::string("a ") + kKeyFile + " that cannot be removed is in the way.");
    } else if (run.Failed()) {
        PgpErrorReport(state, run);
    } else if (platform::KindOf(kKeyFile) == platform::EntryKind::Regular) {
        AppendToFileSafely(state.MessageFileName.str(), KeyFileText(state.MessageNewline()));
        EraseFile(kKeyFile);
    } else {
        // Anything else under the name is no key of PGP's: it goes unread.
        RemoveStaleKeyFile();
    }
    console.ClrScr();
}

void AdoptKeys(RunState& state) {
    Console& console = state.console;
    console.ClrScr();
    const std::string message = state.MessageFileName.str();
    if (!FileExists(message)) {
        console.WriteLn();
        PipeWrite(console, "|09M|01essage |09f|01ile |09i|01s |09e|01mpty|07! |09A|01borting|07.");
        console.Delay(1500);
        console.ClrScr();
        return;
    }
    PgpTail tail;
    tail.Word("-ka").Word(kWorkFile);
    PgpRun run;
    {
        AdoptCopyEraser eraser;
        run = RunPgp(state, tail, kShortTail, {{}, [&] {
                                                   WriteAdoptCopy(message, console.hostText());
                                                   return true;
                                               }});
    }
    if (run.Failed()) PgpErrorReport(state, run);
    console.ClrScr();
}

void ViewKeyring(RunState& state) {
    Console& console = state.console;
    console.ClrScr();
    PgpTail tail;
    tail.Word("-kvm");
    PgpRun run = RunPgp(state, tail, kShortTail);
    PipeWrite(console, "|09" + std::string(80, '\xC4'));
    console.GotoXY(1, 25);
    ClearBottomLine(console);
    console.GotoXY(28, 25);
    PipeWrite(console, "|15Press |07<|15ENTER|07> |15To Continue");
    console.WaitForEnter();
    if (run.Failed()) PgpErrorReport(state, run);
    console.ClrScr();
}

namespace {

// The remove-key prompt: a name of 20 characters, or with F2 the key ID of
// one key picked from the keyring.
Str255 AskKeyToRemove(RunState& state) {
    Console& console = state.console;
    const ScrollFieldLook look{20, 5, 9, 0xFE};
    std::string typed;
    for (;;) {
        console.GotoXY(21, 22);
        PipeWrite(console, "|15Enter Name To Remove: ");
        console.GotoXY(44, 22);
        PipeWrite(console, "|07[");
        console.GotoXY(65, 22);
        PipeWrite(console, "|07]");
        ScrollFieldAnswer answer = ScrollField(console, look, 20, 45, 22, typed, scan::kF2);
        if (!answer.byExitKey) return answer.text;
        typed = answer.text.str();
        const std::vector<KeyEntry> keys = ReadKeyring(state);
        const Screen before = console.screen();
        std::vector<std::size_t> picked = PickKeys(console, keys, "", /*several=*/false);
        console.screen() = before;
        if (!picked.empty()) typed = KeyName(keys[picked[0]]);
    }
}

}  // namespace

void RemoveKey(RunState& state) {
    Console& console = state.console;
    Str255 name = AskKeyToRemove(state);
    if (name.empty()) {
        console.ClrScr();
        return;
    }
    console.TextColor(15);
    console.ClrScr();
    PgpTail tail;
    tail.Word("-kr").Name(name);
    RunKeyCommand(state, tail);
    console.ClrScr();
}

void EditSecretKey(RunState& state) {
    KeyOperation(state, UserTail("-ke", state));
}

void GenerateKeyPair(RunState& state) {
    PgpTail tail;
    tail.Word("-kg");
    KeyOperation(state, tail);
}

void RevokeKey(RunState& state) {
    Console& console = state.console;
    Str255 answer = AskInBrackets(
        console, "|15Enter \"IAGREE\" To PREMENANTLY Revoke Your Key:", 21, 22, 68, 75, 6);
    if (UpperCase(answer) != "IAGREE") return;
    console.TextColor(15);
    console.ClrScr();
    RunKeyCommand(state, UserTail("-kd", state));
    console.ClrScr();
}

}  // namespace tolma
