// Writes one configuration record, as the program itself stores it, from
// settings given on the command line:
//
//   tolma-make-config FILE NAME=VALUE...
//   tolma-make-config --print FILE
//   tolma-make-config --help
//
// NAME is a field of the record (UserName, PgpPath, EditorPath,
// SignatureFile, KludgeLine, ViewerPath, AutoDetect, DefaultTagFile,
// AfterEditUtil, TagPath, SpellChecker); fields not given are empty, and
// AutoDetect is 0 or 1. A value longer than its field is refused rather
// than cut, so a demo never runs on a path that is not the one meant.
//
// --print shows a record as the same NAME = VALUE settings, one a line, so a
// TOLMA.CFG the program wrote can be read (and written again) as text.
#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/host_text.h"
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

// Reads the whole file into `bytes`: 0 when it is one record, 1 when it
// cannot be read, 2 when it is not 726 bytes long.
int ReadRecord(const char* name, std::array<std::uint8_t, tolma::kConfigRecordSize>& bytes) {
    std::FILE* file = std::fopen(name, "rb");
    if (!file) return 1;
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    bool more = std::fgetc(file) != EOF;
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return 1;
    return got == bytes.size() && !more ? 0 : 2;
}

// The record's texts are code page 437; a UTF-8 terminal shows them as
// their characters, any other gets the bytes as they are.
tolma::HostText TerminalText() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 =
        codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    return utf8 ? tolma::HostText::Utf8 : tolma::HostText::Bytes;
}

void PrintField(const char* name, std::string_view value, tolma::HostText host) {
    std::printf("%s = %s\n", name, tolma::HostForm(value, host).c_str());
}

int PrintRecord(const char* program, const char* name) {
    std::array<std::uint8_t, tolma::kConfigRecordSize> bytes{};
    int read = ReadRecord(name, bytes);
    if (read == 1) {
        std::perror(name);
        return 1;
    }
    if (read == 2) {
        std::fprintf(stderr, "%s: %s is not a configuration (one %d-byte record)\n", program, name,
                     tolma::kConfigRecordSize);
        return 2;
    }
    const ConfigRecord record = tolma::DecodeConfigRecord(bytes);
    const tolma::HostText host = TerminalText();
    PrintField("UserName", record.UserName.view(), host);
    PrintField("PgpPath", record.PgpPath.view(), host);
    PrintField("EditorPath", record.EditorPath.view(), host);
    PrintField("SignatureFile", record.SignatureFile.view(), host);
    PrintField("KludgeLine", record.KludgeLine.view(), host);
    PrintField("ViewerPath", record.ViewerPath.view(), host);
    PrintField("AutoDetect", record.AutoDetect ? "1" : "0", host);
    PrintField("DefaultTagFile", record.DefaultTagFile.view(), host);
    PrintField("AfterEditUtil", record.AfterEditUtil.view(), host);
    PrintField("TagPath", record.TagPath.view(), host);
    PrintField("SpellChecker", record.SpellChecker.view(), host);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

constexpr const char* kHelp =
    "Usage: tolma-make-config FILE NAME=VALUE...\n"
    "       tolma-make-config --print FILE\n"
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
    "--print shows FILE's settings as NAME = VALUE lines.\n"
    "Exit status: 0 written (or printed), 1 the file could not be written (or\n"
    "read), 2 a bad setting (or a file that is not one 726-byte record).\n"
    "See tolma-make-config(1) and tolma(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--print") return PrintRecord(argv[0], argv[2]);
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
