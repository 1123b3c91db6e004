#include "console/console.h"

#include "base/run_time_error.h"

namespace tolma {

void Console::CtrlBreak() {
    while (backend_.KeyPressed())
        if (backend_.ReadKey() == kCtrlBreak) continue;
    Model().Write("^C");
    Model().WriteLineEnd();
    backend_.Present(Model());
    throw ProgramExit{255};
}

std::uint8_t Console::ReadKey() {
    backend_.Present(Model());
    int key = backend_.ReadKey();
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

}  // namespace tolma
