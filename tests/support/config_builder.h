// The configuration every test starts from, built in one place: a test sets
// only the fields it is about, and a change to the record's defaults is made
// once.
#pragma once

#include <string>

#include "state/config_record.h"

namespace tolma::test {

// Every optional setting switched off (NONE), no kludge line, no check for
// encrypted messages, and no name, PGP path or editor.
ConfigRecord NothingSetRecord();
// NothingSetRecord with a name, PGP in /usr/bin/ and an editor that exists
// (/bin/true): no start-up check stops a run of the real program.
ConfigRecord QuietConfig();
// Launch commands without any program: each one NONE, no arguments.
void SwitchOffLaunchPrograms(LaunchCommands& launch);

// The record as the 726 bytes of TOLMA.CFG, written by the program's codec.
std::string ConfigFileBytes(const ConfigRecord& record);
// Writes `record` as the one record of a configuration file.
void WriteConfigFile(const std::string& path, const ConfigRecord& record);

}  // namespace tolma::test
