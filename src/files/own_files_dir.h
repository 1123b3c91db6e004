// Where the program keeps its own files, TOLMA.CFG and ERROR.LOG (and where a
// UU block decodes to when no directory is typed).
//
// A copy run from a directory the user owns and may write (a build tree, a
// portable copy) keeps them beside itself. An installed copy (its directory
// is someone else's, is not writable, or sits in an installed tree whose
// private program directory lies beside it) keeps them in a directory of the
// user's own: $XDG_CONFIG_HOME/tolma/, by default ~/.config/tolma/.
// TOLMA_HOME names another directory, for either kind of copy; /C still names
// the configuration file itself.
#pragma once

#include <string>

namespace tolma {

// What the choice is made from; the host gathers it, tests fill it in.
struct OwnFilesFacts {
    std::string programDir;         // with its trailing separator, or ""
    bool programDirIsUsers = true;  // owned by the user and writable by them
    bool installedTree = false;     // the install's private program directory is beside it
    std::string tolmaHome;          // $TOLMA_HOME
    std::string xdgConfigHome;      // $XDG_CONFIG_HOME
    std::string home;               // $HOME, else the user's home from the system
    char separator = '/';
};

struct OwnFilesPlace {
    std::string directory;  // with its trailing separator, or "" (the current directory)
    // True when the directory is the program's own: nothing to create.
    bool besideProgram = true;
};

// The rule, a pure function of the facts.
OwnFilesPlace ChooseOwnFilesPlace(const OwnFilesFacts& facts);
// The facts of the running copy, read from the host. Touches no file.
OwnFilesFacts OwnFilesFactsOfThisCopy();
// The place for the running copy.
OwnFilesPlace OwnFilesPlaceOfThisCopy();
// Creates the place when it is not the program's own directory: each missing
// directory on the way is made readable by its owner only. Answers whether
// the directory is there afterwards.
bool MakeOwnFilesDir(const OwnFilesPlace& place);

}  // namespace tolma
