// The bytes of TOLMA.CFG's one 726-byte record.
#pragma once

#include <array>
#include <cstdint>

#include "state/config_record.h"

namespace tolma {

// The record's exact bytes, field by field at fixed offsets.
std::array<std::uint8_t, kConfigRecordSize> EncodeConfigRecord(const ConfigRecord& record);
ConfigRecord DecodeConfigRecord(const std::array<std::uint8_t, kConfigRecordSize>& bytes);

}  // namespace tolma
