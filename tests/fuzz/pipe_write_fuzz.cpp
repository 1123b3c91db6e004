// Pipe-code text written into the screen model, in both editions and in any
// window: whatever the codes and control characters, the cursor stays inside
// the window and nothing outside the window changes.
#include <string_view>

#include "console/pipe_write.h"
#include "fuzz_support.h"
#include "support/test_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    tolma::Edition edition = data[0] & 1 ? tolma::Edition::Win32 : tolma::Edition::Dos;
    tolma::test::TestRun run(edition);
    // Four bytes choose a window; an impossible one is ignored by the model.
    int left = 1 + data[1] % 80, top = 1 + data[2] % 25;
    int right = left + data[3] % (81 - left), bottom = top + data[4] % (26 - top);
    run.console.Window(left, top, right, bottom);
    const tolma::Window window = run.screen().CurrentWindow();
    tolma::Screen outside = run.screen();
    std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);
    bool newLine = !text.empty() && text[0] & 1;
    if (newLine)
        tolma::PipeWriteLn(run.console, text);
    else
        tolma::PipeWrite(run.console, text);
    const tolma::Screen& screen = run.screen();
    if (screen.CursorColumn() < window.left || screen.CursorColumn() > window.right ||
        screen.CursorRow() < window.top || screen.CursorRow() > window.bottom)
        tolma::fuzz::Broken("the cursor left the window");
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            bool inside = column >= window.left && column <= window.right && row >= window.top &&
                          row <= window.bottom;
            if (!inside && !(screen.At(column, row) == outside.At(column, row)))
                tolma::fuzz::Broken("a cell outside the window changed");
        }
    return 0;
}
