// Files and names through the layer: handles, create-new, the rename that
// never replaces, replace, error numbers, searches, kinds, scratch files,
// the lock.
#include <cerrno>
#include <csetjmp>

#include "layer/cases.h"
#include "layer/report.h"
#include "layer/stand_ins.h"
#include "platform/host.h"

namespace layer_test {

namespace {

namespace platform = tolma::platform;

// The words go into the report, which is compared line by line with expected.txt, so a changed
// word needs the same change there. A value outside the named kinds comes out as "?".
std::string_view KindName(platform::EntryKind kind) {
    switch (kind) {
        case platform::EntryKind::Missing:
            return "missing";
        case platform::EntryKind::Regular:
            return "file";
        case platform::EntryKind::Link:
            return "link";
        case platform::EntryKind::Directory:
            return "directory";
        case platform::EntryKind::Other:
            return "other";
    }
    return "?";
}

std::string_view MoveName(platform::MoveResult result) {
    switch (result) {
        case platform::MoveResult::Moved:
            return "moved";
        case platform::MoveResult::NameTaken:
            return "name taken";
        case platform::MoveResult::OtherFileSystem:
            return "other file system";
        case platform::MoveResult::Failed:
            return "failed";
    }
    return "?";
}

// The names a search visits, in name order, joined by blanks.
tolma::Text<200> Found(std::string_view directory, std::string_view pattern) {
    // A DOS 8.3 name is at most 8 + 1 + 3 = 12 characters, so 13 holds any of them.
    tolma::Text<13> names[16];
    int count = 0;
    platform::FindFiles(directory, pattern, [&](std::string_view name) {
        // Names past the sixteenth are dropped and count stays at 16, which keeps the loops below
        // inside the array.
        if (count < 16) names[count++] = name;
    });
    // An insertion sort: each name moves left while it is smaller than its neighbour. The report
    // line then does not depend on the order in which the search meets the files: B.TXT, A.TXT
    // comes out as A.TXT, B.TXT.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && names[j].view() < names[j - 1].view(); --j) {
            tolma::Text<13> swap = names[j];
            names[j] = names[j - 1];
            names[j - 1] = swap;
        }
    tolma::Text<200> joined;
    for (int i = 0; i < count; ++i) {
        if (i > 0) joined += " ";
        joined += names[i].view();
    }
    if (count == 0) joined = "(none)";
    return joined;
}

}  // namespace

void FileCases() {
    // A NEW.TXT left by an earlier run would make the first create-new fail.
    platform::DeleteFile("NEW.TXT");
    platform::FileHandle file = platform::CreateNew("NEW.TXT", true);
    Report("create-new of a new name", file != platform::kNoFile);
    Report("write", platform::WriteHandle(file, "hello world", 11));
    // Cleared first, so that a number left by an earlier call cannot pass for this refusal's.
    errno = 0;
    Report("create-new of a taken name refused",
           platform::CreateNew("NEW.TXT", true) == platform::kNoFile);
    ReportErrno("  errno", errno);
    // Offset 6 of "hello world" is the w: five bytes are left, fewer than the 16 the read asks
    // for, so this is also the case of a short read.
    Report("seek to 6", platform::SeekHandle(file, 6));
    char bytes[16] = {};
    Report("read at 6", static_cast<long long>(platform::ReadHandle(file, bytes, sizeof bytes)));
    Report("  bytes", std::string_view(bytes, 5));
    // The read before took the last bytes, so the position is now at the end of the file and
    // nothing is left for these four.
    Report("read at the end", static_cast<long long>(platform::ReadHandle(file, bytes, 4)));
    Report("size", platform::HandleSize(file));
    // Cutting to 5 leaves "hello", which the text read back after the close shows.
    Report("truncate to 5", platform::TruncateHandle(file, 5));
    Report("size after truncate", platform::HandleSize(file));
    Report("sync", platform::SyncHandle(file));
    platform::HandleFacts facts;
    // The facts are looked at only when FactsOf succeeded; a failed call reports false without
    // reading them.
    Report("facts", platform::FactsOf(file, facts) && facts.links == 1 && !facts.readOnly);
    Report("close", platform::CloseFile(file));
    Report("text", TextOf("NEW.TXT").view());

    errno = 0;
    Report(
        "open of a missing file refused",
        platform::OpenExisting("MISSING.TXT", platform::Access::Read, false) == platform::kNoFile);
    ReportErrno("  errno", errno);
    errno = 0;
    Report(
        "open in a missing directory refused",
        platform::OpenExisting("NODIR\\X.TXT", platform::Access::Read, false) == platform::kNoFile);
    ReportErrno("  errno", errno);
    errno = 0;
    Report("open of a device refused",
           platform::OpenExisting("CON", platform::Access::Read, false) == platform::kNoFile);
    ReportErrno("  errno", errno);
    errno = 0;
    Report("create-new of a device refused",
           platform::CreateNew("NUL", false) == platform::kNoFile);
    ReportErrno("  errno", errno);

    // DOSBox keeps no read-only attribute (it reads 20h back for every
    // file), so the read-only facts are not checked here.
    MakeFile("OTHER.TXT", "other");
    // Both texts are read back because the refusal alone does not prove that nothing moved:
    // OTHER.TXT must still hold "other" and NEW.TXT "hello".
    Report("rename onto a taken name", MoveName(platform::MoveNoReplace("NEW.TXT", "OTHER.TXT")));
    Report("  the taken name's text", TextOf("OTHER.TXT").view());
    Report("  the old name's text", TextOf("NEW.TXT").view());
    Report("rename to a free name", MoveName(platform::MoveNoReplace("NEW.TXT", "MOVED.TXT")));
    Report("  old name", KindName(platform::KindOf("NEW.TXT")));
    Report("  new name's text", TextOf("MOVED.TXT").view());
    Report("rename of a missing file",
           MoveName(platform::MoveNoReplace("MISSING.TXT", "ELSE.TXT")));

    // Unlike the rename, this takes a name in use: OTHER.TXT should now hold "hello", and
    // MOVED.TXT should be gone.
    Report("replace", platform::ReplaceFile("MOVED.TXT", "OTHER.TXT") ? "done" : "refused");
    Report("replace: the new text", TextOf("OTHER.TXT").view());
    Report("  the old name", KindName(platform::KindOf("MOVED.TXT")));
    if (platform::ReplaceFile("MISSING.TXT", "OTHER.TXT"))
        Report("replace from a missing file", "returned");
    else
        ReportErrno("replace from a missing file: refused", errno);
    // A replace that removed the target before it found the source missing would lose "hello"
    // here.
    Report("  the target stays", TextOf("OTHER.TXT").view());

    // The pattern matches OTHER.TXT, so a delete that expanded it would show in the next line.
    Report("delete with a wildcard refused", !platform::DeleteFile("*.TXT"));
    Report("  OTHER.TXT stays", KindName(platform::KindOf("OTHER.TXT")));
    Report("delete", platform::DeleteFile("OTHER.TXT"));
    Report("  gone", KindName(platform::KindOf("OTHER.TXT")));
    errno = 0;
    // The name was deleted just above, so this call finds nothing; its answer is reported as it
    // is, together with errno.
    Report("delete of a missing file", platform::DeleteFile("OTHER.TXT"));
    ReportErrno("  errno", errno);
}

// SUB and its three files are made first because the searches, kinds, path comparisons and scratch
// files below all use them.
void NameCases() {
    Report("make a directory", platform::MakePrivateDirectory("SUB"));
    MakeFile("SUB\\A.TXT", "a");
    MakeFile("SUB\\B.TXT", "b");
    MakeFile("SUB\\C.DOC", "c");
    // C.DOC is there to be left out of this search and found by the next one.
    Report("find SUB\\*.TXT", Found("SUB\\", "*.TXT").view());
    Report("find SUB\\*.*", Found("SUB\\", "*.*").view());
    Report("find in a missing directory", Found("NODIR\\", "*.*").view());
    Report("kind of SUB", KindName(platform::KindOf("SUB")));
    Report("kind of SUB\\A.TXT", KindName(platform::KindOf("SUB\\A.TXT")));
    Report("kind of C:\\", KindName(platform::KindOf("C:\\")));
    Report("kind of CON", KindName(platform::KindOf("CON")));
    Report("kind of a missing name", KindName(platform::KindOf("SUB\\NONE")));
    Report("SUB\\ is a directory", platform::IsDirectory("SUB\\"));
    Report("C: is a directory", platform::IsDirectory("C:"));
    Report("SUB\\A.TXT is a directory", platform::IsDirectory("SUB\\A.TXT"));
    errno = 0;
    Report("open of a directory refused",
           platform::OpenExisting("SUB", platform::Access::Read, false) == platform::kNoFile);
    ReportErrno("  errno", errno);
    Report("same file through another path",
           platform::SameFile("SUB\\..\\SUB\\a.txt", "C:\\SUB\\A.TXT"));
    Report("same file of two files", platform::SameFile("SUB\\A.TXT", "SUB\\B.TXT"));
    Report("same file of . and C:\\", platform::SameFile(".", "C:\\"));

    // Scratch files carry the target's name; a decoy one letter short and
    // one of another extension are not the target's.
    // Static: two paths on the stack would be 8 KB of it.
    static tolma::PathText first, second;
    // The second call names the same target while the first scratch file exists, so it has to find
    // another name.
    platform::FileHandle a = platform::CreateUniqueBeside("SUB\\MESSAGE.TXT", first);
    platform::FileHandle b = platform::CreateUniqueBeside("SUB\\MESSAGE.TXT", second);
    platform::CloseFile(a);
    platform::CloseFile(b);
    Report("scratch files made", a != platform::kNoFile && b != platform::kNoFile);
    // SUB\MESSA~ is 10 characters; two more that vary from file to file and .TXT make 16. The size
    // is tested before substr(12), which would be out of range for a name shorter than 12.
    Report("  named beside the target",
           first.view().substr(0, 10) == "SUB\\MESSA~" && first.size() == 16 &&
               first.view().substr(12) == ".TXT" && second.view().substr(0, 10) == "SUB\\MESSA~");
    Report("  two names", first.view() != second.view());
    MakeFile("SUB\\MESSA~1.TXT", "decoy");
    MakeFile("SUB\\MESSA~AB.DOC", "other");
    tolma::Text<80> visited;
    int count = 0;
    platform::ScratchFilesBeside("SUB\\MESSAGE.TXT", [&](std::string_view name) {
        if (count++ > 0) visited += " ";
        visited += name;
    });
    // The varying characters are not known beforehand, so the expected order is worked out here
    // and only the outcome is reported.
    const bool inOrder = first.view() < second.view();
    tolma::Text<80> want = inOrder ? first.view() : second.view();
    want += " ";
    want += inOrder ? second.view() : first.view();
    Report("scratch files of the target, in name order", visited.view() == want.view());
    visited = "";
    // MESSAGE.DOC shortens to the same MESSA~ as MESSAGE.TXT, so only the extension separates
    // MESSA~AB.DOC from the two files made for the other target.
    platform::ScratchFilesBeside("SUB\\MESSAGE.DOC",
                                 [&](std::string_view name) { visited += name; });
    Report("scratch files of MESSAGE.DOC", visited.view());

    // The lock file is looked at once while the lock is held and once after its release, so the
    // report shows what each step does to it.
    platform::FileHandle lock = platform::TakeLock("TOLMA.LCK");
    Report("lock taken", lock != platform::kNoFile);
    Report("  lock file", KindName(platform::KindOf("TOLMA.LCK")));
    platform::ReleaseLock(lock, "TOLMA.LCK");
    Report("  after release", KindName(platform::KindOf("TOLMA.LCK")));
}

}  // namespace layer_test
