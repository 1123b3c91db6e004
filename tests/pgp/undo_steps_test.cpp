// A run that ends while PGP runs is put right by the one path's undo step
// alone: PGP's stand-in calls it (RunUndoSteps), as a run-time error does
// before it leaves for the entry, with every destructor still out of the
// way, records what the files then hold, and ends the run; the destructors
// on the way out must find their work done.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/run_time_error.h"
#include "base/undo_list.h"
#include "pgp/detect_encrypted.h"
#include "pgp/message_ops.h"
#include "pgp_fixture.h"
#include "support/listing.h"

namespace tolma {
namespace {

using test::Exists;
using test::kMessage;
using test::kOriginal;
using test::PgpFixture;
using test::ReadFile;
using test::WriteFile;

struct AtUndo {
    std::string message;
    bool workFile = true;
    unsigned mode = 0;
    std::size_t stepsLeft = 1;
};

// PGP writes part of its output under the message's name, then the run ends.
AtUndo EndTheRunWhilePgpRuns() {
    AtUndo seen;
    WriteFile(kMessage, "-----BEGIN PGP SIG");
    RunUndoSteps();
    seen.message = ReadFile(kMessage);
    seen.workFile = Exists("TOLMA.TMP");
    struct stat st {};
    ::stat(kMessage, &st);
    seen.mode = st.st_mode & 0777;
    seen.stepsLeft = UndoStepCount();
    return seen;
}

// The rest of the one path: a run-time error, its steps already run.
ChildResult EndTheRun() {
    ThrowRunTimeError(101, kMessage);
}

TEST(UndoSteps, PutTheMessageBackFromTheWorkFile) {
    PgpFixture f;
    ::chmod(kMessage, 0640);
    AtUndo seen;
    f.effect = [&](const test::ChildRun&) {
        seen = EndTheRunWhilePgpRuns();
        return EndTheRun();
    };
    EXPECT_THROW(SignMessage(f.t.state), RunTimeError);
    EXPECT_EQ(seen.message, kOriginal);
    EXPECT_FALSE(seen.workFile);
    EXPECT_EQ(seen.mode, 0640u);
    EXPECT_EQ(seen.stepsLeft, 0u);
    // The destructors on the way out find the message home and leave it so.
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

TEST(UndoSteps, PutTheStartUpDecryptionsOriginalBack) {
    PgpFixture f;
    const std::string reply = test::kQuotedArmourReply;
    WriteFile(kMessage, reply);
    AtUndo seen;
    f.effect = [&](const test::ChildRun&) {
        seen = EndTheRunWhilePgpRuns();
        return EndTheRun();
    };
    f.t.backend.Type("y");
    EXPECT_THROW(DetectEncrypted(f.t.state), RunTimeError);
    // The quote-stripped rewrite that PGP was given is gone with the kept
    // copy: the reply is as it came.
    EXPECT_EQ(seen.message, reply);
    EXPECT_FALSE(seen.workFile);
    EXPECT_EQ(seen.stepsLeft, 0u);
    EXPECT_EQ(test::FoundFiles("", "*").size(), 1u);
    EXPECT_EQ(ReadFile(kMessage), reply);
}

}  // namespace
}  // namespace tolma
