#include "console/console.h"

#include "base/run_time_error.h"

namespace tolma {

void Console::CtrlBreak() {
    while (backend_.KeyPressed())
        if (backend_.ReadKey() == kCtrlBreak) continue;
    MarkClosingText();
    Model().Write("^C");
    Model().WriteLineEnd();
    backend_.Present(Model());
    ExitProgram(255);
}

std::uint8_t Console::ReadKey() {
    backend_.Present(Model());
    int key = backend_.ReadKey();
    // Tested while the key is still an int, since the cast below keeps only eight bits.
    if (key == kCtrlBreak) CtrlBreak();
    return static_cast<std::uint8_t>(key);
}

void Console::WaitForEnter() {
    while (ReadKey() != kEnterKey) {
    }
}

bool Console::KeyPressed() {
    backend_.Present(Model());
    return backend_.KeyPressed();
}

// Goes through ReadKey, so a Ctrl-Break among the waiting keys still ends the program.
void Console::DropWaitingKeys() {
    while (KeyPressed()) ReadKey();
}

void Console::Delay(int milliseconds) {
    backend_.Present(Model());
    backend_.Delay(milliseconds);
}

ChildResult Console::RunProgram(const std::string& path, const std::vector<std::string>& args) {
    backend_.Present(Model());
    return backend_.RunProgram(path, args, Model());
}

ChildResult Console::RunInScreen(const std::string& path, const std::vector<std::string>& args) {
    backend_.Present(screen_);
    return backend_.RunInScreen(path, args, screen_);
}

void Console::Leave() {
    backend_.Present(Model());
    backend_.Leave(ClosingLines(Model(), closingMarked_));
}

std::vector<std::string> ClosingLines(const Screen& screen, bool writtenOnly) {
    std::vector<std::string> lines;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        std::string line;
        for (int column = 1; column <= Screen::kWidth; ++column) {
            if (!writtenOnly || screen.Written(column, row))
                line += static_cast<char>(screen.At(column, row).ch);
            else if (!line.empty())
                line += ' ';
        }
        const std::size_t end = line.find_last_not_of(std::string_view(" \0\xff", 3));
        line.erase(end == std::string::npos ? 0 : end + 1);
        if (writtenOnly && lines.empty() && line.empty()) continue;
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace tolma
