// The configuration record loader on arbitrary bytes: every field comes out
// within its capacity, whatever the length bytes say, and encoding what was
// decoded and decoding again gives the same record.
#include <cstring>

#include "config/config_codec.h"
#include "config/config_file.h"
#include "fuzz_support.h"

namespace {

bool SameRecord(const tolma::ConfigRecord& a, const tolma::ConfigRecord& b) {
    return a.UserName.view() == b.UserName.view() && a.PgpPath.view() == b.PgpPath.view() &&
           a.EditorPath.view() == b.EditorPath.view() &&
           a.SignatureFile.view() == b.SignatureFile.view() &&
           a.KludgeLine.view() == b.KludgeLine.view() &&
           a.ViewerPath.view() == b.ViewerPath.view() && a.AutoDetect == b.AutoDetect &&
           a.DefaultTagFile.view() == b.DefaultTagFile.view() &&
           a.AfterEditUtil.view() == b.AfterEditUtil.view() &&
           a.TagPath.view() == b.TagPath.view() && a.SpellChecker.view() == b.SpellChecker.view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, tolma::kConfigRecordSize> bytes{};
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    tolma::ConfigRecord record = tolma::DecodeConfigRecord(bytes);
    if (record.UserName.size() > 79 || record.KludgeLine.size() > 4 ||
        record.SpellChecker.size() > 79)
        tolma::fuzz::Broken("a field beyond its capacity");
    // A length byte above the capacity is cut to it; the text is the bytes
    // that follow it.
    std::size_t length = bytes[0] < 79 ? bytes[0] : 79;
    if (record.UserName.view() !=
        std::string_view(reinterpret_cast<const char*>(&bytes[1]), length))
        tolma::fuzz::Broken("the user name is not the bytes after its length");
    if (record.AutoDetect != (bytes[405] != 0)) tolma::fuzz::Broken("AutoDetect is not its byte");
    tolma::ConfigRecord again = tolma::DecodeConfigRecord(tolma::EncodeConfigRecord(record));
    if (!SameRecord(record, again)) tolma::fuzz::Broken("encode then decode changed the record");
    return 0;
}
