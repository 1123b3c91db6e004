// The PGP that came with the program. A configuration that names no PGP
// directory (an empty PgpPath, or the lone separator that Enter at the
// first-run question gives) means it: the installed copy's PGP 2.x shim in
// its private directory, a checkout's tools/pgp2/pgp for a program run from
// its build tree, and only without either a pgp found through PATH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/host_text.h"

namespace tolma {

// What the places are made from; the host gathers it, tests fill it in.
struct BundledPgpFacts {
    std::string programDir;         // with its trailing separator, or ""
    std::string privateDirFromBin;  // "../libexec/tolma", '/' between parts
    std::string buildTree;          // the tree the program was built in, or ""
    std::string sourceTree;         // the sources it was built from, or ""
    char separator = '/';
};

// The directories, each with its trailing separator, that may hold the PGP
// that came with the program, in the order they are tried: the install's
// private directory beside the programs, then, for a program inside its
// build tree, the checkout's tools/pgp2/.
std::vector<std::string> BundledPgpDirectories(const BundledPgpFacts& facts);
// The facts of the running copy.
BundledPgpFacts BundledPgpFactsOfThisCopy();

// True when a PGP directory names none: empty, or the separator alone.
bool NamesNoPgpDirectory(std::string_view pgpPath, char separator);

// The first of `directories` that holds the PGP program, else the directory
// of the PGP program found through PATH; in the host's form, with its
// trailing separator, or "" when there is none.
std::string FirstPgpDirectory(const std::vector<std::string>& directories);
// The directory of the PGP the running copy uses when none is configured, as
// the configuration holds it (code page 437); "" when there is none, or when
// its name has a character code page 437 cannot hold.
std::string DefaultPgpDirectory(HostText host);

}  // namespace tolma
