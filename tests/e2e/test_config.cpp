/*
 * Fills a configuration record with fixed values and writes a record to disk as the bytes
 * EncodeConfigRecord makes of it. The two functions share no state, so a test can change fields of
 * the record between the calls.
 */
#include "e2e/test_config.h"

#include <fstream>
#include <stdexcept>

#include "config/config_file.h"

namespace tolma::e2e {

ConfigRecord QuietConfig() {
    ConfigRecord record;
    record.UserName = "TEST USER";
    record.PgpPath = "/usr/bin/";
    record.EditorPath = "/bin/true";
    record.SignatureFile = "NONE";
    record.KludgeLine = "NONE";
    record.ViewerPath = "NONE";
    record.AutoDetect = false;
    record.DefaultTagFile = "NONE";
    record.AfterEditUtil = "NONE";
    record.TagPath = "NONE";
    record.SpellChecker = "NONE";
    return record;
}

void WriteConfigFile(const std::string& path, const ConfigRecord& record) {
    auto bytes = EncodeConfigRecord(record);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed too, so this one test covers both.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tolma::e2e
