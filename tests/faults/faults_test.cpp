// Every message-changing path of the real program, swept with a failure of
// each of its file operations in turn (see fault_sweep.h): after every run
// the message holds its old or its new content, whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fault_sweep.h"

namespace tolma::faults {
namespace {

const std::string kPidLine = "\x01TAG: TOLMA v1.20\r\n";
const std::string kTearLine = "-!- TOLMA v1.20 ";
// Big enough that copies go in several blocks.
const std::string kMessage = SampleMessage(700);

// The main menu is left with Esc; screens that wait for Enter get it.
const std::vector<Responder> kLeaveMenu = {
    {"Selection", "\x1b"},
    {"Press <ENTER>", "\r"},
};

void WriteConfig(const Layout& layout, ConfigFields fields, const std::string& where = "") {
    if (fields.PgpPath.empty()) fields.PgpPath = layout.pgp + "/";
    WriteBytes(where.empty() ? layout.bin + "/TOLMA.CFG" : where, EncodeConfig(fields));
}

Scenario ProbeScenario(const std::string& name, const std::string& operation,
                       const std::string& file, const std::string& old, const std::string& text,
                       const std::string& result) {
    Scenario s;
    s.name = name;
    s.program = "fault_probe";
    s.watched = {file};
    s.args = [=](const Layout&) { return std::vector<std::string>{operation, file, text}; };
    s.setup = [=](const Layout& layout) { WriteBytes(layout.Work(file), old); };
    s.expected = result;
    s.logsErrors = false;
    return s;
}

Scenario KludgeScenario(const std::string& name, const std::string& kludge,
                        const std::string& result) {
    Scenario s;
    s.name = name;
    s.args = [](const Layout&) { return std::vector<std::string>{"MSG.TXT"}; };
    s.setup = [kludge](const Layout& layout) {
        ConfigFields config;
        config.KludgeLine = kludge;
        WriteConfig(layout, config);
        WriteBytes(layout.Work("MSG.TXT"), kMessage);
    };
    s.responders = kLeaveMenu;
    s.expected = result;
    return s;
}

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> all;
    const std::string tagline = "A new tagline for the file\r\n";
    all.push_back(ProbeScenario("RewriteFile", "rewrite", "MSG.TXT", kMessage, "brand new\r\n",
                                "brand new\r\n"));
    all.push_back(ProbeScenario("AppendToFileSafely", "append-safely", "MSG.TXT", kMessage + "\x1a",
                                tagline, kMessage + tagline));
    all.push_back(ProbeScenario("AppendToFileInPlace", "append-in-place", "TAGS.TAG", kMessage,
                                tagline, kMessage + tagline));
    all.push_back(KludgeScenario("KludgePid", "PID", kPidLine + kMessage));
    all.push_back(KludgeScenario("KludgeTear", "TEAR", kMessage + kTearLine));
    Scenario both = KludgeScenario("KludgeBoth", "BOTH", kPidLine + kMessage + kTearLine);
    both.alsoWhole = {kPidLine + kMessage};
    all.push_back(both);
    return all;
}

void RecordFigures(const std::string& name, const SweepFigures& f) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "faults %-24s points %4d errnos %zu runs %5d lost %d crashed %d hung %d unreported %d "
        "silent %d terminal %d unreached %d\n",
        name.c_str(), f.points, SweepErrnos().size(), f.runs, f.lost, f.crashed, f.hung,
        f.unreported, f.silent, f.terminal, f.unreached);
    std::fputs(line, stdout);
    if (const char* file = std::getenv("TOLMA_FAULT_FIGURES")) {
        std::ofstream out(file, std::ios::app);
        out << line;
    }
}

class FaultSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, LosesNothing) {
    const Scenario& scenario = GetParam();
    SweepFigures figures = RunSweep(scenario);
    ASSERT_TRUE(figures.cleanProblem.empty()) << figures.cleanProblem;
    RecordFigures(scenario.name, figures);
    EXPECT_GT(figures.points, 0);
    EXPECT_EQ(figures.runs, figures.points * static_cast<int>(SweepErrnos().size()));
    EXPECT_EQ(figures.lost, 0);
    EXPECT_EQ(figures.crashed, 0);
    EXPECT_EQ(figures.hung, 0);
    EXPECT_EQ(figures.unreported, 0);
    EXPECT_EQ(figures.terminal, 0);
    if (!scenario.silentAllowed) {
        EXPECT_EQ(figures.silent, 0);
    }
    // Every counted call was reached again when it was the one to fail: the
    // path runs the same way each time, so the sweep covered what it counted.
    EXPECT_EQ(figures.unreached, 0);
    for (const std::string& failure : figures.failures) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultSweep, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return info.param.name;
                         });

// The sweep itself must see a loss where there is one: truncating the file
// and writing it anew loses the message when a write fails.
TEST(FaultSweepCheck, CatchesAnUnsafeOverwrite) {
    Scenario unsafe = ProbeScenario("Overwrite", "overwrite", "MSG.TXT", kMessage, "brand new\r\n",
                                    "brand new\r\n");
    SweepFigures figures = RunSweep(unsafe);
    ASSERT_TRUE(figures.cleanProblem.empty()) << figures.cleanProblem;
    EXPECT_GT(figures.lost, 0);
}

}  // namespace
}  // namespace tolma::faults
