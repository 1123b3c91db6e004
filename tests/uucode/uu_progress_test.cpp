// The progress line changes only the cells that differ between two lines;
// the screen must end up exactly as a carriage return and the whole line
// would leave it, whatever the numbers do.
#include "uucode/uu_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/test_backend.h"

namespace tolma {
namespace {

using test::TestRun;

std::string WholeLine(double remaining, double total) {
    if (remaining < 0) remaining = 0;
    long long percent = total > 0 ? static_cast<long long>(remaining / total * 100.0 + 0.5) : 0;
    char line[96];
    std::snprintf(line, sizeof line, "\r              Bytes Remaining: %7lld (%3lld%%)",
                  static_cast<long long>(remaining + 0.5), percent);
    return line;
}

void ExpectSameScreens(const Screen& a, const Screen& b) {
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            ASSERT_EQ(a.At(col, row), b.At(col, row)) << "column " << col << ", row " << row;
    ASSERT_EQ(a.CursorColumn(), b.CursorColumn());
    ASSERT_EQ(a.CursorRow(), b.CursorRow());
}

// Runs the same numbers through the progress line and through whole writes.
void Compare(const std::vector<double>& remainders, double total, Window window) {
    TestRun shown, reference;
    for (TestRun* run : {&shown, &reference}) {
        run->console.Window(window.left, window.top, window.right, window.bottom);
        run->console.TextColor(14);
        run->console.WriteLn("Encoding: X");
    }
    UuProgress progress(shown.console);
    for (double remaining : remainders) {
        SCOPED_TRACE(remaining);
        progress.Show(remaining, total);
        reference.console.Write(WholeLine(remaining, total));
        ExpectSameScreens(shown.screen(), reference.screen());
    }
}

TEST(UuProgress, ScreenEqualsWholeRewrites) {
    // Counting down across the change from eight digits to seven.
    std::vector<double> crossing;
    for (double r = 10000200; r >= 9999700; r -= 63) crossing.push_back(r);
    Compare(crossing, 10000200, {1, 1, 80, 25});
    Compare(crossing, 10000200, {2, 9, 78, 22});

    // Random steps down to nothing, percentages from 100 to 0, and a count
    // that runs below zero at the end.
    std::mt19937 generator(3);
    std::vector<double> steps;
    for (double r = 123457; r > -200; r -= static_cast<double>(generator() % 400))
        steps.push_back(r);
    Compare(steps, 123457, {2, 9, 78, 22});

    // A file that grew: more than 100 percent; an empty file: 0 percent.
    Compare({1500, 1200, 999, 1001, 0}, 1000, {1, 1, 80, 25});
    Compare({0, 0}, 0, {1, 1, 80, 25});

    // A window too narrow for the line: it wraps each time, as the whole
    // write does.
    Compare({900, 800, 700}, 1000, {10, 5, 50, 20});
}

TEST(UuProgress, SomethingWrittenBetweenLinesGetsAWholeLineAgain) {
    TestRun shown, reference;
    UuProgress progress(shown.console);
    progress.Show(900, 1000);
    reference.console.Write(WholeLine(900, 1000));
    for (TestRun* run : {&shown, &reference}) {
        run->console.WriteLn();
        run->console.Write("note");
    }
    progress.Show(855, 1000);
    reference.console.Write(WholeLine(855, 1000));
    ExpectSameScreens(shown.screen(), reference.screen());
}

}  // namespace
}  // namespace tolma
