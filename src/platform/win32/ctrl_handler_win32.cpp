#include "platform/win32/ctrl_handler_win32.h"

#include <atomic>

#include "files/work_file_guard.h"

namespace tolma::win32 {

namespace {

// The handler runs on a thread of its own that the system starts; this is
// the process-wide record it shares with the key reader.
struct CtrlState {
    HANDLE breakEvent = nullptr;
    std::atomic<HANDLE> child{nullptr};
};

CtrlState& State() {
    static CtrlState state;
    return state;
}

BOOL WINAPI OnControl(DWORD type) {
    CtrlState& state = State();
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (state.child.load() == nullptr) ::SetEvent(state.breakEvent);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process is about to be ended: a child still holding the
            // work file is ended first so the file can be moved home.
            if (HANDLE child = state.child.load()) {
                ::TerminateProcess(child, 1);
                ::WaitForSingleObject(child, 2000);
            }
            RestoreGuardedWorkFile();
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void InstallCtrlHandler() {
    CtrlState& state = State();
    if (state.breakEvent) return;
    state.breakEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

HANDLE BreakEvent() {
    return State().breakEvent;
}

bool BreakPending() {
    HANDLE event = State().breakEvent;
    return event && ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

bool TakeBreak() {
    if (!BreakPending()) return false;
    ::ResetEvent(State().breakEvent);
    return true;
}

void ChildStarted(HANDLE process) {
    State().child.store(process);
}

void ChildEnded() {
    State().child.store(nullptr);
    // A Ctrl-C typed to the child also reached this process; it was the
    // child's, so it is not kept for the program.
    ::ResetEvent(State().breakEvent);
}

}  // namespace tolma::win32
