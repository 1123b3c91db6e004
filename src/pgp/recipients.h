// The recipients of an encryption: several names typed in one field (or
// taken from the mail's To and Cc), each reaching PGP as its own argument,
// and the mail's Bcc addresses as hidden recipients, whose key IDs are kept
// out of the message so that no recipient learns of a blind copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pgp/pgp_tail.h"
#include "state/run_state.h"

namespace tolma {

struct RecipientList {
    std::vector<std::string> names;
    std::vector<std::string> hidden;
    bool empty() const { return names.empty() && hidden.empty(); }
};

// The names of a typed answer: split at commas and semicolons, blanks
// around each removed, empty ones dropped. A name with blanks inside stays
// one name.
std::vector<std::string> SplitRecipients(std::string_view typed);

// The names joined for the field: "a, b".
std::string JoinRecipients(const std::vector<std::string>& names);

// The recipients a mail's header block names: To and Cc addresses as
// names, Bcc addresses as hidden ones (each address once).
RecipientList HeaderRecipients(std::string_view headers);

// Adds each name as its own argument, and each hidden one as "+hidden="
// with the name, when the host's PGP can hide them.
void AddRecipients(PgpTail& tail, const RecipientList& recipients, bool hiddenRecipients);

// The recipient prompt of both encryptions at (column, row): a field 20
// cells wide holding up to 255 characters, filled with the mail's To and Cc
// addresses when the message has headers; its Bcc addresses are shown as
// hidden recipients. Names that match no key, or several, are found out
// against the keyring before PGP runs. An empty answer clears the screen
// and answers an empty list; otherwise the screen is cleared in colour 15.
RecipientList AskRecipients(RunState& state, int column, int row);

// Whether the tail fits the host's command line (platform::PgpRules); when
// not, says so and that nothing ran, and answers false. A recipient is
// never cut.
bool TailFitsHost(RunState& state, const PgpTail& tail, std::size_t tailLimit);

}  // namespace tolma
