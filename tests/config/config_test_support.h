// Shared fixtures of the configuration tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/config_record.h"

namespace tolma::test {

using RecordBytes = std::array<std::uint8_t, kConfigRecordSize>;

// The PGP directory Enter at the first-run question stores for a program
// run from the build tree of the checkout in `sourceDir`: the checkout's
// shim, or the lone separator when that directory does not fit the field.
inline std::string CheckoutPgpDirectory(const std::string& sourceDir) {
    const std::string shim = sourceDir + "/tools/pgp2/";
    return shim.size() <= 79 ? shim : "/";
}

// The record a first run with Enter at every question builds, byte for byte:
// a field is its length byte, its text, then zeros up to its capacity.
inline RecordBytes EnterEverywhereRecord(std::string_view pgpPath) {
    RecordBytes bytes{};
    auto put = [&](std::size_t at, std::string_view text) {
        bytes[at] = static_cast<std::uint8_t>(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) bytes[at + 1 + i] = text[i];
    };
    put(0, "");        // UserName
    put(80, pgpPath);  // PgpPath: the PGP that came with the program
    put(160, "");      // EditorPath
    put(240, "NONE");  // SignatureFile
    put(320, "TEAR");  // KludgeLine
    put(325, "NONE");  // ViewerPath
    bytes[405] = 1;    // AutoDetect
    put(406, "NONE");  // DefaultTagFile
    put(486, "NONE");  // AfterEditUtil
    put(566, "NONE");  // TagPath
    put(646, "NONE");  // SpellChecker
    return bytes;
}

inline std::string AsString(const RecordBytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace tolma::test
