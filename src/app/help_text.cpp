/*
 * Decides whether the parameters ask for help or version text and builds that text as one string,
 * which the caller prints. HelpOrVersionText is the way in: it tests the single parameter and
 * hands over to HelpText or VersionText, which take their edition wording from NamesOf. No state
 * is kept between calls, and no result means that the normal run should go on.
 */
#include "app/help_text.h"

#include <string_view>

// The release, handed in by the build so the package and the program agree.
#ifndef TOLMA_VERSION
#define TOLMA_VERSION "1.20"
#endif

namespace tolma {

namespace {

// Both views point at string literals, so a copy stays valid; a name built at run time would
// dangle here.
struct EditionNames {
    std::string_view program;
    std::string_view edition;
};

// Every edition but Win32 gets the DOS names, so a new edition needs its own branch here.
EditionNames NamesOf(Edition edition) {
    if (edition == Edition::Win32) return {"tolma32", "Win32 edition"};
    return {"tolma", "DOS edition"};
}

// Uses the edition's command name even when the program was started by another; with the fallback
// release, Dos gives "tolma 1.20 (DOS edition)".
std::string VersionText(Edition edition) {
    const EditionNames names = NamesOf(edition);
    return std::string(names.program) + " " + TOLMA_VERSION + " (" + std::string(names.edition) +
           ")\n";
}

std::string HelpText(Edition edition, const OwnFilesPlace& ownFiles,
                     const HelpConventions& conventions) {
    const std::string program = conventions.startedAs.empty()
                                    ? std::string(NamesOf(edition).program)
                                    : conventions.startedAs;
    // Both forms are 14 characters wide, like the other option columns, so the descriptions stay
    // aligned whichever is chosen.
    const char* helpOption = conventions.dashHIsHelp ? "  -h, --help  " : "  --help      ";
    const std::string directory =
        ownFiles.directory.empty() ? "the current directory" : ownFiles.directory;
    // The switches and exit statuses are written out by hand here, so a change to RunSwitch or to
    // the exit codes must be carried over.
    return "Usage: " + program + " MESSAGE-FILE [SWITCH]\n" + "       " + program +
           " --help | --version\n"
           "\n"
           "A full-screen PGP front end for one mail message: sign, encrypt, decrypt,\n"
           "edit, view or wipe it, carry files in it as UU blocks, add a signature and\n"
           "a tagline, and run PGP's key management, all from one-key menus. Every\n"
           "operation runs the PGP 2.x program (here GnuPG behind a PGP 2.x command\n"
           "line). Without a switch the main menu is shown; a switch does its one\n"
           "operation and exits. \"-\" may stand for \"/\".\n"
           "\n"
           "  /E          run the editor first, then the main menu\n"
           "  /S          sign the message and exit\n"
           "  /D          decrypt the message and exit\n"
           "  /A          encrypt and sign the message and exit\n"
           "  /N          encrypt the message and exit\n"
           "  /C<file>    use <file> as the configuration file\n" +
           helpOption +
           "show this text and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "TOLMA.CFG (the settings, made by a first-run dialog when missing) and\n"
           "ERROR.LOG (reports of run-time errors) are kept in\n"
           "  " +
           directory +
           "\n"
           "TOLMA_HOME names another directory for both; /C names another TOLMA.CFG.\n"
           "\n"
           "Exit status: 0 done, 1 usage screen, 2 no message file name, 3 first-run\n"
           "dialog declined, 255 Ctrl-C; any other is the number of a run-time error\n"
           "(reported in ERROR.LOG) or a kind of failure that tolma(1) lists.\n";
}

}  // namespace

std::optional<std::string> HelpOrVersionText(Edition edition,
                                             const std::vector<std::string>& parameters,
                                             const OwnFilesPlace& ownFiles,
                                             const HelpConventions& conventions) {
    // Help counts only when it stands alone: "--help" with a second word goes on as a run, and so
    // does an empty list, which ends in the usage screen.
    if (parameters.size() != 1) return std::nullopt;
    // The match is exact and minds case, so "-H" is no request for help, nor is "-h" where the
    // host lacks that convention.
    const bool help =
        parameters[0] == "--help" || (conventions.dashHIsHelp && parameters[0] == "-h");
    if (help) return HelpText(edition, ownFiles, conventions);
    if (parameters[0] == "--version") return VersionText(edition);
    return std::nullopt;
}

}  // namespace tolma
