// Children through EXEC: the command tail as built and as the child got
// it, the refusals, the shared screen read back into the model; and the
// work-file guard put back by the backend's end.
#include <string>

#include "files/work_file_guard.h"
#include "layer/cases.h"
#include "layer/report.h"
#include "platform/dos/child_run_dos.h"
#include "platform/host.h"

namespace layer_test {

namespace {

namespace platform = tolma::platform;

void ReportTail(std::string_view name, std::span<const std::string> args) {
    platform::dos::CommandTail tail;
    if (!platform::dos::BuildCommandTail(args, tail)) return Report(name, "refused");
    Report(name, std::string_view(tail.chars, tail.length));
}

void ReportRun(std::string_view name, const tolma::ChildResult& result) {
    if (result.started)
        Report(name, static_cast<long long>(result.status));
    else
        Report(name, static_cast<long long>(-result.startError));
}

// 20 words of five letters and one of `last`: 119 + 1 + its length.
void LongTail(std::string (&args)[21], const char* last) {
    for (int i = 0; i < 20; ++i) args[i] = "ABCDE";
    args[20] = last;
}

}  // namespace

void ChildCases(tolma::Backend& backend, tolma::Screen& screen) {
    const std::string sign[] = {"-sta", "TOLMA.TMP", "-u", "JOHN DOE", "-o", "C:\\MSG.TXT"};
    ReportTail("tail", sign);
    const std::string empty[] = {"-kv", ""};
    ReportTail("tail with an empty argument", empty);
    const std::string quote[] = {"-kr", "A\"B"};
    ReportTail("tail with a quote", quote);
    const std::string backslash[] = {"-o", "C:\\MY DIR\\"};
    ReportTail("tail of a quoted name ending in a backslash", backslash);
    const std::string lineEnd[] = {"-o", "A\rB"};
    ReportTail("tail with a CR", lineEnd);
    std::string args[21];
    LongTail(args, "ABCDEF");
    platform::dos::CommandTail tail;
    Report("tail of 126 characters",
           platform::dos::BuildCommandTail(args, tail) ? static_cast<long long>(tail.length) : -1);
    LongTail(args, "ABCDEFG");
    ReportTail("tail of 127 characters", args);

    // The child writes below what the model shows; the model takes the
    // screen and the cursor from it.
    screen.GotoXY(1, 10);
    backend.Present(screen);
    platform::DeleteFile("TAIL.TXT");
    ReportRun("child status", backend.RunInScreen("TAILLOG.EXE", sign, screen));
    Report("child's tail", TextOf("TAIL.TXT").view());
    Report("model row 10 after the child", screen.RowText(10).substr(0, 9));
    Report("model cursor after the child (column * 100 + row)",
           static_cast<long long>(screen.CursorColumn() * 100 + screen.CursorRow()));
    tolma::Text<80> lines[25];
    int count = 0;
    backend.LastChildText([&](std::string_view line) {
        if (count < 25) lines[count] = line;
        ++count;
    });
    Report("child screen lines", static_cast<long long>(count));
    Report("  first", lines[0].view());
    Report("  tenth", lines[9].view());
    Report("  last ends in", lines[24].view().substr(lines[24].size() - 1));

    LongTail(args, "ABCDEF");
    platform::DeleteFile("TAIL.TXT");
    ReportRun("child with 126 characters", backend.RunProgram("TAILLOG.EXE", args, screen));
    Report("  its tail's length", SizeOf("TAIL.TXT") - 4);
    LongTail(args, "ABCDEFG");
    platform::DeleteFile("TAIL.TXT");
    ReportRun("child with 127 characters (minus: not started)",
              backend.RunProgram("TAILLOG.EXE", args, screen));
    Report("  ran", TextOf("TAIL.TXT").view());
    ReportRun("child that is missing", backend.RunProgram("NONE.EXE", sign, screen));
    ReportRun("child that is no program", backend.RunProgram("TAIL.BAT", sign, screen));
    constexpr std::string_view longPath =
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHH\\TAILLOG."
        "EXE";
    ReportRun("child of a path over 79 characters", backend.RunProgram(longPath, sign, screen));
}

void GuardCases(tolma::Backend*& backend) {
    // The start-up decryption's kept copy goes home; the work file held
    // only the rewrite.
    MakeFile("MSG.TXT", "rewrite partial");
    MakeFile("TOLMA.TMP", "rewrite");
    MakeFile("KEPT.TXT", "as it came");
    tolma::ArmOriginalGuard("KEPT.TXT", "MSG.TXT");
    tolma::ArmWorkFileGuard("TOLMA.TMP", "MSG.TXT");
    tolma::RestoreGuardedWorkFile();
    Report("guard: message after the kept copy went home", TextOf("MSG.TXT").view());
    Report("  work file", TextOf("TOLMA.TMP").view());

    // The message in TOLMA.TMP while PGP worked goes home when the backend
    // ends, over what PGP left.
    MakeFile("MSG.TXT", "partial output");
    MakeFile("TOLMA.TMP", "the message");
    tolma::ArmWorkFileGuard("TOLMA.TMP", "MSG.TXT");
    delete backend;
    backend = nullptr;
    Report("guard: message after the backend ended", TextOf("MSG.TXT").view());
    Report("  work file", TextOf("TOLMA.TMP").view());
}

}  // namespace layer_test
