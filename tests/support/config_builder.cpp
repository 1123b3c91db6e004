/*
 * Builds configuration records in layers, a blank base and then a runnable variant, and turns any
 * record into file bytes through the program's encoder.
 */
#include "support/config_builder.h"

#include <fstream>
#include <stdexcept>

#include "config/config_codec.h"
#include "config/config_file.h"

namespace tolma::test {

ConfigRecord NothingSetRecord() {
    // Fields not assigned below, UserName among them, keep ConfigRecord's own defaults.
    ConfigRecord record;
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

ConfigRecord QuietConfig() {
    ConfigRecord record = NothingSetRecord();
    record.UserName = "TEST USER";
    record.PgpPath = "/usr/bin/";
    record.EditorPath = "/bin/true";
    return record;
}

void SwitchOffLaunchPrograms(LaunchCommands& launch) {
    // Must come first: it drops the caller's old arguments, and would wipe the names set below.
    launch = LaunchCommands{};
    launch.EditorProgram = "NONE";
    launch.ViewerProgram = "NONE";
    launch.AfterEditProgram = "NONE";
    launch.SpellProgram = "NONE";
}

std::string ConfigFileBytes(const ConfigRecord& record) {
    const auto bytes = EncodeConfigRecord(record);
    // The explicit size keeps zero bytes inside the record from cutting the string short.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WriteConfigFile(const std::string& path, const ConfigRecord& record) {
    // Truncation leaves no bytes of a longer earlier file behind the record.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ConfigFileBytes(record);
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tolma::test
