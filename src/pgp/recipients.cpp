/*
 * Builds the list of names PGP encrypts to from a mail's headers and one edited field. The To and
 * Cc addresses fill the field; each answer is split and checked against the keyring, and a failed
 * check puts its text and problem back into the prompt for another round. Bcc addresses travel
 * beside the names, shown but not editable, and are dropped with a notice where PGP cannot hide
 * them. The list then goes into the command tail, so the length test means something only once the
 * tail is filled.
 */
#include "pgp/recipients.h"

#include <algorithm>

#include "base/keys.h"
#include "console/pipe_write.h"
#include "console/scroll_field.h"
#include "pgp/mail_headers.h"
#include "pgp/recipient_check.h"
#include "pgp/run_pgp.h"
#include "platform/host.h"

namespace tolma {

namespace {

constexpr int kFieldWidth = 20;
constexpr int kFieldCapacity = 255;
constexpr std::string_view kHiddenOption = "+hidden=";

std::string Trimmed(std::string_view s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// Compares exactly, so two spellings that differ in case both stay; a name keeps its first place.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The row that shows the hidden recipients: below a prompt at the top, on
// the free bottom row below the menu.
int HiddenRow(int promptRow) {
    return promptRow == 1 ? 2 : 25;
}

void ShowHidden(Console& console, const std::vector<std::string>& hidden, int promptRow) {
    if (hidden.empty()) return;
    console.GotoXY(1, HiddenRow(promptRow));
    std::string line = "Hidden recipients (Bcc): " + JoinRecipients(hidden);
    // 79 keeps the text off the last column of an 80-column row; only the display is cut, the list
    // stays whole.
    if (line.size() > 79) line.resize(79);
    PipeWrite(console, "|07");
    console.Write(line);
}

// Why the names came back for correction, below the prompt at the top, on
// the bottom row below the menu.
void ShowProblem(Console& console, const std::string& problem, int promptRow) {
    if (problem.empty()) return;
    console.GotoXY(1, promptRow == 1 ? 3 : 25);
    std::string line = problem.size() > 79 ? problem.substr(0, 79) : problem;
    PipeWrite(console, "|12");
    console.Write(line);
    // On row 25 the hidden recipients were drawn just before, so the rest of their line must go.
    console.ClrEol();
}

// The prompt's frame: label, brackets, and the picker's key where the
// row has room for it.
void DrawPrompt(Console& console, int column, int row) {
    console.GotoXY(column, row);
    PipeWrite(console, "|15Enter Recipients Name: ");
    // The label is 23 characters long, so the bracket follows it directly; the 20-cell field fills
    // column + 24 to column + 43, just before the closing bracket.
    console.GotoXY(column + 23, row);
    PipeWrite(console, "|07[");
    console.GotoXY(column + 44, row);
    PipeWrite(console, "|07]");
    // F2=Keys takes 7 cells: from column 27 it ends in cell 79 and is drawn, from column 28 the
    // sum is 81 and it is left out.
    if (column + 46 + 7 <= 80) {
        console.GotoXY(column + 46, row);
        PipeWrite(console, "|08F2|07=Keys");
    }
}

// The hidden recipients a PGP that cannot hide them would show to every
// recipient: left out, and the user told.
void LeaveOutHidden(Console& console, RecipientList& recipients) {
    if (recipients.hidden.empty() || platform::PgpRules().hiddenRecipients) return;
    console.ClrScr();
    PipeWriteLn(console, "|12Bcc left out|07: this PGP cannot hide a recipient, so these get no");
    PipeWriteLn(console,
                "|07copy (each recipient would see them): |15" + JoinRecipients(recipients.hidden));
    recipients.hidden.clear();
    console.WriteLn();
    PipeWrite(console, "|07Press <|15ENTER|07> to continue");
    console.WaitForEnter();
}

}  // namespace

std::vector<std::string> SplitRecipients(std::string_view typed) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The step past the end closes the last name: " ann lee;;bob" gives "ann lee" at 8, nothing at
    // 9 and "bob" at 13.
    for (std::size_t i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && typed[i] != ',' && typed[i] != ';') continue;
        std::string name = Trimmed(typed.substr(start, i - start));
        if (!name.empty()) names.push_back(name);
        start = i + 1;
    }
    return names;
}

std::string JoinRecipients(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

RecipientList HeaderRecipients(std::string_view headers) {
    RecipientList list;
    for (std::string_view field : {"to", "cc"})
        for (const std::string& address : HeaderAddresses(headers, field))
            AddOnce(list.names, address);
    // Bcc comes last because its addresses are compared with the finished To and Cc list.
    for (const std::string& address : HeaderAddresses(headers, "bcc")) {
        // A Bcc address that is also an open recipient is no secret.
        if (std::find(list.names.begin(), list.names.end(), address) == list.names.end())
            AddOnce(list.hidden, address);
    }
    return list;
}

void AddRecipients(PgpTail& tail, const RecipientList& recipients, bool hiddenRecipients) {
    for (const std::string& name : recipients.names) tail.Name(name);
    if (!hiddenRecipients) return;
    for (const std::string& name : recipients.hidden) tail.NamedOption(kHiddenOption, name);
}

RecipientList AskRecipients(RunState& state, int column, int row) {
    Console& console = state.console;
    const RecipientList fromHeaders = HeaderRecipients(state.MessageHeaders);
    RecipientList recipients;
    recipients.hidden = fromHeaders.hidden;
    std::string typed = JoinRecipients(fromHeaders.names);
    const ScrollFieldLook look{kFieldWidth, 5, 9, 0xFE};
    std::string problem;
    for (;;) {
        DrawPrompt(console, column, row);
        ShowHidden(console, recipients.hidden, row);
        ShowProblem(console, problem, row);
        ScrollFieldAnswer answer =
            ScrollField(console, look, kFieldCapacity, column + 24, row, typed, scan::kF2);
        // Taken over before the exit key is looked at, so F2 hands the picker what was typed so
        // far.
        typed = answer.text.str();
        if (answer.byExitKey) {
            typed = PickIntoField(state, typed);
            // Back to the field without a check, so the picked names can still be edited.
            continue;
        }
        recipients.names = SplitRecipients(typed);
        // Bcc addresses alone do not count: an emptied field drops them too.
        if (recipients.names.empty()) {
            console.ClrScr();
            return {};
        }
        RecipientCheck check = CheckRecipients(state, recipients.names);
        if (check.ok) {
            recipients.names = check.names;
            break;
        }
        typed = check.field;
        problem = check.problem;
    }
    console.TextColor(15);
    console.ClrScr();
    LeaveOutHidden(console, recipients);
    return recipients;
}

bool TailFitsHost(RunState& state, const PgpTail& tail, std::size_t tailLimit) {
    // A limit of 0 means none. A tail of exactly the limit still fits: with 126, a length of 126
    // passes and 127 does not.
    if (tailLimit == 0 || tail.ShownLength() <= tailLimit) return true;
    state.console.ClrScr();
    ReportPgpNotRun(state, "the command line would hold " + std::to_string(tail.ShownLength()) +
                               " characters, more than the " + std::to_string(tailLimit) +
                               " PGP can be given; no recipient is cut.");
    return false;
}

}  // namespace tolma
