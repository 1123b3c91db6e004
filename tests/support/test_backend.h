// The in-memory backend for screen tests: scripted keys, a fixed clock,
// recorded child runs whose effect on files a test scripts. The screen model
// itself is read directly by the test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "platform/backend.h"
#include "state/run_state.h"

namespace tolma::test {

// Thrown when a test's script has no key left: a screen waiting for a key
// the test did not foresee fails instead of hanging.
struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the screen asked for a key the test did not give") {}
};

struct ChildRun {
    std::string path;
    std::vector<std::string> args;
};

class TestBackend : public Backend {
  public:
    // Queues typed characters; "\r" is Enter, "\x1b" Esc.
    void Type(std::string_view keys);
    void Key(int byte) { keys_.push_back(byte); }
    // Queues a key without a character: 0, then its scan code.
    void Extended(int scanCode);
    void CtrlBreak() { keys_.push_back(kCtrlBreak); }
    std::size_t KeysLeft() const { return keys_.size(); }

    void Present(Screen& screen) override;
    int ReadKey() override;
    bool KeyPressed() override { return !keys_.empty(); }
    void Delay(int milliseconds) override { delays.push_back(milliseconds); }
    ChildResult RunProgram(std::string_view path, std::span<const std::string> args,
                           Screen& screen) override;
    void LastChildText(TextVisitor visit) override {
        for (const std::string& line : childText) visit(line);
    }
    DateTime Now() override { return clock; }
    std::uint32_t TickCount() override { return ticks; }
    int ShownRows() override { return shownRows; }

    // PGP's key listing ("-kv" alone) is answered apart from the runs that
    // work on the message: it shows `keyListing` (what LastChildText then
    // answers) and is recorded in `listingRuns`, not in `runs`.
    std::vector<std::string> keyListing;
    std::vector<ChildRun> listingRuns;
    // What a child run does; by default it starts and exits with 0.
    std::function<ChildResult(const ChildRun&)> onRun;
    std::vector<ChildRun> runs;
    // What LastChildText answers: the lines the last PGP run showed.
    std::vector<std::string> childText;
    std::vector<int> delays;
    int presents = 0;
    // When set, every screen presented is appended to `shown`, row by row
    // (a screen cleared after Enter is still seen by the test).
    bool keepShown = false;
    std::string shown;
    // The rows the user sees (24 on a terminal of 24 rows).
    int shownRows = 25;
    DateTime clock{1998, 1, 5, 1, 12, 34, 56, 78};
    std::uint32_t ticks = 1000;

  private:
    std::deque<int> keys_;
};

// A run state on a test backend, in one piece.
struct TestRun {
    explicit TestRun(Edition edition = Edition::Dos) : console(backend, edition), state(console) {}
    TestBackend backend;
    Console console;
    RunState state;

    Screen& screen() { return console.screen(); }
    // The characters of a screen row, 1-based, from `column` for `length` cells.
    std::string Text(int column, int row, int length) const;
    // The attribute of one cell.
    std::uint8_t Attr(int column, int row) const { return console.screen().At(column, row).attr; }
};

// Reads a whole file (for byte-exact checks); throws when it is missing.
std::string ReadFile(const std::string& name);
void WriteFile(const std::string& name, std::string_view bytes);
bool Exists(const std::string& name);

}  // namespace tolma::test
