#include "uucode/uu_encoder.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/platform.h"
#include "console/run_time_error.h"
#include "console/text_file.h"
#include "console/utilities.h"
#include "uucode/uu_line.h"
#include "uucode/uu_progress.h"

namespace tolma {

namespace {

// The file to carry, opened for reading and writing like every byte file of
// the program, so a read-only file is refused here.
class ByteSource {
public:
    explicit ByteSource(const std::string& name) {
        errno = 0;
        file_ = std::fopen(name.c_str(), "r+b");
        if (!file_) ThrowIoError(errno ? errno : ENOENT, IoDirection::Read);
        if (std::fseek(file_, 0, SEEK_END) != 0) Fail();
        long long size = static_cast<long long>(std::ftell(file_));
        if (size < 0 || std::fseek(file_, 0, SEEK_SET) != 0) Fail();
        size_ = size;
    }
    ~ByteSource() {
        if (file_) std::fclose(file_);
    }
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    long long size() const { return size_; }
    int Read(UuBytes& bytes, int want) {
        std::size_t got = std::fread(bytes.data(), 1, static_cast<std::size_t>(want), file_);
        if (got < static_cast<std::size_t>(want) && std::ferror(file_)) Fail();
        return static_cast<int>(got);
    }

private:
    [[noreturn]] void Fail() { ThrowIoError(errno ? errno : EIO, IoDirection::Read); }

    std::FILE* file_ = nullptr;
    long long size_ = 0;
};

struct EncodeRun {
    RunState& state;
    ByteSource& source;
    Str255 headerName;
    bool dataWriteFailed = false;
};

// The block itself: empty line, header, data lines, closing lines.
void WriteBlock(EncodeRun& run, OutputFile& out) {
    out.WriteLine("");
    out.WriteLine(std::string("begin 644 ") + run.headerName.str());
    UuProgress progress(run.state.console);
    const long long total = run.source.size();
    long long remaining = total;
    UuBytes bytes{};
    for (;;) {
        int want = remaining < kUuLineBytes ? static_cast<int>(remaining) : kUuLineBytes;
        int n = want > 0 ? run.source.Read(bytes, want) : 0;
        remaining -= n;
        progress.Show(static_cast<double>(remaining), static_cast<double>(total));
        // An empty file gets no data line of its own: the closing line is
        // already one of count 0, and a second grave accent line makes other
        // decoders miss the "end" line and reject the block.
        if (n == 0) break;
        run.dataWriteFailed = true;
        out.WriteLine(EncodeLine(bytes, n));
        run.dataWriteFailed = false;
        // The size taken at the start decides the end, as for a file of bytes.
        if (remaining <= 0) break;
    }
    out.WriteLine("`");
    out.WriteLine("end");
}

void AppendBlock(EncodeRun& run, const std::string& message) {
    // A message that cannot be opened (a missing one) is made anew, holding
    // only the block.
    bool keepOld = FileExists(message);
    std::uint64_t keep = keepOld ? AppendPosition(message) : 0;
    RewriteFile(message, [&](OutputFile& out) {
        if (keepOld) CopyBytes(message, out, keep);
        WriteBlock(run, out);
    });
}

}  // namespace

Str255 UuHeaderName(std::string_view typedName, char separator) {
    std::string_view::size_type last = typedName.rfind(separator);
    return last == std::string_view::npos ? Str255(typedName) : Str255(typedName.substr(last + 1));
}

void EncodeFile(RunState& state, std::string_view fileName, std::string_view messageFileName) {
    Console& console = state.console;
    console.TextColor(7);
    console.ClrScr();
    console.WriteLn();
    ByteSource source{std::string(fileName)};
    console.WriteLn(std::string("              Encoding: ") + UpperCase(fileName).str());
    console.WriteLn(std::string("                    To: ") + UpperCase(messageFileName).str());
    EncodeRun run{state, source, UuHeaderName(fileName, platform::PathSeparator())};
    try {
        AppendBlock(run, std::string(messageFileName));
    } catch (const RunTimeError&) {
        if (!run.dataWriteFailed) throw;
        // The message keeps its old content: the unfinished block never
        // replaced it.
        console.WriteLn();
        console.WriteLn(std::string("Error writing to file ") + std::string(messageFileName));
        console.Delay(1500);
        return;
    }
    console.WriteLn();
    console.WriteLn();
    console.Write("              Done!");
}

}  // namespace tolma
