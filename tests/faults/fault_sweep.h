// The fault sweep: runs one message-changing path of the real program once
// to count the file operations it makes in its working directory, then once
// more for every one of them failing in turn with each errno, and checks
// after every run that nothing was lost, that the program neither crashed
// nor hung, and that a run-time error was reported in ERROR.LOG with a
// nonzero exit status.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_run.h"

namespace tolma::faults {

using pty::PtyRequest;
using pty::PtyResult;
using pty::PtyRun;
using pty::Responder;
using pty::RunOnPty;

// Where one run lives: the program's copy (its directory holds ERROR.LOG and
// is outside the fault scope), the working directory (the fault scope, the
// current directory of the run) and the fake PGP's directory.
struct Layout {
    std::string root, bin, work, pgp;
    // A directory on another file system (/dev/shm, a tmpfs) for a message
    // kept there, as mail readers keep it in /tmp; empty when not asked for.
    std::string elsewhere;
    std::string Work(const std::string& name) const { return work + "/" + name; }
};

// The configuration record's fields, written as the 726-byte TOLMA.CFG.
struct ConfigFields {
    std::string UserName = "JOHN DOE";
    std::string PgpPath;  // empty: the layout's fake PGP directory
    std::string EditorPath = "/bin/true";
    std::string SignatureFile = "NONE";
    std::string KludgeLine = "NONE";
    std::string ViewerPath = "NONE";
    bool AutoDetect = false;
    std::string DefaultTagFile = "NONE";
    std::string AfterEditUtil = "NONE";
    std::string TagPath = "NONE";
    std::string SpellChecker = "NONE";
};
std::string EncodeConfig(const ConfigFields& fields);

struct Scenario {
    std::string name;
    std::string program = "tolma";  // tolma, tolma32 or fault_probe
    // The command line after the program's name.
    std::function<std::vector<std::string>(const Layout&)> args;
    // Writes every input of the run: message, configuration, other files.
    std::function<void(const Layout&)> setup;
    // Files (in the working directory) that must hold their old or their new
    // content after every run; the first is the message.
    std::vector<std::string> watched = {"MSG.TXT"};
    // When set, the new content of the first watched file must be this (the
    // clean run is checked against it).
    std::optional<std::string> expected;
    // False for a path whose clean run leaves everything as it was (a PGP
    // that fails): the sweep then proves that the faults keep it so.
    bool expectChange = true;
    // Further complete states of the message that a fault may leave: a path
    // of two steps (the PID line, then the tear line) may stop after the
    // first, whole.
    std::vector<std::string> alsoWhole;
    std::vector<Responder> responders;
    std::vector<std::pair<std::string, std::string>> env;
    // A fault that leaves everything as it was with exit status 0 is allowed
    // (the path reports failures on the screen itself, as PGP failures are).
    bool silentAllowed = false;
    // The exit status of the clean run: a switch whose PGP fails or writes
    // nothing says so in its status.
    int cleanStatus = 0;
    // The program writes ERROR.LOG for a run-time error (the probe only exits
    // with the error number).
    bool logsErrors = true;
    // After the chosen call fails, every later call of the same operation
    // fails too: a disk that stays full, a directory that stays read-only.
    bool sticky = false;
    // The message lies in the layout's `elsewhere` directory, on another file
    // system than the working directory; the first watched name is there, and
    // the fault scope takes in that directory too.
    bool messageElsewhere = false;
    // Generous: a loaded machine is slow, and a real hang never ends.
    int timeoutMs = 30000;
};

struct SweepFigures {
    int points = 0;   // file operations counted in the clean run
    int runs = 0;     // fault runs made
    int lost = 0;     // runs that left a watched file neither old nor new
    int crashed = 0;  // ended by a signal
    int hung = 0;     // timed out
    int unreported =
        0;           // nonzero exit without a well-formed ERROR.LOG report, or a report with exit 0
    int silent = 0;  // exit 0, nothing changed, no report
    int terminal = 0;                   // terminal not restored
    int unreached = 0;                  // the chosen call was never made (the run went otherwise)
    long slowestMs = 0;                 // the longest fault run
    std::vector<std::string> failures;  // one line each, the first ones
    std::string cleanProblem;           // the clean run did not do its work
};

// The errnos every fault point is failed with.
const std::vector<std::pair<int, std::string>>& SweepErrnos();

SweepFigures RunSweep(const Scenario& scenario);

// Scenarios print as their names in test output.
inline void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// Prepares a fresh layout for one run of `scenario` (used by the signal
// tests too). `slot` tells parallel runs apart.
Layout PrepareLayout(const Scenario& scenario, int slot);
// The program's path inside a layout.
std::string ProgramIn(const Layout& layout, const std::string& program);
// The scenario's program on a terminal with the file calls counted into
// `traceFile` (removed first) and call `at` marked for the fault; the caller
// adds what happens there.
PtyRequest FaultRequest(const Scenario& scenario, const Layout& layout, long at,
                        const std::string& traceFile);
std::optional<std::string> ReadIfExists(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Checks ERROR.LOG's text: one well-formed report; gives its exit code.
bool ParseErrorLog(const std::string& log, int& exitCode, std::string& why);

// A message of `lines` numbered text lines, CR LF ended.
std::string SampleMessage(int lines);

}  // namespace tolma::faults
