// TOLMA.CFG for end-to-end tests: a record that starts the program without
// any start-up screen, and writing it as the 726-byte file.
#pragma once

#include <string>

#include "state/config_record.h"

namespace tolma::e2e {

// Every optional setting "NONE", kludge lines "NONE", no encrypted-message
// check, an editor that exists (/bin/true): no start-up check stops the run.
ConfigRecord QuietConfig();
// Writes `record` as the one record of a configuration file.
void WriteConfigFile(const std::string& path, const ConfigRecord& record);

}  // namespace tolma::e2e
