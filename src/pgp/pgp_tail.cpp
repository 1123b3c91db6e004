/*
 * Collects a command tail item by item and gives it out in two forms: one text for the screen and
 * a list of arguments for the process. Both walk the same items in the order they were added, and
 * just the text gets quotes and a length cut.
 */
#include "pgp/pgp_tail.h"

namespace tolma {

PgpTail& PgpTail::Word(std::string_view word) {
    items_.push_back(Item{std::string(word), false, {}});
    return *this;
}

PgpTail& PgpTail::Name(std::string_view name) {
    items_.push_back(Item{std::string(name), true, {}});
    return *this;
}

PgpTail& PgpTail::NamedOption(std::string_view option, std::string_view name) {
    items_.push_back(Item{std::string(name), true, std::string(option)});
    return *this;
}

std::size_t PgpTail::ShownLength() const {
    // One blank between items: "-u" and the name "Al" give 1 + 2 + 4 = 7, as in -u "Al".
    std::size_t length = items_.empty() ? 0 : items_.size() - 1;
    for (const Item& item : items_) length += item.ShownLength();
    return length;
}

Str255 PgpTail::Shown(std::size_t limit, HostText host) const {
    std::string shown;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (i > 0) shown += ' ';
        shown += item.option;
        if (item.quoted) shown += '"';
        shown += item.quoted ? item.value : NameScreenForm(item.value, host);
        if (item.quoted) shown += '"';
    }
    // The cut comes last, so it may take a closing quote with it.
    if (shown.size() > limit) shown.resize(limit);
    return Str255(shown);
}

std::vector<std::string> PgpTail::Arguments(HostText host) const {
    std::vector<std::string> arguments;
    for (const Item& item : items_)
        arguments.push_back(item.option + (item.quoted ? HostForm(item.value, host) : item.value));
    return arguments;
}

}  // namespace tolma
