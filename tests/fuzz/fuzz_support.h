// Shared by the fuzz targets. The ones that go through files run on the
// in-memory file system (support/memory_fs.h, linked instead of the host's
// platform layer): each input starts on an empty one, so no input sees the
// files of another and none waits on a disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/memory_fs.h"

// A target's own model of the rules it checks is no code under test: built
// without coverage, its branches feed the fuzzer no noise and cost no time.
#define TOLMA_FUZZ_MODEL __attribute__((no_sanitize("coverage")))

namespace tolma::fuzz {

// An empty file system, its root the current directory.
TOLMA_FUZZ_MODEL inline void FreshFiles() {
    memfs::Reset();
}

TOLMA_FUZZ_MODEL inline void WriteInput(std::string_view name, std::string_view bytes) {
    if (!memfs::Put(name, bytes)) std::abort();
}

TOLMA_FUZZ_MODEL inline std::string ReadBack(std::string_view name, bool* exists = nullptr) {
    std::optional<std::string> bytes = memfs::Contents(name);
    if (exists) *exists = bytes.has_value();
    return bytes.value_or(std::string());
}

// Stops the fuzzer with a message: a property of the code under test failed.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace tolma::fuzz
