/*
 * Matches typed recipients against the keyring before they are used. A name with one matching key
 * passes, a name with none ends the check with a problem, and a name with several opens the
 * picker, whose choice takes its place. The same picker also serves to add names to the field.
 */
#include "pgp/recipient_check.h"

#include "console/screen.h"
#include "pgp/key_picker.h"
#include "pgp/keyring_read.h"
#include "pgp/recipients.h"

namespace tolma {

namespace {

// The picker over the screen the caller shows, which comes back after it.
std::vector<std::string> PickedNames(Console& console, const std::vector<KeyEntry>& keys,
                                     std::string_view filter) {
    // A copy, not a reference: the picker draws on the console's own screen, and this is what puts
    // it back.
    const Screen before = console.screen();
    std::vector<std::string> names;
    for (std::size_t index : PickKeys(console, keys, filter, /*several=*/true))
        names.push_back(KeyName(keys[index]));
    console.screen() = before;
    console.Present();
    return names;
}

}  // namespace

RecipientCheck CheckRecipients(RunState& state, const std::vector<std::string>& names) {
    RecipientCheck check;
    check.names = names;
    const std::vector<KeyEntry> keys = ReadKeyring(state);
    // With no keys to match against, the names go back as typed and no problem is set.
    if (keys.empty()) return check;
    std::vector<std::string> checked;
    for (const std::string& name : names) {
        const std::vector<std::size_t> matches = MatchingKeys(keys, name);
        if (matches.size() == 1) {
            checked.push_back(name);
            continue;
        }
        // Set before the picker opens, so both early returns answer with a failure; a pick turns
        // it back below.
        check.ok = false;
        check.field = JoinRecipients(names);
        if (matches.empty()) {
            check.problem = "No key matches \"" + name + "\"";
            return check;
        }
        std::vector<std::string> picked = PickedNames(state.console, keys, name);
        if (picked.empty()) {
            check.problem = "\"" + name + "\" matches " + std::to_string(matches.size()) +
                            " keys: pick one with F2";
            return check;
        }
        // One name may become several: "A" with one match and "B" with two keys picked make three
        // names.
        checked.insert(checked.end(), picked.begin(), picked.end());
        check.ok = true;
    }
    check.names = checked;
    return check;
}

std::string PickIntoField(RunState& state, std::string_view typed) {
    const std::vector<KeyEntry> keys = ReadKeyring(state);
    std::vector<std::string> names = SplitRecipients(typed);
    // Picked names follow the typed ones; when nothing is picked, the typed names alone are joined
    // again.
    for (std::string& picked : PickedNames(state.console, keys, ""))
        names.push_back(std::move(picked));
    return JoinRecipients(names);
}

}  // namespace tolma
