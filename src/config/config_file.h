// TOLMA.CFG: its name, loading with the start-up checks, saving, and the
// launch commands derived from the record.
#pragma once

#include <array>
#include <cstdint>

#include "state/config_record.h"
#include "state/run_state.h"

namespace tolma {

void InitConfigFileName(RunState& state);
void LoadConfig(RunState& state);
void SaveConfig(RunState& state);
void SplitCommands(RunState& state);

// The record's exact bytes, field by field at fixed offsets.
std::array<std::uint8_t, kConfigRecordSize> EncodeConfigRecord(const ConfigRecord& record);
ConfigRecord DecodeConfigRecord(const std::array<std::uint8_t, kConfigRecordSize>& bytes);

}  // namespace tolma
