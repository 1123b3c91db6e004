// A PGP command tail: the argument list PGP receives and the one text shown
// for it on the screen. Names PGP must see as one argument are shown between
// double quotes but passed as exactly one argument, whatever they hold, so no
// typed text can add, split or remove an argument. The length cut applies to
// the shown text only: PGP always gets every argument whole, so a long
// message file name is never cut into the name of another file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_text.h"
#include "base/text.h"

namespace tolma {

class PgpTail {
  public:
    // An option or file name: shown as it is, passed as one argument.
    PgpTail& Word(std::string_view word);
    // A user, recipient or key name: shown between double quotes, passed as
    // one argument without them.
    PgpTail& Name(std::string_view name);
    // An option that carries a name ("+hidden=" and a recipient): shown as
    // the option with the name between double quotes, passed as one
    // argument without them.
    PgpTail& NamedOption(std::string_view option, std::string_view name);

    // The shown tail as cells: the items joined by one blank, cut to `limit`
    // characters. Names are code page 437 cells already; words (the message
    // file's name) are host names, shown as their characters.
    Str255 Shown(std::size_t limit, HostText host = HostText::Bytes) const;
    // The length of the whole shown tail, uncut: what a command line that
    // holds the tail as text must take.
    std::size_t ShownLength() const;
    // The arguments, each whole, however long the shown text is.
    // Names are typed or configured text in code page 437 and reach PGP in
    // the host's form (`host`); options and file names pass as they are.
    std::vector<std::string> Arguments(HostText host = HostText::Bytes) const;

  private:
    struct Item {
        std::string value;
        bool quoted;
        std::string option;  // in front of a quoted name, outside the quotes
        std::size_t ShownLength() const { return option.size() + value.size() + (quoted ? 2 : 0); }
    };
    std::vector<Item> items_;
};

}  // namespace tolma
