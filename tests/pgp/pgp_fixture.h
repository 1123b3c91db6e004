// A PGP operation on a message in a scratch directory, with the test
// backend standing in for PGP: each run is recorded together with what the
// screen and the work file looked like while PGP ran.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::test {

inline constexpr const char* kMessage = "MSG.TXT";
inline constexpr const char* kOriginal = "Dear Bob,\r\nthe plans are ready.\r\n";
// A reply that quotes an encrypted message, as the start-up check finds it.
inline constexpr const char* kQuotedArmourReply =
    "JD wrote:\r\n"
    " JD> -----BEGIN PGP MESSAGE-----\r\n"
    " JD> hQEMA1234\r\n"
    " JD> -----END PGP MESSAGE-----\r\n";

// What the screen and the work file held at the moment PGP was started.
struct RunSnapshot {
    std::string row2;           // the shown command line (trailing blanks cut)
    std::string row3;           // the separator row's characters
    std::uint8_t row3Attr = 0;  // ... and the attribute of its first cell
    int cursorColumn = 0, cursorRow = 0;
    bool workFileExisted = false;
    std::string workFile;       // TOLMA.TMP's bytes
    unsigned workFileMode = 0;  // and its permission bits
    bool messageExisted = false;
};

struct PgpFixture {
    ScratchDir dir;
    TestRun t;
    std::vector<RunSnapshot> snapshots;
    // The effect of PGP on the files; answers its exit status.
    std::function<ChildResult(const ChildRun&)> effect;

    explicit PgpFixture(Edition edition = Edition::Dos) : t(edition) {
        t.state.config.UserName = "JOHN DOE";
        t.state.config.PgpPath = "/opt/pgp/";
        t.state.MessageFileName = kMessage;
        WriteFile(kMessage, kOriginal);
        t.backend.onRun = [this](const ChildRun& run) {
            snapshots.push_back(Snapshot());
            return effect ? effect(run) : ChildResult{true, 0, 0};
        };
    }

    RunSnapshot Snapshot() const {
        RunSnapshot s;
        std::string row = t.Text(1, 2, 80);
        s.row2 = row.substr(0, row.find_last_not_of(' ') + 1);
        s.row3 = t.Text(1, 3, 80);
        s.row3Attr = t.Attr(1, 3);
        s.cursorColumn = t.console.screen().CursorColumn();
        s.cursorRow = t.console.screen().CursorRow();
        s.workFileExisted = Exists("TOLMA.TMP");
        if (s.workFileExisted) {
            s.workFile = ReadFile("TOLMA.TMP");
            struct stat st {};
            ::stat("TOLMA.TMP", &st);
            s.workFileMode = st.st_mode & 07777;
        }
        s.messageExisted = Exists(kMessage);
        return s;
    }

    // PGP writes `text` as its result under the message file's name and
    // ends with `status`.
    void PgpWrites(std::string text, std::uint16_t status = 0) {
        effect = [text, status](const ChildRun&) {
            WriteFile(kMessage, text);
            return ChildResult{true, 0, status};
        };
    }
    void PgpEnds(std::uint16_t status) {
        effect = [status](const ChildRun&) { return ChildResult{true, 0, status}; };
    }
};

}  // namespace tolma::test
