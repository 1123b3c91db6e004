#include "uucode/uu_encoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_ops.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "platform/host.h"
#include "uucode/block_io.h"
#include "uucode/uu_line.h"
#include "uucode/uu_progress.h"

namespace tolma {

namespace {

// The file to carry, opened for reading and writing like every byte file of
// the program, so a read-only file is refused here. Read a block at a time.
class ByteSource {
  public:
    explicit ByteSource(const std::string& name)
        : file_(File::Open(name, platform::Access::ReadWrite)),
          block_(kUuBlockSize / kUuLineBytes * kUuLineBytes) {
        size_ = static_cast<long long>(file_.Size());
    }
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    long long size() const { return size_; }
    // Up to `want` (at most 45) bytes, fewer only at the end of the file;
    // `got` tells how many. They stay valid until the next call.
    const std::uint8_t* Next(int want, int& got) {
        if (position_ == filled_) Fill();
        std::size_t ready = filled_ - position_;
        if (ready >= static_cast<std::size_t>(want)) {
            // The usual case: the bytes lie in the block, read in place.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(block_.data() + position_);
            position_ += static_cast<std::size_t>(want);
            got = want;
            return bytes;
        }
        got = 0;
        while (got < want) {
            if (position_ == filled_ && !Fill()) break;
            std::size_t take = std::min(static_cast<std::size_t>(want - got), filled_ - position_);
            std::memcpy(spill_.data() + got, block_.data() + position_, take);
            position_ += take;
            got += static_cast<int>(take);
        }
        return spill_.data();
    }

  private:
    bool Fill() {
        position_ = 0;
        filled_ = file_.Read(block_.data(), block_.size());
        return filled_ > 0;
    }

    File file_;
    long long size_ = 0;
    std::vector<char> block_;
    std::size_t position_ = 0, filled_ = 0;
    UuBytes spill_{};  // the bytes of a line that spans two blocks
};

struct EncodeRun {
    RunState& state;
    ByteSource& source;
    Str255 headerName;
};

// The block itself: empty line, header, data lines, closing lines, each
// ended as the message file ends its lines. The file buffers the lines.
void WriteBlock(EncodeRun& run, OutputFile& out) {
    const std::string_view lineEnd = run.state.MessageNewline();
    const char ending[2] = {lineEnd[0], lineEnd.size() > 1 ? lineEnd[1] : '\0'};
    out.SetLineEnd(lineEnd);
    out.WriteLine("");
    out.WriteLine(std::string("begin 644 ") + run.headerName.str());
    out.Flush();
    UuProgress progress(run.state.console);
    const long long total = run.source.size();
    long long remaining = total;
    // A data line the message refuses is reported and the block given up;
    // a failed read of the file stays a run-time error.
    out.AnswerWriteFailures(true);
    for (;;) {
        int want = remaining < kUuLineBytes ? static_cast<int>(remaining) : kUuLineBytes;
        int n = 0;
        const std::uint8_t* bytes = want > 0 ? run.source.Next(want, n) : nullptr;
        remaining -= n;
        progress.Show(static_cast<double>(remaining), static_cast<double>(total));
        // An empty file gets no data line of its own: the closing line is
        // already one of count 0, and a second grave accent line makes other
        // decoders miss the "end" line and reject the block.
        if (n == 0) break;
        // The line is made where the file's buffer sends it from; both
        // bytes of the line end are put in place (a fixed-size copy), the
        // second only counted when the line end has one.
        char* line = out.Room(61 + 2);
        const auto length = static_cast<std::size_t>(EncodeLineTo(bytes, n, line));
        std::memcpy(line + length, ending, 2);
        out.Commit(length + lineEnd.size());
        // The size taken at the start decides the end, as for a file of bytes.
        if (remaining <= 0 || out.WriteFailed()) break;
    }
    out.Flush();
    out.AnswerWriteFailures(false);
    if (out.WriteFailed()) return;
    out.WriteLine("`");
    out.WriteLine("end");
    out.Flush();
}

// Answers false when a data line could not be written: the message then
// keeps its old content, as the unfinished block never replaced it.
bool AppendBlock(EncodeRun& run, const std::string& fileName, const std::string& message) {
    auto block = [&](OutputFile& out) { WriteBlock(run, out); };
    if (!FileExists(message)) {
        // A missing message is made anew, holding only the block; it is put
        // there whole, and holds nothing a lost write could cost.
        return RewriteFile(message, block, /*sync=*/false);
    }
    if (platform::SameFile(fileName, message)) {
        // The message carried into itself: the block is made from its old
        // content, which an append in place would overwrite at a 1Ah.
        return AppendByRewrite(message, block);
    }
    // The old content stays where it is, so it needs no copy and no sync; a
    // failure cuts the unfinished block off again.
    return AppendToFileInPlace(message, block);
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
    console.WriteLn("              Encoding: " +
                    NameScreenForm(UpperCase(fileName), console.hostText()));
    console.WriteLn("                    To: " +
                    NameScreenForm(UpperCase(messageFileName), console.hostText()));
    EncodeRun run{state, source, UuHeaderName(fileName, platform::PathSeparator())};
    if (!AppendBlock(run, std::string(fileName), std::string(messageFileName))) {
        console.WriteLn();
        console.WriteLn("Error writing to file " +
                        NameScreenForm(messageFileName, console.hostText()));
        console.Delay(1500);
        return;
    }
    console.WriteLn();
    console.WriteLn();
    console.Write("              Done!");
}

}  // namespace tolma
