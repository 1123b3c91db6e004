// Every file call of a rewrite or an append failing in turn, with EIO and
// with ENOSPC: the file holds its old text or its new one (never a part),
// no scratch file stays beside it, and no file is left open.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "base/run_time_error.h"
#include "files/text_file.h"
#include "platform/host.h"
#include "support/listing.h"
#include "support/memory_fs.h"

namespace tolma {
namespace {

constexpr const char* kOld = "old line\r\n\x1a";

struct Scene {
    const char* what;
    const char* target;  // the name the operation is given
    const char* file;    // the name that must hold old or new
    std::function<void()> make;
};

struct Operation {
    const char* what;
    // All or nothing: a failure leaves the old text. Otherwise (in place)
    // it may leave the new one too, once every byte of it is written.
    bool whole;
    std::function<void(const std::string&)> run;
};

const Scene kScenes[] = {
    {"a plain file", "MSG.TXT", "MSG.TXT", [] { memfs::Put("MSG.TXT", kOld, 0640); }},
    {"a link to a file in another directory", "MSG.TXT", "mail/msg",
     [] {
         memfs::MakeDirectory("mail");
         memfs::Put("mail/msg", kOld, 0640);
         memfs::SymbolicLink("mail/msg", "MSG.TXT");
     }},
    {"a file with a second name", "MSG.TXT", "MSG.TXT",
     [] {
         memfs::Put("MSG.TXT", kOld, 0640);
         memfs::HardLink("MSG.TXT", "other");
     }},
};

const Operation kOperations[] = {
    {"RewriteFile", true,
     [](const std::string& name) {
         RewriteFile(name, [](OutputFile& out) { out.WriteLine("new text"); });
     }},
    {"AppendToFileSafely", true,
     [](const std::string& name) { AppendToFileSafely(name, "-!- tail"); }},
    {"AppendToFileInPlace", false,
     [](const std::string& name) { AppendToFileInPlace(name, "-!- tail"); }},
};

// Runs the operation; answers whether it went through.
bool Attempt(const Operation& operation, const Scene& scene) {
    try {
        operation.run(scene.target);
        return true;
    } catch (const RunTimeError&) {
        return false;
    }
}

std::vector<std::string> ScratchFilesAround() {
    std::vector<std::string> left = test::FoundFiles("", ".tolma-*");
    for (const std::string& name : test::FoundFiles("mail/", ".tolma-*")) left.push_back(name);
    return left;
}

TEST(RewriteFaults, EveryFailingCallLeavesTheOldTextOrTheNew) {
    for (const Scene& scene : kScenes) {
        for (const Operation& operation : kOperations) {
            SCOPED_TRACE(std::string(operation.what) + " on " + scene.what);
            memfs::Reset();
            scene.make();
            ASSERT_TRUE(Attempt(operation, scene));
            const std::string done = *memfs::Contents(scene.file);
            const unsigned long calls = memfs::CallsCounted();
            ASSERT_NE(done, kOld);
            for (int error : {EIO, ENOSPC}) {
                for (unsigned long at = 1; at <= calls; ++at) {
                    SCOPED_TRACE("call " + std::to_string(at) + " fails with " +
                                 std::to_string(error));
                    memfs::Reset();
                    scene.make();
                    memfs::FailCall(at, error);
                    bool went = Attempt(operation, scene);
                    std::optional<std::string> now = memfs::Contents(scene.file);
                    ASSERT_TRUE(now.has_value());
                    const bool newText = went || (!operation.whole && *now == done);
                    EXPECT_EQ(*now, newText ? done : kOld);
                    // The target's bits, or, where they could not be given
                    // once the new text had the name, owner-only ones.
                    const unsigned mode = memfs::ModeOf(scene.file).value_or(0);
                    EXPECT_TRUE(mode == 0640u || (*now == done && mode == 0600u)) << mode;
                    // A delete that fails leaves its file; nothing else may.
                    if (memfs::FailedOperation() != memfs::Op::Delete) {
                        EXPECT_EQ(ScratchFilesAround(), std::vector<std::string>{});
                    }
                    EXPECT_EQ(memfs::OpenFiles(), 0u);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tolma
