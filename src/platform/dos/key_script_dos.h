// The test build's keyboard (TOLMAT.EXE, built with TOLMA_DOS_KEY_SCRIPT):
// keys come from the script KEYS.TXT in the current directory instead of
// int 16h, and the script can write the screen to a file at any point, so
// a DOSBox test drives the real program and checks what it showed.
//
// KEYS.TXT, one item a line (lines end in CR LF or LF):
//   # ...            a comment; empty lines are skipped too
//   text REST        types REST, every character after "text " as it stands
//   screen NAME      writes the screen (B800h) as it stands before the next
//                    key to NAME.TXT: 25 rows of 80 characters, CR LF each
//                    (SCRDUMP.EXE's format)
//   KEY KEY ...      named keys, separated by blanks: Enter, Esc, Tab,
//                    Backspace, Space, F1 to F10, Up, Down, Left, Right,
//                    PgUp, PgDn, Home, End, Ins, Del, Alt-A, Ctrl-Break
//                    (any letter case), or one character typing itself
// A key is given when the program reads one; none is ever typed ahead, so
// "while a key waits" loops see only the second half of an extended key.
// At the end of the script (and when KEYS.TXT is missing) every read is a
// Ctrl-Break, which ends the program with exit code 255: a script too short
// for its run never hangs. A line the script cannot read is written with
// its number to KEYS.ERR and ends the script there.
#pragma once

#include <cstdint>

namespace tolma::platform::dos {

class Video;

// The next key as int 16h AH=00h gives it: the scan code in the high byte,
// the character (0 for a key without one) in the low byte; 0 for
// Ctrl-Break and at the script's end. Screen lines met before the key are
// written from `video` first.
std::uint16_t ScriptTakeKey(const Video& video);

}  // namespace tolma::platform::dos
