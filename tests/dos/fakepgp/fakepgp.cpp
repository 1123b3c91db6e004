// A stand-in for PGP.EXE in the DOSBox tests of TOLMA.EXE. Every run:
//   - appends its command tail (PSP:80h) exactly, as one line, to PGPLOG.TXT;
//   - writes the largest block DOS could still give it (int 21h AH=48h
//     BX=FFFFh; the start-up has shrunk the program to its own size) in
//     bytes to PGPMEM.TXT, so a test sees what a real PGP would be left;
//   - writes the screen it found (B800h, the program's command line above
//     the separator) to PGPSCR.TXT;
//   - when PGPEXIT.TXT holds a number, fails with it as its exit code and
//     writes nothing else.
// Otherwise it does what the tail's command letters (the first option,
// any letter case; -u and -o take the next argument) ask, reading the
// input file (the first name) and writing the file named after -o:
//   s with t         clear-signs: BEGIN PGP SIGNED MESSAGE, the text with
//                    "- " before lines that start with "-", a signature
//                    block naming the -u user ("Fake-Signer: NAME")
//   e (s), or s      armours: BEGIN PGP MESSAGE, "Fake-To:" the recipients,
//                    "Fake-Signer:" when signed, and the input's bytes in
//                    base 64, 64 characters a line
//   k...             a key operation: lists no key
//   no letters       decrypts or verifies either form back to the text
//                    (an armoured one byte for byte),
//                    says "Plaintext filename: NAME", and for a signed one
//                    ends with the verdict 'Good signature from user "NAME".'
// Text written line by line ends every line in CR LF. Exit code 0, or 1 for an
// input it cannot read or that is no PGP message.
#include <cstdint>

#include "support/dos_io.h"

namespace {

constexpr unsigned kMaxArgs = 16;
constexpr unsigned kLongestLine = 4000;
constexpr int kNoHandle = -1;

// -- DOS calls ------------------------------------------------------------

struct Regs {
    unsigned ax = 0, bx = 0, cx = 0, dx = 0;
};

// False when DOS set the carry flag.
bool Dos(Regs& r) {
    bool failed;
    asm volatile("int $0x21"
                 : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 :
                 : "memory");
    return !failed;
}

unsigned Offset(const void* p) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)) & 0xFFFF;
}

int Open(const char* name, unsigned mode) {
    Regs r;
    r.ax = 0x3D00 | mode;
    r.dx = Offset(name);
    return Dos(r) ? static_cast<int>(r.ax & 0xFFFF) : kNoHandle;
}

unsigned ReadBytes(int handle, char* bytes, unsigned count) {
    Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = count;
    r.dx = Offset(bytes);
    return Dos(r) ? (r.ax & 0xFFFF) : 0;
}

// Opened for writing at its end, made when missing.
int Append(const char* name) {
    int handle = Open(name, 2);
    if (handle == kNoHandle) return dos_io::Create(name);
    Regs r;
    r.ax = 0x4202;
    r.bx = handle;
    Dos(r);
    return handle;
}

char ScreenByte(unsigned cell) {
    asm volatile("movw %0, %%gs" : : "r"(static_cast<unsigned short>(0xB800)));
    return *reinterpret_cast<const volatile char __seg_gs*>(cell * 2);
}

void Say(const char* text) {
    dos_io::Write(1, text);
}

// -- text -------------------------------------------------------------------

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Same(const char* a, const char* b) {
    while (*a != 0 && Lower(*a) == Lower(*b)) ++a, ++b;
    return *a == 0 && *b == 0;
}

bool StartsWith(const char* text, const char* start) {
    while (*start != 0)
        if (*text++ != *start++) return false;
    return true;
}

bool Has(const char* text, char c) {
    for (; *text != 0; ++text)
        if (Lower(*text) == c) return true;
    return false;
}

// A file read line by line, every byte kept but CR and LF; a line is cut
// at kLongestLine characters.
class LineReader {
  public:
    explicit LineReader(int handle) : handle_(handle) {}
    // False at the end of the file.
    bool Next() {
        unsigned length = 0;
        bool any = false;
        for (;;) {
            if (at_ == got_) {
                got_ = ReadBytes(handle_, block_, sizeof block_);
                at_ = 0;
                if (got_ == 0) break;
            }
            const char c = block_[at_++];
            any = true;
            if (c == '\n') break;
            if (c == '\r') continue;
            if (length < kLongestLine) line[length++] = c;
        }
        line[length] = 0;
        return any;
    }
    char line[kLongestLine + 1] = {};

  private:
    int handle_;
    char block_[512] = {};
    unsigned at_ = 0, got_ = 0;
};

void WriteLine(int handle, const char* text) {
    dos_io::Write(handle, text);
    dos_io::Write(handle, "\r\n");
}

// -- the run ----------------------------------------------------------------

char tail[128];
char words[128];
const char* args[kMaxArgs];
unsigned argCount = 0;

void TakeTail() {
    const unsigned length = static_cast<unsigned char>(dos_io::PspByte(0x80));
    unsigned n = 0;
    for (; n < length && n < 126; ++n) tail[n] = dos_io::PspByte(0x81 + n);
    tail[n] = 0;
}

// The tail's arguments as a DOS program's C run time splits it: at blanks,
// a double-quoted part held together without its quotes.
void SplitTail() {
    unsigned from = 0, to = 0;
    while (tail[from] != 0 && argCount < kMaxArgs) {
        while (tail[from] == ' ') ++from;
        if (tail[from] == 0) break;
        args[argCount++] = words + to;
        bool quoted = false;
        while (tail[from] != 0 && (quoted || tail[from] != ' ')) {
            if (tail[from] == '"') {
                quoted = !quoted;
                ++from;
                continue;
            }
            words[to++] = tail[from++];
        }
        words[to++] = 0;
    }
}

void LogTail() {
    const int log = Append("PGPLOG.TXT");
    WriteLine(log, tail);
    dos_io::Close(log);
}

void NoteFreeMemory() {
    unsigned largest = 0xFFFF;
    unsigned function = 0x4800;
    asm volatile("int $0x21" : "+a"(function), "+b"(largest) : : "cc", "memory");
    const int file = dos_io::Create("PGPMEM.TXT");
    dos_io::WriteNumber(file, static_cast<long long>(largest & 0xFFFF) * 16);
    dos_io::Write(file, "\r\n");
    dos_io::Close(file);
}

void NoteScreen() {
    const int file = dos_io::Create("PGPSCR.TXT");
    char row[83];
    for (unsigned y = 0; y < 25; ++y) {
        for (unsigned x = 0; x < 80; ++x) {
            const char c = ScreenByte(y * 80 + x);
            row[x] = c == 0 ? ' ' : c;
        }
        row[80] = '\r';
        row[81] = '\n';
        row[82] = 0;
        dos_io::Write(file, row);
    }
    dos_io::Close(file);
}

// The number in PGPEXIT.TXT, or -1 when there is none.
int ForcedExit() {
    const int file = Open("PGPEXIT.TXT", 0);
    if (file == kNoHandle) return -1;
    LineReader reader(file);
    int code = 0;
    if (reader.Next())
        for (const char* p = reader.line; *p >= '0' && *p <= '9'; ++p) code = code * 10 + *p - '0';
    dos_io::Close(file);
    return code;
}

struct Request {
    const char* letters = "";
    const char* input = nullptr;
    const char* output = nullptr;
    const char* user = nullptr;
    const char* recipients[kMaxArgs] = {};
    unsigned recipientCount = 0;
};

Request Parse() {
    Request request;
    bool lettersSeen = false;
    for (unsigned i = 0; i < argCount; ++i) {
        const char* arg = args[i];
        if (arg[0] == '-' && arg[1] != 0) {
            if ((Same(arg, "-u") || Same(arg, "-o")) && i + 1 < argCount) {
                (Lower(arg[1]) == 'u' ? request.user : request.output) = args[++i];
            } else if (!lettersSeen) {
                request.letters = arg + 1;
                lettersSeen = true;
            }
        } else if (request.input == nullptr) {
            request.input = arg;
        } else {
            request.recipients[request.recipientCount++] = arg;
        }
    }
    return request;
}

int Fail(const char* why) {
    Say(why);
    Say("\r\n");
    return 1;
}

int ClearSign(const Request& r, int in, int out) {
    LineReader reader(in);
    WriteLine(out, "-----BEGIN PGP SIGNED MESSAGE-----");
    WriteLine(out, "");
    while (reader.Next()) {
        if (reader.line[0] == '-') dos_io::Write(out, "- ");
        WriteLine(out, reader.line);
    }
    WriteLine(out, "-----BEGIN PGP SIGNATURE-----");
    WriteLine(out, "Version: 2.6.3i (fake)");
    dos_io::Write(out, "Fake-Signer: ");
    WriteLine(out, r.user != nullptr ? r.user : "");
    WriteLine(out, "");
    WriteLine(out, "-----END PGP SIGNATURE-----");
    Say("Clear signature file: ");
    Say(r.output);
    Say("\r\n");
    return 0;
}

// Base 64 of the input's bytes, 48 a line (64 characters), as an armour's
// lines are: nothing of the text shows, and no line is long.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void WriteBase64(int in, int out) {
    char bytes[48];
    char line[65];
    for (;;) {
        unsigned got = 0;
        while (got < sizeof bytes) {
            const unsigned n = ReadBytes(in, bytes + got, sizeof bytes - got);
            if (n == 0) break;
            got += n;
        }
        if (got == 0) return;
        unsigned at = 0;
        for (unsigned i = 0; i < got; i += 3) {
            const unsigned b0 = static_cast<unsigned char>(bytes[i]);
            const unsigned b1 = i + 1 < got ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            const unsigned b2 = i + 2 < got ? static_cast<unsigned char>(bytes[i + 2]) : 0;
            line[at++] = kBase64[b0 >> 2];
            line[at++] = kBase64[(b0 & 3) << 4 | b1 >> 4];
            line[at++] = i + 1 < got ? kBase64[(b1 & 15) << 2 | b2 >> 6] : '=';
            line[at++] = i + 2 < got ? kBase64[b2 & 63] : '=';
        }
        line[at] = 0;
        WriteLine(out, line);
        if (got < sizeof bytes) return;
    }
}

int Base64Value(char c) {
    for (int i = 0; i < 64; ++i)
        if (kBase64[i] == c) return i;
    return -1;
}

// One armour line's bytes, written as they are.
void WriteDecodedLine(int out, const char* line) {
    char bytes[kLongestLine];
    unsigned count = 0, bits = 0, value = 0;
    for (; *line != 0; ++line) {
        const int v = Base64Value(*line);
        if (v < 0) continue;  // '=' and anything else
        value = value << 6 | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes[count++] = static_cast<char>(value >> bits);
        }
    }
    Regs r;
    r.ax = 0x4000;
    r.bx = out;
    r.cx = count;
    r.dx = Offset(bytes);
    if (count > 0) Dos(r);
}

int Armour(const Request& r, int in, int out, bool encrypt, bool sign) {
    WriteLine(out, "-----BEGIN PGP MESSAGE-----");
    WriteLine(out, "Version: 2.6.3i (fake)");
    if (encrypt) {
        dos_io::Write(out, "Fake-To:");
        for (unsigned i = 0; i < r.recipientCount; ++i) {
            dos_io::Write(out, " ");
            dos_io::Write(out, r.recipients[i]);
        }
        WriteLine(out, "");
    }
    if (sign) {
        dos_io::Write(out, "Fake-Signer: ");
        WriteLine(out, r.user != nullptr ? r.user : "your default key");
    }
    WriteLine(out, "");
    WriteBase64(in, out);
    WriteLine(out, "-----END PGP MESSAGE-----");
    Say(encrypt ? "Ciphertext file: " : "Transport armor file: ");
    Say(r.output);
    Say("\r\n");
    return 0;
}

char signer[kLongestLine + 1];

int Decrypt(const Request& r, int in, int out) {
    LineReader reader(in);
    enum { Before, Headers, ArmouredText, SignedHeaders, SignedText, Signature } part = Before;
    bool signedText = false;
    while (reader.Next()) {
        const char* line = reader.line;
        if (StartsWith(line, "Fake-Signer: ")) {
            const char* name = line + 13;
            unsigned n = 0;
            while (name[n] != 0) signer[n] = name[n], ++n;
            signer[n] = 0;
            signedText = true;
        }
        switch (part) {
            case Before:
                if (StartsWith(line, "-----BEGIN PGP MESSAGE-----")) part = Headers;
                if (StartsWith(line, "-----BEGIN PGP SIGNED MESSAGE-----")) part = SignedHeaders;
                break;
            case Headers:
                if (line[0] == 0) part = ArmouredText;
                break;
            case ArmouredText:
                if (StartsWith(line, "-----END PGP MESSAGE-----"))
                    part = Signature;
                else
                    WriteDecodedLine(out, line);
                break;
            case SignedHeaders:
                if (line[0] == 0) part = SignedText;
                break;
            case SignedText:
                if (StartsWith(line, "-----BEGIN PGP SIGNATURE-----"))
                    part = Signature;
                else
                    WriteLine(out, StartsWith(line, "- ") ? line + 2 : line);
                break;
            case Signature:
                break;
        }
    }
    if (part != Signature) return Fail("Error: the input is not a PGP message (fake).");
    Say("Plaintext filename: ");
    Say(r.output);
    Say("\r\n");
    if (signedText) {
        Say("Good signature from user \"");
        Say(signer);
        Say("\".\r\n");
    }
    return 0;
}

int Run() {
    const Request r = Parse();
    if (Lower(r.letters[0]) == 'k') {
        Say("Key ring: 'PUBRING.PGP'\r\n0 matching keys found.\r\n");
        return 0;
    }
    if (r.input == nullptr || r.output == nullptr) return Fail("Fake PGP: no input or no -o file.");
    const int in = Open(r.input, 0);
    if (in == kNoHandle) return Fail("Fake PGP: cannot open the input file.");
    const int out = dos_io::Create(r.output);
    if (out == kNoHandle) return Fail("Fake PGP: cannot create the output file.");
    const bool encrypt = Has(r.letters, 'e'), sign = Has(r.letters, 's');
    int code;
    if (sign && !encrypt && Has(r.letters, 't'))
        code = ClearSign(r, in, out);
    else if (encrypt || sign)
        code = Armour(r, in, out, encrypt, sign);
    else
        code = Decrypt(r, in, out);
    dos_io::Close(out);
    dos_io::Close(in);
    return code;
}

}  // namespace

extern "C" int main() {
    TakeTail();
    LogTail();
    NoteFreeMemory();
    NoteScreen();
    SplitTail();
    Say("Pretty Good Privacy(tm) 2.6.3i - fake for the TOLMA tests\r\n");
    const int forced = ForcedExit();
    if (forced >= 0) {
        Say("Fake PGP: failing as PGPEXIT.TXT says.\r\n");
        return forced;
    }
    return Run();
}
