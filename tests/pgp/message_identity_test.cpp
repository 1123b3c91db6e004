// PGP writes its result as a new file; afterwards the message must still be
// the file the mail reader gave: its other names and its link show the new
// text, its owner and mode stay (set-id and sticky bits dropped), through
// every operation whose result PGP writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "pgp/detect_encrypted.h"
#include "pgp/message_ops.h"
#include "pgp_fixture.h"

namespace tolma {
namespace {

using test::kMessage;
using test::PgpFixture;
using test::ReadFile;
using test::WriteFile;

constexpr const char* kArmour =
    "-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA1234\r\n-----END PGP MESSAGE-----\r\n";

struct stat StatOf(const char* name) {
    struct stat st {};
    EXPECT_EQ(::stat(name, &st), 0) << name;
    return st;
}

// An operation: the message it starts from, the keys it needs, what PGP
// writes and what the message holds afterwards.
struct Operation {
    const char* name;
    std::string message, keys, pgpWrites, result;
    std::function<void(RunState&)> run;
};

const Operation kOperations[] = {
    {"sign", "Dear Bob,\r\n", "", "SIGNED\r\n", "SIGNED\r\n", [](RunState& s) { SignMessage(s); }},
    {"encrypt", "Dear Bob,\r\n", "bob\r", "ENCRYPTED\r\n", "ENCRYPTED\r\n",
     [](RunState& s) { EncryptMessage(s, 27, 22); }},
    {"decrypt", kArmour, "", "secret\r\n", " > secret\r\n", [](RunState& s) { DecryptMessage(s); }},
    {"start-up decryption",
     std::string(" JD> ") + "-----BEGIN PGP MESSAGE-----\r\n"
                            " JD> hQEMA1234\r\n JD> -----END PGP MESSAGE-----\r\n",
     "y", "secret\r\n", " > secret\r\n", [](RunState& s) { DetectEncrypted(s); }},
};

// What the message is before the operation, and what must hold after it.
struct Shape {
    const char* name;
    std::function<void()> make;
    std::function<void(const std::string& result)> check;
    bool rootOnly = false;
};

void ModeStays(unsigned before, unsigned after, std::vector<Shape>& shapes, const char* name) {
    shapes.push_back(
        {name, [before] { ::chmod(kMessage, before); },
         [after](const std::string&) { EXPECT_EQ(StatOf(kMessage).st_mode & 07777, after); }});
}

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    ModeStays(0600, 0600, shapes, "mode 0600");
    ModeStays(04750, 0750, shapes, "mode 4750 loses its set-id bit");
    ModeStays(0444, 0444, shapes, "mode 0444");
    shapes.push_back({"another user's message",
                      [] {
                          ::chmod(kMessage, 0640);
                          ASSERT_EQ(::chown(kMessage, 65534, 65534), 0);
                      },
                      [](const std::string&) {
                          struct stat st = StatOf(kMessage);
                          EXPECT_EQ(st.st_uid, 65534u);
                          EXPECT_EQ(st.st_gid, 65534u);
                          EXPECT_EQ(st.st_mode & 07777, 0640u);
                      },
                      /*rootOnly=*/true});
    shapes.push_back({"a second hard link", [] { ASSERT_EQ(::link(kMessage, "OTHER.TXT"), 0); },
                      [](const std::string& result) {
                          EXPECT_EQ(ReadFile("OTHER.TXT"), result);
                          EXPECT_EQ(StatOf(kMessage).st_ino, StatOf("OTHER.TXT").st_ino);
                          EXPECT_EQ(StatOf(kMessage).st_nlink, 2u);
                      }});
    shapes.push_back({"a symbolic link",
                      [] {
                          ASSERT_EQ(::rename(kMessage, "TARGET.TXT"), 0);
                          ::chmod("TARGET.TXT", 0600);
                          ASSERT_EQ(::symlink("TARGET.TXT", kMessage), 0);
                      },
                      [](const std::string& result) {
                          struct stat st {};
                          ASSERT_EQ(::lstat(kMessage, &st), 0);
                          EXPECT_TRUE(S_ISLNK(st.st_mode));
                          char target[64] = {};
                          EXPECT_EQ(std::string(target, ::readlink(kMessage, target, 63)),
                                    "TARGET.TXT");
                          EXPECT_EQ(ReadFile("TARGET.TXT"), result);
                          EXPECT_EQ(StatOf("TARGET.TXT").st_mode & 07777, 0600u);
                      }});
    return shapes;
}

TEST(PgpResult, KeepsTheMessagesLinksOwnerAndMode) {
    for (const Operation& op : kOperations) {
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(std::string(op.name) + ", " + shape.name);
            if (shape.rootOnly && ::geteuid() != 0) continue;
            // A rewrite of a read-only message is refused, as every rewrite
            // of the program's own is; the start-up check rewrites it.
            if (op.name == std::string("start-up decryption") &&
                shape.name == std::string("mode 0444"))
                continue;
            PgpFixture f;
            WriteFile(kMessage, op.message);
            shape.make();
            const std::string result = op.pgpWrites;
            f.effect = [result](const test::ChildRun&) {
                WriteFile(kMessage, result);
                return ChildResult{true, 0, 0};
            };
            f.t.backend.Type(op.keys);
            op.run(f.t.state);
            ASSERT_EQ(f.snapshots.size(), 1u);
            EXPECT_EQ(ReadFile(kMessage), op.result);
            EXPECT_FALSE(test::Exists("TOLMA.TMP"));
            shape.check(op.result);
        }
    }
}

}  // namespace
}  // namespace tolma
