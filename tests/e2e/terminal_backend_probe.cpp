// Drives the terminal backend directly on whatever terminal it is started
// on, for the end-to-end tests: draws, runs child programs, reads keys, and
// writes what it saw to a results file, one "name=value" line each.
//
//   terminal_backend_probe RESULTS          the probe
//   terminal_backend_probe --child FILE     child run: records its terminal
//                                           settings, prints CHILD, exits 3
//   terminal_backend_probe --kill           child run: ends by SIGKILL
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "console/screen.h"
#include "platform/backend.h"
#include "platform/host.h"

namespace {

std::string Hex(const void* data, std::size_t size) {
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    char digits[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// The settings that matter for "normal mode": flags and control characters.
std::string TermiosText(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return "none";
    return Hex(&t.c_iflag, sizeof t.c_iflag) + "." + Hex(&t.c_oflag, sizeof t.c_oflag) + "." +
           Hex(&t.c_cflag, sizeof t.c_cflag) + "." + Hex(&t.c_lflag, sizeof t.c_lflag) + "." +
           Hex(t.c_cc, sizeof t.c_cc);
}

std::string RunText(const tolma::ChildResult& result, const tolma::Screen& screen) {
    return "started:" + std::to_string(result.started) +
           " status:" + std::to_string(result.status) +
           " error:" + std::to_string(result.startError) +
           " cursor:" + std::to_string(screen.CursorColumn()) + "," +
           std::to_string(screen.CursorRow());
}

int Probe(const std::string& resultsPath, const std::string& self) {
    std::ofstream results(resultsPath);
    results << "before=" << TermiosText(STDIN_FILENO) << "\n";
    std::unique_ptr<tolma::Backend> backend = tolma::platform::CreateConsoleBackend();
    tolma::Screen screen;
    screen.TextColor(14);
    screen.Write("Probe");
    screen.GotoXY(5, 10);
    backend->Present(screen);

    tolma::ChildResult run = backend->RunProgram(
        self, std::vector<std::string>{"--child", resultsPath + ".child"}, screen);
    results << "run1=" << RunText(run, screen) << "\n";
    screen.TextColor(12);
    screen.Write("X");
    backend->Present(screen);

    run = backend->RunProgram("/nonexistent/program", {}, screen);
    results << "run2=" << RunText(run, screen) << "\n";
    run = backend->RunProgram(resultsPath, {}, screen);  // exists, not executable
    results << "run3=" << RunText(run, screen) << "\n";
    run = backend->RunProgram(self, std::vector<std::string>{"--kill"}, screen);
    results << "run4=" << RunText(run, screen) << "\n";

    screen.GotoXY(1, 20);
    screen.TextColor(7);
    screen.Write("READY\a");
    // The results are on disk before the test can see READY and read them.
    results.flush();
    backend->Present(screen);
    std::string keys;
    for (;;) {
        int key = backend->ReadKey();
        keys += std::to_string(key) + " ";
        if (key == 'q') break;
    }
    results << "keys=" << keys << "\n";
    results << "pressed=" << backend->KeyPressed() << "\n";
    results << "ticks=" << (backend->TickCount() > 0) << "\n";
    screen.GotoXY(1, 21);
    screen.Write("DONE");
    backend->Present(screen);
    const std::string closing[] = {"DONE"};
    backend->Leave(closing);
    results << "end\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        std::ofstream(argv[2]) << TermiosText(STDIN_FILENO) << "\n";
        std::fputs("CHILD", stdout);
        std::fflush(stdout);
        return 3;
    }
    if (argc == 2 && std::strcmp(argv[1], "--kill") == 0) {
        ::raise(SIGKILL);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESULTS\n", argv[0]);
        return 64;
    }
    try {
        return Probe(argv[1], argv[0]);
    } catch (const tolma::ProgramExit& exit) {
        return exit.code;
    }
}
