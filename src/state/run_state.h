// The run state: what the program's rules call global, in one struct passed
// by reference, so a test builds a fresh one.
#pragma once

#include <string>

#include "base/text.h"
#include "console/console.h"
#include "files/line_end.h"
#include "state/config_record.h"
#include "state/tag_state.h"

namespace tolma {

struct RunState {
    explicit RunState(Console& c) : console(c) {}

    Console& console;
    Edition edition() const { return console.edition(); }

    ConfigRecord config;
    LaunchCommands launch;
    // Both keep the whole name given on the command line, up to the host's
    // longest path: a cut name would be another file.
    PathText ConfigFileName;
    PathText MessageFileName;
    // The message's own line end: the one its first line ends in, taken the
    // first time the message has one (at start, or after the editor wrote a
    // message that came empty) and kept for the rest of the run.
    LineEnd MessageLineEnd = LineEnd::Undecided;
    // The line end of every line the program writes into the message.
    std::string_view MessageNewline() {
        if (MessageLineEnd == LineEnd::Undecided)
            MessageLineEnd = FileFirstLineEnd(MessageFileName.str());
        return LineEndBytes(MessageLineEnd);
    }
    // The name the program was started by, as the usage screen gives it;
    // empty where the host names it by the edition's own program file.
    Str255 StartedAs;
    // The mail header block set aside while an operation works on the
    // message's body alone (empty when the message has none): the recipient
    // prompt takes its addresses from it.
    std::string MessageHeaders;
    // PGP's last meaningful line of the latest run, shown once below the
    // menu (or after a switch run) and then emptied.
    std::string PgpVerdict;
    Text<2> Switch;
    bool SwitchDone = false;
    TagState tags;
};

}  // namespace tolma
