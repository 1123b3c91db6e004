// Typed and configured text on its way to PGP: on a UTF-8 host a typed
// character with a code page 437 form enters the field as that code, and
// names reach PGP as UTF-8; elsewhere the bytes are today's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgp/message_ops.h"
#include "pgp_fixture.h"
#include "platform/posix/key_decoder.h"

namespace tolma {
namespace {

using test::PgpFixture;

// Queues what a terminal sends for the typed bytes, as the key decoder
// turns them into keys.
void TypeOnTerminal(test::TestBackend& backend, std::string_view bytes) {
    while (!bytes.empty()) {
        DecodedKey key = DecodeKey(bytes, /*timedOut=*/true);
        ASSERT_NE(key.length, 0u);
        if (key.status == DecodedKey::Status::Key) backend.Key(key.character);
        bytes.remove_prefix(key.length);
    }
}

TEST(HostTextPgp, TypedRecipientAndConfiguredUserReachPgpInTheHostsForm) {
    const struct {
        HostText host;
        const char* field;      // what the recipient field shows
        const char* recipient;  // the argument PGP gets
        const char* user;
    } cases[] = {
        // The blank the dropped character leaves at the end goes: blanks
        // around a recipient's name are not part of it.
        {HostText::Utf8, "J\x81rgen", "J\xC3\xBCrgen", "M\xC3\xBCller"},
        // Today's bytes: the field takes no code above 126, the record's
        // bytes pass as they are.
        {HostText::Bytes, "Jrgen", "Jrgen", "M\x81ller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host == HostText::Utf8 ? "UTF-8" : "bytes");
        PgpFixture f;
        f.t.console.SetHostText(c.host);
        f.t.state.config.UserName = "M\x81ller";  // as TOLMA.CFG holds it
        // "Jürgen 東": the CJK character has no code page 437 form.
        TypeOnTerminal(f.t.backend, "J\xC3\xBCrgen \xE6\x9D\xB1\r");
        EncryptMessage(f.t.state, 27, 22);
        ASSERT_EQ(f.t.backend.runs.size(), 1u);
        const std::vector<std::string>& args = f.t.backend.runs[0].args;
        EXPECT_EQ(args, (std::vector<std::string>{"-eatw", "TOLMA.TMP", c.recipient, "-u", c.user,
                                                  "-o", test::kMessage}));
        // The shown command line has the names' cells.
        EXPECT_NE(f.snapshots[0].row2.find(std::string("\"") + c.field + "\""), std::string::npos)
            << f.snapshots[0].row2;
    }
}

}  // namespace
}  // namespace tolma
