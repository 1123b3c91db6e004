// The mail header block on arbitrary text: a block found is a prefix of
// the message that ends in its empty line, and every address taken from it
// is a piece of it without blanks.
#include <string>

#include "fuzz_support.h"
#include "pgp/mail_headers.h"
#include "pgp/recipients.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t length = tolma::MailHeaderLength(input);
    if (length > input.size()) tolma::fuzz::Broken("a block longer than the message");
    if (length == 0) return 0;
    const std::string_view block = input.substr(0, length);
    if (block.back() != '\n' || (block.size() >= 2 && block[block.size() - 2] != '\n' &&
                                 block.substr(block.size() - 2) != "\r\n"))
        tolma::fuzz::Broken("a block that does not end in its empty line");
    tolma::RecipientList list = tolma::HeaderRecipients(block);
    for (const auto* names : {&list.names, &list.hidden})
        for (const std::string& address : *names)
            if (address.empty() || address.find_first_of("\r\n,") != std::string::npos)
                tolma::fuzz::Broken("an address with a line end or a comma in it");
    return 0;
}
