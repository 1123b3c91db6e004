#include "app/kludge_lines.h"

#include <cstdint>
#include <string>

#include "console/pipe_write.h"
#include "files/file.h"
#include "files/file_ops.h"
#include "files/line_start_search.h"
#include "files/text_file.h"
#include "pgp/message_body.h"
#include "platform/host.h"

namespace tolma {

namespace {

bool HasPidLine(const std::string& message, std::string_view pidText) {
    TextReader reader(message);
    for (int i = 0; i < 10; ++i) {
        Str255 line = reader.ReadLine();
        std::string_view text = line.view();
        if (text.substr(0, pidText.size()) == pidText) return true;
        if (text.size() > 1 && text.substr(1, pidText.size()) == pidText) return true;
    }
    return false;
}

}  // namespace

namespace {

// The old text into `out` after the PID line, read once: searched for a
// line that begins with `tearTest` up to `keep` (the append point, the 1Ah
// rule) on the way. The bytes from `keep` on stay only when such a line is
// there (no tear line will follow them); answers whether it is.
bool CopyAfterPidLine(const std::string& path, OutputFile& out, std::uint64_t keep,
                      std::string_view tearTest) {
    // The copy is synced when complete: it sets the disk writing every few
    // megabytes, so the sync waits for the last of them only.
    constexpr std::uint64_t kWritebackStep = 1 << 21;
    LineStartSearch search(tearTest, platform::LoneLfEndsLine());
    bool found = search.Take(0);
    File in = File::Open(path);
    std::uint64_t unsent = 0;
    for (std::uint64_t at = 0;;) {
        if (unsent >= kWritebackStep) {
            platform::StartWriteback(out.file().handle());
            unsent = 0;
        }
        const bool searching = at < keep;
        if (!searching && !found) break;
        // Each write ends on a block boundary of the new file (the first
        // block is shorter by the PID line): the system then keeps the new
        // file in large pages, which it fills and sends to the disk much
        // faster than pages a shifted write covers in part.
        std::size_t want = LineStartSearch::kBlock - out.Written() % LineStartSearch::kBlock;
        if (searching && keep - at < want) want = static_cast<std::size_t>(keep - at);
        char* block = search.Next();
        const std::size_t got = in.Read(block, want);
        if (got == 0) break;
        out.Write(std::string_view(block, got));
        if (searching && !found) found = search.Take(got);
        at += got;
        unsent += got;
    }
    return found;
}

}  // namespace

void AddKludgeLines(RunState& state, bool pid, bool tear, std::string_view lineEnd) {
    const std::string message = state.MessageFileName.str();
    if (!FileExists(message)) return;
    const Identity& identity = state.console.identity();
    // Built by appending: GCC 12 (MinGW-w64) warns falsely on "..." + string&&.
    std::string pidLine = "\x01";
    pidLine.append(identity.pidText).append(lineEnd);
    // The DOS program wrote ___TEMP.$$$ even when the PID line was there
    // already, and left it behind; nothing is written when nothing changes.
    const bool needPid = pid && !HasPidLine(message, identity.pidText);
    // The new message is made whole in a scratch file beside the message (so
    // the replace is one rename on its own file system) and synced once; a
    // copy cut short never replaces the message.
    const std::string path = platform::ResolvedPath(message).str();
    if (needPid) {
        // The message is rewritten anyway: one pass over it both copies it
        // and looks for the tear line.
        const std::uint64_t keep = tear ? AppendPosition(path) : 0;
        RewriteFile(path, [&](OutputFile& out) {
            out.Write(pidLine);
            const bool hasTear = CopyAfterPidLine(path, out, keep, tear ? identity.tearTest : "");
            if (!hasTear) out.Write(identity.tearLine);
        });
        return;
    }
    if (!tear || HasLineStartingWith(message, identity.tearTest)) return;
    const std::uint64_t keep = AppendPosition(path);
    RewriteFile(path, [&](OutputFile& out) {
        CopyBytes(path, out, keep);
        out.Write(identity.tearLine);
    });
}

void InsertPidLine(RunState& state) {
    AddKludgeLines(state, /*pid=*/true, /*tear=*/false, state.MessageNewline());
}

void AppendTearLine(RunState& state) {
    AddKludgeLines(state, /*pid=*/false, /*tear=*/true);
}

void FinishRun(RunState& state) {
    Console& console = state.console;
    console.FullScreen();
    console.TextColor(7);
    console.ClrScr();
    console.WriteLn();
    PipeWriteLn(console, console.identity().closingLine);
    console.WriteLn();
    // A switch run has no menu to show PGP's verdict below: it is the last
    // word of the run.
    if (!state.PgpVerdict.empty()) {
        PipeWrite(console, "|07PGP: |15");
        console.Write(std::string_view(state.PgpVerdict).substr(0, 75));
        console.TextColor(7);
        console.WriteLn();
        state.PgpVerdict.clear();
    }

    std::string_view kludge = state.config.KludgeLine.view();
    const bool pid = kludge == "PID" || kludge == "BOTH";
    const bool tear = kludge == "TEAR" || kludge == "BOTH";
    // A mail's PID line goes at the top of its body, below the headers,
    // and the ten lines searched for one are the body's.
    OnMessageBody(state, [&] {
        AddKludgeLines(state, pid, tear, state.MessageNewline());
        return Outcome::Cancelled;
    });
}

}  // namespace tolma
