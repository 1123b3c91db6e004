// Puts the terminal back the way the program found it, on every way out:
// the backend's destructor, exit(), an uncaught exception and the
// termination signals. Signals are process-wide, so this is the one
// process-wide record of the terminal's saved settings; the signal path
// reads it with async-signal-safe calls only.
#pragma once

#include <sys/types.h>
#include <termios.h>

namespace tolma::terminal {

// Records the settings to restore (of the terminal read on `inFd`, drawn on
// through `outFd`) and installs the handlers for SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT and SIGWINCH, an exit() hook and
// a terminate hook.
void Remember(int inFd, int outFd, const termios& saved, const termios& raw);
// Switches between the program's raw mode on its own (alternate) screen and
// the saved (normal) mode on the user's screen.
void EnterRaw();
void LeaveRaw();
// Restores the saved settings and the user's screen, resets the pen and
// shows the cursor, if raw mode is on. Async-signal-safe.
void Restore();
// Records the child program being waited for (0: none), so that a
// termination signal ends it, and waits for it, before the program puts the
// message back and ends: a PGP left running would go on writing its output
// where the message has just been put back. Async-signal-safe.
void SetRunningChild(pid_t child);
// True (once) when the terminal was handed back and taken again behind the
// program's back (stopped and continued): redraw everything.
bool TakeRedrawRequest();
// True (once) when the terminal's size changed (SIGWINCH).
bool TakeResizeRequest();
// A descriptor that becomes readable when a resize or a continue is waiting
// to be taken, so a wait for keys or for a child wakes at once; -1 before
// Remember. The backend empties it with DrainWake.
int WakeFd();
void DrainWake();

}  // namespace tolma::terminal
