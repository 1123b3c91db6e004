// Writes one configuration record, as the program itself stores it, from
// settings given on the command line:
//
//   tolma-make-config FILE NAME=VALUE...
//   tolma-make-config --help
//
// NAME is a field of the record (UserName, PgpPath, EditorPath,
// SignatureFile, KludgeLine, ViewerPath, AutoDetect, DefaultTagFile,
// AfterEditUtil, TagPath, SpellChecker); fields not given are empty, and
// AutoDetect is 0 or 1. A value longer than its field is refused rather
// than cut, so a demo never runs on a path that is not the one meant.
#include <cstdio>
#include <string>
#include <string_view>

#include "config/config_codec.h"
#include "config/config_file.h"

namespace {

using tolma::ConfigRecord;

template <std::size_t N>
bool Assign(tolma::Text<N>& field, std::string_view value) {
    if (value.size() > N) return false;
    field = value;
    return true;
}

// Sets one field; an unknown name, a value too long or a bad AutoDetect fails.
bool SetField(ConfigRecord& record, std::string_view name, std::string_view value) {
    if (name == "UserName") return Assign(record.UserName, value);
    if (name == "PgpPath") return Assign(record.PgpPath, value);
    if (name == "EditorPath") return Assign(record.EditorPath, value);
    if (name == "SignatureFile") return Assign(record.SignatureFile, value);
    if (name == "KludgeLine") return Assign(record.KludgeLine, value);
    if (name == "ViewerPath") return Assign(record.ViewerPath, value);
    if (name == "DefaultTagFile") return Assign(record.DefaultTagFile, value);
    if (name == "AfterEditUtil") return Assign(record.AfterEditUtil, value);
    if (name == "TagPath") return Assign(record.TagPath, value);
    if (name == "SpellChecker") return Assign(record.SpellChecker, value);
    if (name == "AutoDetect" && (value == "0" || value == "1")) {
        record.AutoDetect = value == "1";
        return true;
    }
    return false;
}

bool WriteRecord(const char* name, const ConfigRecord& record) {
    const auto bytes = tolma::EncodeConfigRecord(record);
    std::FILE* file = std::fopen(name, "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

constexpr const char* kHelp =
    "Usage: tolma-make-config FILE NAME=VALUE...\n"
    "Writes FILE as a TOLMA configuration (TOLMA.CFG, one 726-byte record) from the\n"
    "settings given; a setting not given is empty.\n"
    "\n"
    "  UserName        your name as in your own PGP key (selects the key)\n"
    "  PgpPath         directory of the PGP program, ending in /\n"
    "  EditorPath      the message editor (@F stands for the message file)\n"
    "  SignatureFile   the default signature file, or NONE\n"
    "  KludgeLine      PID, TEAR, BOTH or NONE\n"
    "  ViewerPath      an external viewer, or NONE for the internal one\n"
    "  AutoDetect      1: offer to decrypt an encrypted message at start; 0: not\n"
    "  DefaultTagFile  the default tagline file, or NONE\n"
    "  AfterEditUtil   a program run after each edit, or NONE\n"
    "  TagPath         directory of tagline and signature files, ending in /, or NONE\n"
    "  SpellChecker    the spell checker, or NONE\n"
    "\n"
    "A value longer than its field (79 characters; KludgeLine 4) is refused.\n"
    "Exit status: 0 written, 1 the file could not be written, 2 a bad setting.\n"
    "See tolma-make-config(1) and tolma(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE NAME=VALUE... (or --help)\n", argv[0]);
        return 2;
    }
    ConfigRecord record;
    for (int i = 2; i < argc; ++i) {
        std::string_view setting(argv[i]);
        std::size_t equals = setting.find('=');
        if (equals == std::string_view::npos ||
            !SetField(record, setting.substr(0, equals), setting.substr(equals + 1))) {
            std::fprintf(stderr, "%s: bad setting (unknown name, or value too long): %s\n", argv[0],
                         argv[i]);
            return 2;
        }
    }
    if (!WriteRecord(argv[1], record)) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
