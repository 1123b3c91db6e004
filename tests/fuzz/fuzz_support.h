// Shared by the fuzz targets: a private working directory per process (the
// current directory while fuzzing, so files the code under test makes land
// there), and writing the input into a file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolma::fuzz {

// A fresh temporary directory, the current directory from the first call
// on, removed when the process ends (libFuzzer ends a timed run through
// exit(), which runs the destructor).
struct FuzzDirectory {
    std::string path;
    FuzzDirectory() {
        // Memory-backed when the machine has it: the code under test syncs
        // what it writes, and the disk would set the pace.
        char shm[] = "/dev/shm/tolma-fuzz-XXXXXX";
        char tmp[] = "/tmp/tolma-fuzz-XXXXXX";
        const char* made = ::mkdtemp(shm);
        if (!made) made = ::mkdtemp(tmp);
        if (!made || ::chdir(made) != 0) std::abort();
        path = made;
    }
    ~FuzzDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Enters the process's directory and answers its path.
inline const std::string& WorkDirectory() {
    static const FuzzDirectory directory;
    return directory.path;
}

inline void WriteInput(const std::string& name, std::string_view bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

inline std::string ReadBack(const std::string& name, bool* exists = nullptr) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (exists) *exists = file != nullptr;
    if (!file) return bytes;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
    std::fclose(file);
    return bytes;
}

// Stops the fuzzer with a message: a property of the code under test failed.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace tolma::fuzz
