// A stand-in for PGP for the fault and signal tests: it takes the command
// tails the program builds, reads the input file and writes a recognisable,
// complete result under the name after -o/-O (or the key file), so a test
// can tell the old message, the new message and anything in between apart.
//
// FAULT_PGP selects how it behaves:
//   (unset)       succeed
//   fail          exit 1 without writing anything
//   fail-partial  write half of the result, then exit 1
//   no-output     exit 0 without writing anything
//   wait          create "pgp.running" (holding its process number) in the
//                 current directory, wait for
//                 "pgp.go" (at most 20 s), then succeed
//   wait-partial  write half of the result, create "pgp.running", wait for
//                 "pgp.go", then write the rest
// After a wait it leaves "pgp.ended" once its output is complete, holding
// "child", or "orphan" when the program that started it had ended by then.
// "Encryption" writes the input as hex lines inside an armour block, and
// decryption reads such a block back, so a round trip is exact.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kMessageBegin = "-----BEGIN PGP MESSAGE-----";
const char* const kMessageEnd = "-----END PGP MESSAGE-----";

std::string Slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

std::string Encrypt(const std::string& plain) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = std::string(kMessageBegin) + "\r\nVersion: 2.6.3i\r\n\r\n";
    for (std::size_t i = 0; i < plain.size(); i += 32) {
        for (std::size_t j = i; j < plain.size() && j < i + 32; ++j) {
            unsigned char c = static_cast<unsigned char>(plain[j]);
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        out += "\r\n";
    }
    return out + kMessageEnd + "\r\n";
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the armour block back; false when the input holds none.
bool Decrypt(const std::string& armoured, std::string& plain) {
    std::size_t begin = armoured.find(kMessageBegin);
    if (begin == std::string::npos) return false;
    std::size_t blank = armoured.find("\r\n\r\n", begin);
    std::size_t end = armoured.find(kMessageEnd, begin);
    if (blank == std::string::npos || end == std::string::npos || blank > end) return false;
    plain.clear();
    int high = -1;
    for (std::size_t i = blank + 4; i < end; ++i) {
        int digit = Hex(armoured[i]);
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            plain += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return true;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::exit(3);
        done += static_cast<std::size_t>(n);
    }
}

void WaitForGo() {
    // The marker holds this process's number, so a test can end it.
    std::string pid = std::to_string(::getpid());
    int marker = ::open("pgp.running.new", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (marker >= 0) {
        WriteAll(marker, pid);
        ::close(marker);
        ::rename("pgp.running.new", "pgp.running");
    }
    for (int i = 0; i < 2000 && !Exists("pgp.go"); ++i) ::usleep(10000);
}

// Writes the result as the mode asks; returns the exit code.
int Produce(const std::string& output, const std::string& result, const std::string& mode) {
    const pid_t parent = ::getppid();
    if (mode == "fail") return 1;
    if (mode == "no-output") return 0;
    if (mode == "wait") WaitForGo();
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "fake pgp: cannot create %s\n", output.c_str());
        return 2;
    }
    std::size_t half = result.size() / 2;
    WriteAll(fd, result.substr(0, half));
    if (mode == "fail-partial") {
        ::close(fd);
        return 1;
    }
    if (mode == "wait-partial") WaitForGo();
    WriteAll(fd, result.substr(half));
    ::close(fd);
    // Tells a signal test that this run went on to its end, and whether the
    // program that started it was still there to see it.
    if (mode == "wait" || mode == "wait-partial") {
        int ended = ::open("pgp.ended", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ended >= 0) {
            WriteAll(ended, ::getppid() == parent ? "child" : "orphan");
            ::close(ended);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* modeText = std::getenv("FAULT_PGP");
    std::string mode = modeText ? modeText : "";
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command, input, output;
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-o" || arg == "-O") {
            if (i + 1 < args.size()) output = args[++i];
        } else if (arg == "-u" || arg == "-U") {
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            if (command.empty()) command = arg.substr(1);
        } else {
            plain.push_back(arg);
        }
    }
    if (!plain.empty()) input = plain.front();
    std::printf("fake pgp %s\n", command.c_str());
    std::fflush(stdout);

    char op = command.empty() ? 'd' : command[0];
    if (op == 'k') {
        // Key management: only extraction writes a file.
        if (command.find('x') == std::string::npos) return mode == "fail" ? 1 : 0;
        std::string keyFile = plain.empty() ? "TOLMA.ASC" : plain.back();
        std::string key =
            "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\nVersion: 2.6.3i\r\n\r\nmQBNAzFAKEKEY\r\n"
            "-----END PGP PUBLIC KEY BLOCK-----\r\n";
        return Produce(keyFile, key, mode);
    }
    if (input.empty() || !Exists(input) || output.empty()) {
        std::fprintf(stderr, "fake pgp: no input\n");
        return 2;
    }
    std::string text = Slurp(input);
    std::string result;
    if (op == 'd') {
        if (!Decrypt(text, result)) return 2;
    } else if (command.find('e') != std::string::npos) {
        result = Encrypt(text);
    } else {
        result = "-----BEGIN PGP SIGNED MESSAGE-----\r\n\r\n" + text +
                 "-----BEGIN PGP SIGNATURE-----\r\nVersion: 2.6.3i\r\n\r\niQBVAwUBFAKESIG\r\n"
                 "-----END PGP SIGNATURE-----\r\n";
    }
    return Produce(output, result, mode);
}
