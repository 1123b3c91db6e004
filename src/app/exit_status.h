// The exit statuses a caller can act on. 0 normal end, 1 usage screen, 2 no
// message file name, 3 first-run dialog declined, 255 Ctrl-Break, and after a
// run-time error its error number; these below are the host's additions, each
// one kind of ending, so a mail reader's wrapper can refuse to send a message
// that is not what was asked for. None is shared with the codes above.
#pragma once

namespace tolma {

// Another copy of the program is working in this directory (it holds the
// directory's lock); nothing was touched.
inline constexpr int kExitDirectoryBusy = 70;
// The message file name is one of the program's own work files in the
// current directory; nothing was touched.
inline constexpr int kExitWorkFileName = 71;
// A name on the command line (message file or /C) is longer than the host
// allows; nothing was created.
inline constexpr int kExitPathTooLong = 72;
// A switch run (/S /D /A /N): PGP ran and reported a failure (unknown
// recipient, bad pass phrase, bad signature); the message is as it was.
inline constexpr int kExitPgpFailed = 73;
// A switch run: PGP could not be started; the message is as it was.
inline constexpr int kExitPgpNotStarted = 74;
// /A or /N: the recipient prompt was left empty, so nothing was encrypted.
inline constexpr int kExitCancelled = 75;
// A switch run: PGP ended well but wrote no result; the message is as it was.
inline constexpr int kExitNoResult = 76;
// /E: the editor could not be found or started; the message was not edited.
inline constexpr int kExitEditorNotStarted = 77;
// /S /D /A /N: a run that did not end left text (TOLMA.TMP or a scratch file
// beside the message), which was put back as the message or kept under a
// free name, as the screen said; PGP was not run.
inline constexpr int kExitRecoveredText = 78;

}  // namespace tolma
