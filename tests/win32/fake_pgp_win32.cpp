// A stand-in for PGP.EXE, built for Windows: it logs the command line it was
// given (the raw line and the arguments its C run time split it into) to
// PGPLOG.TXT. Given -kvm alone it lists PGPLINES.TXT's number of keys and
// ends. Otherwise it says that it runs, waits for Enter on the shared console, and
// then "signs": it writes TOLMA.TMP's text under the name after -O (or -o),
// with a line in front that shows it passed through here. The exit code is
// the number in PGPEXIT.TXT when that file exists, else 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void LogCommandLine(int argc, char** argv) {
    std::FILE* log = std::fopen("PGPLOG.TXT", "ab");
    if (!log) return;
    std::fprintf(log, "LINE %s\r\n", ::GetCommandLineA());
    for (int i = 1; i < argc; ++i) std::fprintf(log, "ARG [%s]\r\n", argv[i]);
    std::fclose(log);
}

int ExitCode() {
    std::FILE* file = std::fopen("PGPEXIT.TXT", "rb");
    if (!file) return 0;
    int code = 0;
    if (std::fscanf(file, "%d", &code) != 1) code = 0;
    std::fclose(file);
    return code;
}

bool CopyWithStamp(const char* from, const char* to) {
    std::FILE* in = std::fopen(from, "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::fputs("FAKE PGP SIGNED\r\n", out);
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) std::fwrite(block, 1, got, out);
    std::fclose(in);
    return std::fclose(out) == 0;
}

}  // namespace

// -kvm: a keyring listing of as many lines as PGPLINES.TXT says.
int ListKeys() {
    std::FILE* file = std::fopen("PGPLINES.TXT", "rb");
    int lines = 0;
    if (file) {
        if (std::fscanf(file, "%d", &lines) != 1) lines = 0;
        std::fclose(file);
    }
    for (int i = 1; i <= lines; ++i) std::printf("key %02d line\n", i);
    std::fflush(stdout);
    return ExitCode();
}

int main(int argc, char** argv) {
    // -kv: the keyring listing an encryption reads first to check its
    // recipients; listing no key lets every name pass, and it is not
    // logged, so the log holds the runs that work on the message.
    if (argc == 2 && std::strcmp(argv[1], "-kv") == 0) return 0;
    LogCommandLine(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "-kvm") == 0) return ListKeys();
    const char* output = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-O") == 0 || std::strcmp(argv[i], "-o") == 0)
            output = argv[i + 1];

    std::printf("FAKE PGP RUNNING - press Enter\n");
    std::fflush(stdout);
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) return 9;

    int code = ExitCode();
    if (code == 0 && output && !CopyWithStamp("TOLMA.TMP", output)) return 8;
    std::printf("FAKE PGP DONE\n");
    std::fflush(stdout);
    return code;
}
