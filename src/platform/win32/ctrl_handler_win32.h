// The console control handler. Ctrl-Break (and Ctrl-C while a child has the
// console in its normal mode) reaches the program on another thread; it is
// handed to the key reader through an event. Closing the console window,
// logging off or shutting down puts a message that sits in the work file
// back before the process is ended.
#pragma once

#include "platform/win32/windows_api.h"

namespace tolma::win32 {

// Installs the handler once for the process.
void InstallCtrlHandler();
// Signalled while a Ctrl-Break waits to be taken.
HANDLE BreakEvent();
// Answers whether a Ctrl-Break was waiting, and takes it.
bool TakeBreak();
bool BreakPending();
// While a child runs, a break is the child's business and is not kept.
void ChildStarted(HANDLE process);
void ChildEnded();

}  // namespace tolma::win32
