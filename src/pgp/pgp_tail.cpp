#include "pgp/pgp_tail.h"

namespace tolma {

PgpTail& PgpTail::Word(std::string_view word) {
    items_.push_back(Item{std::string(word), false});
    return *this;
}

PgpTail& PgpTail::Name(std::string_view name) {
    items_.push_back(Item{std::string(name), true});
    return *this;
}

Str255 PgpTail::Shown(std::size_t limit) const {
    std::string shown;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (i > 0) shown += ' ';
        if (item.quoted) shown += '"';
        shown += item.value;
        if (item.quoted) shown += '"';
    }
    if (shown.size() > limit) shown.resize(limit);
    return Str255(shown);
}

std::vector<std::string> PgpTail::Arguments(std::size_t limit) const {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (const Item& item : items_) {
        if (start >= limit) break;
        std::size_t end = start + item.ShownLength();
        if (end <= limit) {
            arguments.push_back(item.value);
        } else {
            // The cut falls inside this item: it passes what the screen shows of
            // it. A name cut before its closing quote keeps the characters shown
            // after its opening quote (none when only the quote is shown).
            std::size_t kept = limit - start;
            if (item.quoted) kept = kept - 1;
            arguments.push_back(item.value.substr(0, kept));
            break;
        }
        start = end + 1;  // the blank between items
    }
    return arguments;
}

}  // namespace tolma
