// The lists the platform hands out one entry at a time, gathered for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tolma::test {

inline std::vector<std::string> FoundFiles(std::string_view directory, std::string_view pattern) {
    std::vector<std::string> names;
    platform::FindFiles(directory, pattern,
                        [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

inline std::vector<std::string> ScratchFiles(std::string_view target) {
    std::vector<std::string> names;
    platform::ScratchFilesBeside(target, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

}  // namespace tolma::test
