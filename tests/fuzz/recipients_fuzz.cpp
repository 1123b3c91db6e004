// The recipient field on arbitrary text: each name is one argument, none
// empty or with a separator or blanks around it, and joining and splitting
// again gives the same names.
#include <string>

#include "fuzz_support.h"
#include "pgp/recipients.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = tolma::SplitRecipients(input);
    for (const std::string& name : names) {
        if (name.empty() || name.find_first_of(",;") != std::string::npos)
            tolma::fuzz::Broken("an empty name or one holding a separator");
        if (name.front() == ' ' || name.back() == ' ') tolma::fuzz::Broken("blanks around a name");
    }
    if (tolma::SplitRecipients(tolma::JoinRecipients(names)) != names)
        tolma::fuzz::Broken("joined names split into others");
    tolma::PgpTail tail;
    tolma::AddRecipients(tail, {names, names}, true);
    if (tail.Arguments().size() != 2 * names.size())
        tolma::fuzz::Broken("a name became several arguments");
    return 0;
}
