// What the end-to-end and Win32 suites share: the paths the build hands in,
// and the pseudo-terminal harness (support/pty_session.h) under the names
// these suites use.
#pragma once

#include <string>

#include "support/pty_session.h"

namespace tolma::e2e {

// Paths the build hands in.
std::string TolmaBinary();    // the built tolma
std::string Tolma32Binary();  // the built tolma32 (POSIX host)
std::string SourceDir();      // the repository's top directory
std::string BuildDir();       // the top build directory

namespace keys = pty::keys;
using pty::ExitStatus;
using pty::PtyOptions;
using pty::PtySession;
using pty::SameTermios;
using pty::TermiosDifference;

}  // namespace tolma::e2e
