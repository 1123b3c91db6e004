// Quote stripping on arbitrary text, line by line or whole (the first byte
// chooses): the start-up check's scan and rewrite, the key adoption's copy
// and the UU decoder's stripping each leave a tail of the line; and the
// start-up check or the key adoption run on an arbitrary message with a PGP
// that writes nothing gives the message back exactly as it was, with no work
// file left and no file open.
#include <algorithm>
#include <string>

#include "files/file_ops.h"
#include "fuzz_support.h"
#include "pgp/detect_encrypted.h"
#include "pgp/key_ops.h"
#include "pgp/message_ops.h"
#include "pgp/quote_rules.h"
#include "support/test_backend.h"
#include "uucode/uu_decoder.h"

namespace {

TOLMA_FUZZ_MODEL bool IsTail(std::string_view part, std::string_view line) {
    line = line.substr(0, 255);
    return part.size() <= line.size() && line.substr(line.size() - part.size()) == part;
}

void CheckLine(std::string_view line) {
    tolma::Str255 scanned = tolma::StripThroughLastQuote(line);
    if (!IsTail(scanned, line) || scanned.view().find('>') != std::string_view::npos)
        tolma::fuzz::Broken("the scan's strip is not the tail after the last quote mark");
    for (std::size_t blanks : {std::size_t{2}, std::size_t{5}})
        if (!IsTail(tolma::StripQuotePrefix(line, blanks), line))
            tolma::fuzz::Broken("a strip is not a tail");
    if (!IsTail(tolma::StripQuotePrefix(line), line))
        tolma::fuzz::Broken("the UU strip is not a tail");
    // Decrypted text comes back whole: the quoted line is the line itself,
    // or " > " and the whole line.
    std::string quoted = tolma::QuoteDecryptedLine(line);
    if (quoted != line && quoted != " > " + std::string(line))
        tolma::fuzz::Broken("a quoted line is not the whole line");
}

// Runs `operation` on the message with a PGP that starts, ends well and
// writes nothing; the message must come back byte for byte.
template <typename Operation>
void CheckWholeMessage(std::string_view bytes, Operation operation) {
    tolma::fuzz::FreshFiles();
    tolma::fuzz::WriteInput("MSG.TXT", bytes);
    tolma::test::TestRun run;
    run.state.MessageFileName = "MSG.TXT";
    run.state.config.UserName = "JOHN DOE";
    // Every prompt is answered; PGP's error report waits for Enter.
    run.backend.Type("Y\r\r\r\r");
    try {
        operation(run.state);
    } catch (const tolma::test::OutOfKeys&) {
        tolma::fuzz::Broken("a prompt the message should not raise");
    }
    bool exists = false;
    std::string after = tolma::fuzz::ReadBack("MSG.TXT", &exists);
    if (!exists) tolma::fuzz::Broken("the message is gone");
    if (after != bytes) tolma::fuzz::Broken("the message changed though PGP wrote nothing");
    if (tolma::FileExists("TOLMA.TMP")) tolma::fuzz::Broken("a work file was left");
    if (tolma::memfs::OpenFiles() != 0) tolma::fuzz::Broken("a file was left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte chooses what the input goes through: its lines, the
    // start-up check or the key adoption. Every input is a whole message.
    switch (size > 0 ? data[0] % 3 : 0) {
        case 0:
            for (std::size_t start = 0; start <= input.size();) {
                std::size_t end = input.find('\n', start);
                if (end == std::string_view::npos) end = input.size();
                // The program reads lines into 255 characters before it strips them.
                CheckLine(input.substr(start, std::min<std::size_t>(end - start, 255)));
                start = end + 1;
            }
            break;
        case 1:
            CheckWholeMessage(input, [](tolma::RunState& state) { tolma::DetectEncrypted(state); });
            break;
        default:
            CheckWholeMessage(input, [](tolma::RunState& state) { tolma::AdoptKeys(state); });
            break;
    }
    return 0;
}
