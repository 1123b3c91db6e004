// The interrupts the program takes over from DOS and the BIOS while it
// runs: Ctrl-Break (int 1Bh, the BIOS's, and int 23h, DOS's Ctrl-C) only
// notes that a break came, which the next key read answers; a critical
// error (int 24h) is answered Fail, so the DOS call that met it comes back
// with an error number instead of DOS's Abort, Retry, Fail? prompt. The
// handlers touch one byte of DGROUP and call no C++, so they need no stack
// of their own.
#pragma once

namespace tolma::platform::dos {

// Takes int 1Bh and int 23h (the console backend, while it exists); each
// is given back by ReleaseBreakHooks, and by ExitNow.
void HookBreak();
void ReleaseBreakHooks();
// Takes int 24h; done by the first DOS call, as a disk error can come from
// any. DOS gives the program's int 22h-24h back itself when it ends.
void HookCriticalError();

// A child gets the interrupts as they were when the program started (its
// own Ctrl-Break ends it, not the program); then the program takes them
// again.
void SetHooksAside();
void TakeHooksBack();

// Whether a Ctrl-Break came since it was last taken, and taking it.
bool BreakPending();
bool TakeBreak();

// The code (0-12) of a critical error met since ForgetCriticalError, or -1.
void ForgetCriticalError();
int TakeCriticalError();

// Ends the program with an exit code (int 21h AH=4Ch), giving the
// interrupts back first: a BIOS vector left pointing into the freed
// program would be called by the next Ctrl-Break.
[[noreturn]] void ExitNow(int code);

}  // namespace tolma::platform::dos
