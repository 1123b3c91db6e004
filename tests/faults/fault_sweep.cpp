/*
 * Runs a program once with no fault to learn its file calls and its finished files, then once for
 * each pairing of a call with an errno, and counts what went wrong. Control passes from RunSweep
 * to PrepareLayout, which lays out the inputs for one slot, then to RunOnce, which runs the
 * program on a terminal and collects what it left behind, and to Judge, which compares that with
 * the clean run. The clean run must come first, because its trace numbers the fault points and its
 * files define the new content. Worker threads share one job list and one set of figures, but each
 * has a slot, and so a directory tree, of its own.
 */
#include "fault_sweep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "app/exit_status.h"
#include "config/config_codec.h"

namespace fs = std::filesystem;

namespace tolma::faults {

namespace {

// A range test, so it relies on the switch statuses being numbered without gaps between these two,
// both included. A status outside the range is held to the ERROR.LOG rules in Judge.
bool IsSwitchStatus(int code) {
    return code >= tolma::kExitPgpFailed && code <= tolma::kExitRecoveredText;
}

}  // namespace

namespace {

// Bounds the stored texts, since the one for a hang carries a whole screen. The counters in
// SweepFigures go on counting past it.
constexpr std::size_t kMaxFailureLines = 25;

// Every run of this process lives under one temporary directory, removed at
// the end unless TOLMA_FAULT_KEEP is set (to look at a failure).
struct BaseDirectory {
    std::string path;
    BaseDirectory() {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/tolma-faults-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? made : "";
    }
    ~BaseDirectory() {
        std::error_code ignored;
        // With no directory made there is nothing to remove, and leaving here keeps an empty path
        // away from remove_all.
        if (path.empty() || std::getenv("TOLMA_FAULT_KEEP")) return;
        fs::remove_all(path, ignored);
        for (const std::string& dir : elsewhere) fs::remove_all(dir, ignored);
    }
    std::vector<std::string> elsewhere;  // the layouts' directories on /dev/shm
};

// Made on first use and destroyed at normal process exit, so the directories last through all the
// sweeps of one process and the slots are reused from scenario to scenario.
BaseDirectory& Base() {
    static BaseDirectory base;
    return base;
}

std::string BaseDir() {
    return Base().path;
}

// The message's path for a watched name: the first one of a scenario whose
// message lies elsewhere is there.
std::string WatchedPath(const Scenario& scenario, const Layout& layout, std::size_t i) {
    if (i == 0 && scenario.messageElsewhere) return layout.elsewhere + "/" + scenario.watched[0];
    return layout.Work(scenario.watched[i]);
}

// Turns a scenario's program name into the path fixed at build time. Another name is returned
// unchanged and so is taken as a path itself.
std::string BinaryPath(const std::string& program) {
    if (program == "tolma") return FAULT_TOLMA;
    if (program == "tolma32") return FAULT_TOLMA32;
    if (program == "fault_probe") return FAULT_PROBE;
    return program;
}

// A positive TOLMA_FAULT_JOBS wins without an upper limit; zero, a negative number or text that is
// no number falls through to the hardware count. That is kept between 2 and 8: 16 threads give 8,
// 4 give 4, and an unknown count, reported as 0, gives 2.
int Jobs() {
    if (const char* jobs = std::getenv("TOLMA_FAULT_JOBS")) {
        int n = std::atoi(jobs);
        if (n > 0) return n;
    }
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 8 ? 8 : (hardware < 2 ? 2 : static_cast<int>(hardware));
}

// One line stands for one file call, so the number of lines is the number of calls and line n - 1
// describes fault point n. A missing trace gives an empty list.
std::vector<std::string> TraceLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Describe(const std::optional<std::string>& bytes) {
    if (!bytes) return "missing";
    return std::to_string(bytes->size()) + " bytes";
}

struct Snapshot {
    std::vector<std::optional<std::string>> files;
};

// Keeps the order of scenario.watched, because Judge and RunSweep match snapshots by index.
Snapshot Take(const Scenario& scenario, const Layout& layout) {
    Snapshot snapshot;
    for (std::size_t i = 0; i < scenario.watched.size(); ++i)
        snapshot.files.push_back(ReadIfExists(WatchedPath(scenario, layout, i)));
    return snapshot;
}

struct Run {
    PtyResult pty;
    Snapshot after;
    // Empty when the program wrote no ERROR.LOG, which Judge treats differently from a log with
    // nothing in it.
    std::optional<std::string> log;
    std::vector<std::string> trace;
    std::vector<std::string> workFiles;  // what is left in the working directory
    long elapsedMs = 0;
};

// Fault points are numbered from 1, so the clean run passes 0 for failAt. The layout must be
// freshly prepared, or the snapshot and the log would mix in what an earlier run left.
Run RunOnce(const Scenario& scenario, const Layout& layout, long failAt, const std::string& error) {
    // Beside the working directory and not in it, so the trace lies outside the fault scope and is
    // not listed among the work files.
    std::string trace = layout.root + "/trace";
    PtyRequest request = FaultRequest(scenario, layout, failAt, trace);
    request.env.push_back({"TOLMA_FAULT_ERRNO", error});
    if (scenario.sticky) request.env.push_back({"TOLMA_FAULT_STICKY", "1"});
    Run run;
    auto started = std::chrono::steady_clock::now();
    run.pty = RunOnPty(request);
    run.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    // Everything is copied into memory here, because the next PrepareLayout for this slot wipes
    // the working directory.
    run.after = Take(scenario, layout);
    run.log = ReadIfExists(layout.bin + "/ERROR.LOG");
    run.trace = TraceLines(trace);
    for (const auto& entry : fs::directory_iterator(layout.work))
        run.workFiles.push_back(entry.path().filename());
    return run;
}

// Which of the two allowed contents a file holds, if any.
enum class Holds { Old, New, Neither };

// Missing is a content like the others: a file absent before and still absent counts as Old. Old
// is tested first, so a file the clean run leaves alone is Old and not New, which Judge needs to
// tell whether anything changed.
Holds Classify(const std::optional<std::string>& now, const std::optional<std::string>& before,
               const std::optional<std::string>& expected) {
    if (now == before) return Holds::Old;
    if (now == expected) return Holds::New;
    return Holds::Neither;
}

// The flags are independent and one run can set several. An allowed silent run and an unreached
// call set their flag without adding to the text, so they show in the counts but not among the
// failure lines.
struct Verdict {
    bool lost = false, crashed = false, hung = false, unreported = false, silent = false,
         terminal = false, unreached = false;
    std::string why;
    void Add(const std::string& text) { why += (why.empty() ? "" : "; ") + text; }
};

// Both snapshots come from the clean run in slot 0, while this run may be in another slot. A
// scenario's watched contents must therefore not depend on the layout's paths, or sound runs would
// be counted as lost.
Verdict Judge(const Scenario& scenario, const Layout& layout, const Snapshot& before,
              const Snapshot& expected, const Run& run, long failAt) {
    Verdict verdict;
    const PtyResult& pty = run.pty;
    bool allOld = true;
    for (std::size_t i = 0; i < scenario.watched.size(); ++i) {
        Holds holds = Classify(run.after.files[i], before.files[i], expected.files[i]);
        // Only the first watched file has further accepted states. They count as New, so a run
        // that stopped after its first step is not taken for one that changed nothing.
        if (holds == Holds::Neither && i == 0) {
            for (const std::string& whole : scenario.alsoWhole)
                if (run.after.files[0] == whole) holds = Holds::New;
        }
        if (holds != Holds::Old) allOld = false;
        if (holds != Holds::Neither) continue;
        verdict.lost = true;
        std::string text = scenario.watched[i] + " holds " + Describe(run.after.files[i]) +
                           " (old " + Describe(before.files[i]) + ", new " +
                           Describe(expected.files[i]) + ")";
        if (i == 0) {
            // Helps whoever reads the failure: an intact copy under a scratch name is mentioned,
            // but the run still counts as lost. The test for a present copy comes first because a
            // missing scratch file would otherwise equal a watched file that was missing before.
            for (const char* work : {"TOLMA.TMP", "___TEMP.$$$"}) {
                auto copy = ReadIfExists(layout.Work(work));
                if (copy && (copy == before.files[0] || copy == expected.files[0]))
                    text += std::string(", only copy in ") + work;
            }
        }
        verdict.Add(text);
    }
    if (pty.timedOut) {
        verdict.hung = true;
        verdict.Add("hung; screen:\n" + pty.screen);
    }
    if (pty.signaled) {
        verdict.crashed = true;
        verdict.Add("ended by signal " + std::to_string(pty.signal));
    }
    // A switch run that did not do what it was asked ends with its own
    // status and reports nothing in ERROR.LOG: that is its report.
    if (pty.exited && pty.exitCode != 0 && !IsSwitchStatus(pty.exitCode)) {
        int logged = 0;
        std::string why;
        // The empty branch ends the chain for a program that keeps no log, so its nonzero status
        // is accepted as the report.
        if (!scenario.logsErrors) {
        } else if (!run.log) {
            verdict.unreported = true;
            verdict.Add("exit " + std::to_string(pty.exitCode) + " without ERROR.LOG");
        } else if (!ParseErrorLog(*run.log, logged, why)) {
            verdict.unreported = true;
            verdict.Add("malformed ERROR.LOG: " + why);
        } else if ((logged & 0xFF) != pty.exitCode &&
                   !((logged & 0xFF) == 0 && pty.exitCode == 1)) {
            // An exit status carries only the low eight bits of the logged number: ExitCode 258
            // agrees with status 2. ExitCode 256 has a low byte of 0, which would look like
            // success, so status 1 is accepted for it.
            verdict.unreported = true;
            verdict.Add("ERROR.LOG says ExitCode " + std::to_string(logged) + ", exit status " +
                        std::to_string(pty.exitCode));
        }
    }
    // The other direction: a logged error must not end as success. PrepareLayout removed any
    // earlier log, so this one belongs to this run.
    if (pty.exited && pty.exitCode == 0 && run.log) {
        verdict.unreported = true;
        verdict.Add("ERROR.LOG written but exit status 0");
    }
    // Where the clean run itself changes nothing, an unchanged message is the right result and
    // must not be counted as a swallowed failure.
    bool changes = false;
    for (std::size_t i = 0; i < scenario.watched.size(); ++i)
        if (before.files[i] != expected.files[i]) changes = true;
    if (pty.exited && pty.exitCode == 0 && !run.log && allOld && changes) {
        // Counted even where the scenario allows it, so the figures still show it; only the
        // failure text is held back.
        verdict.silent = true;
        if (!scenario.silentAllowed)
            verdict.Add("failure swallowed: exit 0, nothing changed, nothing logged");
    }
    // A run that timed out never reached its own clean-up, so its terminal state says nothing
    // more. Runs ended by a signal are still checked.
    if (!pty.timedOut && (!pty.termiosRestored || !pty.cursorVisible)) {
        verdict.terminal = true;
        verdict.Add(!pty.termiosRestored ? "terminal mode not restored (" + pty.termiosChange + ")"
                                         : "cursor left hidden");
    }
    // Fewer calls than failAt means the marked one was never made: with failAt 12 and 9 trace
    // lines, the program took another path than in the clean run.
    if (static_cast<long>(run.trace.size()) < failAt) verdict.unreached = true;
    return verdict;
}

// A failed removal is ignored, but a directory that cannot be created throws.
void ResetDir(const std::string& dir) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
}

}  // namespace

// The name, not the number, is what a run receives in TOLMA_FAULT_ERRNO. Another entry adds one
// run per fault point to every sweep: 100 points make 400 runs with these four.
const std::vector<std::pair<int, std::string>>& SweepErrnos() {
    static const std::vector<std::pair<int, std::string>> errnos = {
        {ENOSPC, "ENOSPC"}, {EACCES, "EACCES"}, {EIO, "EIO"}, {EXDEV, "EXDEV"}};
    return errnos;
}

// A file that cannot be opened for whatever reason counts as missing. An empty file gives an empty
// string, which is a content and not the same as missing.
std::optional<std::string> ReadIfExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An empty PgpPath is encoded as it stands; filling in the layout's PGP directory is up to the
// caller.
std::string EncodeConfig(const ConfigFields& f) {
    // The program's own codec writes the record, so the layout lives in one place.
    ConfigRecord record;
    record.UserName = f.UserName;
    record.PgpPath = f.PgpPath;
    record.EditorPath = f.EditorPath;
    record.SignatureFile = f.SignatureFile;
    record.KludgeLine = f.KludgeLine;
    record.ViewerPath = f.ViewerPath;
    record.AutoDetect = f.AutoDetect;
    record.DefaultTagFile = f.DefaultTagFile;
    record.AfterEditUtil = f.AfterEditUtil;
    record.TagPath = f.TagPath;
    record.SpellChecker = f.SpellChecker;
    const auto bytes = EncodeConfigRecord(record);
    return std::string(bytes.begin(), bytes.end());
}

// The number makes every line different, so a dropped, repeated or misplaced line changes the
// text. Zero lines give an empty message.
std::string SampleMessage(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text +=
            "Line " + std::to_string(i) + " of the message, with some words to fill it out.\r\n";
    return text;
}

// PrepareLayout copies the binary to this path and FaultRequest starts it from here, so both must
// get the path from this function.
std::string ProgramIn(const Layout& layout, const std::string& program) {
    return layout.bin + "/" + fs::path(BinaryPath(program)).filename().string();
}

// Needs a layout from PrepareLayout, since the program's copy must already be there. The old trace
// has to go because the number of its lines is read as the number of calls made.
PtyRequest FaultRequest(const Scenario& scenario, const Layout& layout, long at,
                        const std::string& traceFile) {
    PtyRequest request;
    request.argv.push_back(ProgramIn(layout, scenario.program));
    std::vector<std::string> args = scenario.args(layout);
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.cwd = layout.work;
    request.responders = scenario.responders;
    request.timeoutMs = scenario.timeoutMs;
    request.env = scenario.env;
    ::unlink(traceFile.c_str());
    request.env.push_back({"LD_PRELOAD", FAULT_INJECT_LIB});
    // The scope is a list of directories joined by a colon, with the second one present only for a
    // message kept elsewhere.
    request.env.push_back({"TOLMA_FAULT_SCOPE", layout.elsewhere.empty()
                                                    ? layout.work
                                                    : layout.work + ":" + layout.elsewhere});
    request.env.push_back({"TOLMA_FAULT_TRACE", traceFile});
    request.env.push_back({"TOLMA_FAULT_AT", std::to_string(at)});
    return request;
}

// Empties the working directory on each call but keeps the slot's program copies and PGP link,
// which makes repeated runs cheap. Two runs must not use one slot at the same time.
Layout PrepareLayout(const Scenario& scenario, int slot) {
    Layout layout;
    layout.root = BaseDir() + "/w" + std::to_string(slot);
    layout.bin = layout.root + "/bin";
    layout.work = layout.root + "/work";
    layout.pgp = layout.root + "/pgp";
    fs::create_directories(layout.bin);
    ResetDir(layout.work);
    if (scenario.messageElsewhere) {
        // Carries the unique name of the base directory, so that two test processes using the same
        // slot number do not meet on /dev/shm.
        layout.elsewhere =
            "/dev/shm/" + fs::path(BaseDir()).filename().string() + "-w" + std::to_string(slot);
        // The directory outlives the run, so it is listed once per slot. RunSweep prepares every
        // slot before starting threads, so the workers find it present and do not touch this
        // shared list.
        if (!fs::exists(layout.elsewhere)) Base().elsewhere.push_back(layout.elsewhere);
        ResetDir(layout.elsewhere);
    }
    if (!fs::exists(layout.pgp + "/pgp")) {
        fs::create_directories(layout.pgp);
        fs::create_symlink(FAULT_PGP, layout.pgp + "/pgp");
    }
    // The program's own directory holds ERROR.LOG and the default TOLMA.CFG:
    // a copy of the binary (a link would report the build directory).
    std::string program = ProgramIn(layout, scenario.program);
    // Copied once per slot and program, then reused; the workers thus find their copy in place and
    // do not write a binary while others start programs.
    if (!fs::exists(program)) fs::copy_file(BinaryPath(scenario.program), program);
    std::error_code ignored;
    // The program's directory is not reset like the working one, so a log or configuration from
    // the previous run would be taken for this run's.
    fs::remove(layout.bin + "/ERROR.LOG", ignored);
    fs::remove(layout.bin + "/TOLMA.CFG", ignored);
    // Last, because the inputs it writes would be wiped by the steps above.
    scenario.setup(layout);
    return layout;
}

// Sets exitCode only on success and why only on failure. Each pattern must match its whole line,
// and the line count allows exactly one report: two five-line reports in one log make ten lines
// and are refused.
bool ParseErrorLog(const std::string& log, int& exitCode, std::string& why) {
    static const std::regex header(
        "-------- (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [1-9][0-9]*");
    static const std::regex halted(
        "[0-2][0-9]:[0-5][0-9]:[0-5][0-9] A RunTime Error Has Occured - Program Halted!");
    static const std::regex address(
        "[0-2][0-9]:[0-5][0-9]:[0-5][0-9] Address  = [0-9A-F]{4}:[0-9A-F]{4}");
    static const std::regex code("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] ExitCode = (-?[0-9]+)");
    static const std::regex error("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] Error    = [A-Z][^\r\n]*\\.");
    static const std::regex file("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] File     = [^\r\n]+");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line must end in CR LF, the last one too: "a\r\nb\r\n" gives two lines, while "a\r\nb"
    // fails at b. An empty log gives no lines and is refused by the count below.
    while (start < log.size()) {
        std::size_t end = log.find("\r\n", start);
        if (end == std::string::npos) {
            why = "a line without CR LF";
            return false;
        }
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    // The sixth line names the file, where the error concerns one.
    if (lines.size() != 5 && lines.size() != 6) {
        why = std::to_string(lines.size()) + " lines";
        return false;
    }
    std::smatch match;
    if (!std::regex_match(lines[0], header))
        why = "date line: " + lines[0];
    else if (!std::regex_match(lines[1], halted))
        why = "halt line: " + lines[1];
    else if (!std::regex_match(lines[2], address))
        why = "address line: " + lines[2];
    else if (!std::regex_match(lines[3], match, code))
        why = "exit code line: " + lines[3];
    else if (!std::regex_match(lines[4], error))
        why = "error line: " + lines[4];
    else if (lines.size() == 6 && !std::regex_match(lines[5], file))
        why = "file line: " + lines[5];
    else {
        // The match still holds the groups of the exit code line, as the other patterns are tested
        // without storing theirs.
        exitCode = std::stoi(match[1].str());
        return true;
    }
    return false;
}

// Returns early with cleanProblem set and no fault runs made when the clean run is not as the
// scenario says, because its files are the yardstick for all the others.
SweepFigures RunSweep(const Scenario& scenario) {
    SweepFigures figures;
    // The clean run: counts the fault points and gives the new content.
    Layout first = PrepareLayout(scenario, 0);
    // Must lie between preparing the layout and running the program: earlier the inputs are not
    // there, later they are already changed.
    Snapshot before = Take(scenario, first);
    Run clean = RunOnce(scenario, first, 0, "EIO");
    Snapshot expected = clean.after;
    std::vector<std::string> points = clean.trace;
    figures.points = static_cast<int>(points.size());
    if (!clean.pty.exited || clean.pty.exitCode != scenario.cleanStatus || clean.log) {
        figures.cleanProblem =
            "the clean run ended with status " + std::to_string(clean.pty.exitCode) +
            (clean.pty.timedOut ? " (hung)" : "") +
            (clean.log ? ", ERROR.LOG:\n" + *clean.log : "") + "\nscreen:\n" + clean.pty.screen;
        return figures;
    }
    // Only the first watched file is compared with the text the scenario demands; for the others,
    // what the clean run left is taken as right.
    if (scenario.expected && expected.files[0] != scenario.expected) {
        figures.cleanProblem = "the clean run left " + Describe(expected.files[0]) + " in " +
                               scenario.watched[0] + ", not the " + Describe(scenario.expected) +
                               " expected:\n" + expected.files[0].value_or("(missing)") +
                               "\nscreen:\n" + clean.pty.screen;
        return figures;
    }
    bool changes = false;
    for (std::size_t i = 0; i < scenario.watched.size(); ++i)
        if (before.files[i] != expected.files[i]) changes = true;
    if (changes && !scenario.expectChange) {
        figures.cleanProblem = "the clean run changed what it must keep: " + scenario.watched[0] +
                               " holds " + Describe(expected.files[0]) + "\nscreen:\n" +
                               clean.pty.screen;
        return figures;
    }
    if (!changes && scenario.expectChange) {
        figures.cleanProblem = "the clean run changed nothing; screen:\n" + clean.pty.screen;
        return figures;
    }

    struct Job {
        long at;
        std::string error;
    };
    std::vector<Job> jobs;
    // TOLMA_FAULT_ONLY=N runs only fault point N (to look at one failure).
    long only = std::getenv("TOLMA_FAULT_ONLY") ? std::atol(std::getenv("TOLMA_FAULT_ONLY")) : 0;
    for (long at = 1; at <= figures.points; ++at)
        for (const auto& [number, name] : SweepErrnos())
            if (only == 0 || only == at) jobs.push_back({at, name});
    // Gives each index to exactly one worker. The job list is complete before the threads start
    // and is not changed after, so they read it without the lock.
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    auto worker = [&](int slot) {
        for (;;) {
            std::size_t index = next++;
            if (index >= jobs.size()) return;
            const Job& job = jobs[index];
            // Prepared anew for each job, since the run before it may have changed or removed the
            // inputs.
            Layout layout = PrepareLayout(scenario, slot);
            Run run = RunOnce(scenario, layout, job.at, job.error);
            Verdict verdict = Judge(scenario, layout, before, expected, run, job.at);
            // Taken only once the run is over and judged, so programs run side by side and just
            // the adding up is done one at a time.
            std::lock_guard<std::mutex> guard(lock);
            ++figures.runs;
            if (run.elapsedMs > figures.slowestMs) figures.slowestMs = run.elapsedMs;
            // A flag adds 1 or 0, so each counter is a number of runs and one run can raise
            // several of them.
            figures.lost += verdict.lost;
            figures.crashed += verdict.crashed;
            figures.hung += verdict.hung;
            figures.unreported += verdict.unreported;
            figures.silent += verdict.silent;
            figures.terminal += verdict.terminal;
            figures.unreached += verdict.unreached;
            if (!verdict.why.empty() && figures.failures.size() < kMaxFailureLines)
                figures.failures.push_back("fault " + std::to_string(job.at) + " [" +
                                           points[job.at - 1] + "] " + job.error + ": " +
                                           verdict.why);
        }
    };
    std::vector<std::thread> threads;
    int count = Jobs();
    // Every layout is made before any thread starts a program: a binary being
    // copied while another thread forks cannot be started ("text file busy").
    for (int slot = 1; slot <= count; ++slot) PrepareLayout(scenario, slot);
    for (int slot = 1; slot <= count; ++slot) threads.emplace_back(worker, slot);
    // The workers use this function's local variables by reference, so all of them must end before
    // it returns.
    for (std::thread& thread : threads) thread.join();
    return figures;
}

}  // namespace tolma::faults
