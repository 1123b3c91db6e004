// What the fault and signal tests share: the configuration they write and
// what the fake PGP (fault_pgp.cpp) makes of a text.
#pragma once

#include <string>

#include "fault_sweep.h"

namespace tolma::faults {

// The kludge lines the DOS edition adds on exit.
inline const std::string kPidLine = "\x01TAG: TOLMA v1.20\r\n";
inline const std::string kTearLine = "-!- TOLMA v1.20 ";

// Writes TOLMA.CFG beside the program (or at `where`), PGP in the layout's
// fake PGP directory unless the fields name another.
inline void WriteConfig(const Layout& layout, ConfigFields fields, const std::string& where = "") {
    if (fields.PgpPath.empty()) fields.PgpPath = layout.pgp + "/";
    WriteBytes(where.empty() ? layout.bin + "/TOLMA.CFG" : where, EncodeConfig(fields));
}

// What the fake PGP makes of a text.
inline std::string FakeSigned(const std::string& text) {
    return "-----BEGIN PGP SIGNED MESSAGE-----\r\n\r\n" + text +
           "-----BEGIN PGP SIGNATURE-----\r\nVersion: 2.6.3i\r\n\r\niQBVAwUBFAKESIG\r\n-----END "
           "PGP SIGNATURE-----\r\n";
}

inline std::string FakeEncrypted(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "-----BEGIN PGP MESSAGE-----\r\nVersion: 2.6.3i\r\n\r\n";
    for (std::size_t i = 0; i < text.size(); i += 32) {
        for (std::size_t j = i; j < text.size() && j < i + 32; ++j) {
            unsigned char c = static_cast<unsigned char>(text[j]);
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        out += "\r\n";
    }
    return out + "-----END PGP MESSAGE-----\r\n";
}

// The Setup screen opened and left with Esc on a TOLMA.CFG (named by /C)
// that is longer than one record, so leaving it saves the record by a
// rewrite; `message` is the message file's text.
inline Scenario SetupSaveScenario(const std::string& message) {
    Scenario save;
    save.args = [](const Layout& layout) {
        return std::vector<std::string>{"MSG.TXT", "/C" + layout.Work("TOLMA.CFG")};
    };
    save.setup = [message](const Layout& layout) {
        ConfigFields config;
        // The same record in every layout (PGP is not run here).
        config.PgpPath = "/usr/local/pgp/";
        WriteBytes(layout.Work("TOLMA.CFG"), EncodeConfig(config) + std::string(74, 'x'));
        WriteBytes(layout.Work("MSG.TXT"), message);
    };
    save.responders = {
        {"Kill Message", "S", 1},
        {"Kill Message", "\x1b"},
        {"Press <ENTER>", "\r"},
        {"Setup", "\x1b"},
    };
    return save;
}

// Each line of `text` with `prefix` in front.
inline std::string Prefixed(const std::string& prefix, const std::string& text) {
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        out += prefix + text.substr(start, end - start) + "\r\n";
        start = end + 2;
    }
    return out;
}

}  // namespace tolma::faults
