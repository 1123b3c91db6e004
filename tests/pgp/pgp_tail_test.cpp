#include "pgp/pgp_tail.h"

#include <gtest/gtest.h>

namespace tolma {
namespace {

PgpTail SignLike() {
    PgpTail tail;
    tail.Word("-STA").Word("TOLMA.TMP").Word("-U").Name("JOHN DOE").Word("-O").Word("MSG.TXT");
    return tail;
}

TEST(PgpTail, ShownTextQuotesNamesAndArgumentsDoNot) {
    PgpTail tail = SignLike();
    EXPECT_EQ(tail.Shown(255), "-STA TOLMA.TMP -U \"JOHN DOE\" -O MSG.TXT");
    const std::vector<std::string> args = {"-STA", "TOLMA.TMP", "-U", "JOHN DOE", "-O", "MSG.TXT"};
    EXPECT_EQ(tail.Arguments(), args);
}

TEST(PgpTail, TheCutShortensTheShownTextOnlyNeverTheArguments) {
    // "-STA TOLMA.TMP -U \"JOHN DOE\" -O MSG.TXT": the name's quote is at 18.
    const struct {
        std::size_t limit;
        const char* shown;
    } cases[] = {
        {4, "-STA"},
        {5, "-STA "},
        {19, "-STA TOLMA.TMP -U \""},
        {27, "-STA TOLMA.TMP -U \"JOHN DOE"},
        {0, ""},
    };
    const std::vector<std::string> whole = {"-STA", "TOLMA.TMP", "-U", "JOHN DOE", "-O", "MSG.TXT"};
    PgpTail tail = SignLike();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(tail.Shown(c.limit), c.shown);
        EXPECT_EQ(tail.Arguments(), whole);
    }
}

TEST(PgpTail, AnyTextInANameIsExactlyOneArgument) {
    for (const char* name : {"a\" -o b", "x; rm -rf ~", "-O", "", "two  blanks", "\"\""}) {
        SCOPED_TRACE(name);
        PgpTail tail;
        tail.Word("-kr").Name(name);
        EXPECT_EQ(tail.Arguments(), (std::vector<std::string>{"-kr", name}));
        EXPECT_EQ(tail.Shown(100), std::string("-kr \"") + name + "\"");
    }
}

// The shown tail is cells: a name is typed code page 437 and shows as it
// is; a word (the message file's name) is the host's and shows as its
// characters. Even a name whose bytes happen to be UTF-8 (double lines
// C9h BBh) shows as typed.
TEST(PgpTail, ShownNamesAreCellsAndWordsTheHostsCharacters) {
    const struct {
        HostText host;
        const char* messageFile;
        const char* shown;
    } cases[] = {
        {HostText::Utf8, "M\xC3\xA9.TXT", "-eatw \"J\x81rgen \xC9\xBB\" -o M\x82.TXT"},
        {HostText::Bytes, "M\xC3\xA9.TXT", "-eatw \"J\x81rgen \xC9\xBB\" -o M\xC3\xA9.TXT"},
        // On an ANSI host without the system's forms (no Win32 backend) the
        // bytes are the cells.
        {HostText::Ansi, "M\xE9.TXT", "-eatw \"J\x81rgen \xC9\xBB\" -o M\xE9.TXT"},
    };
    for (const auto& c : cases) {
        PgpTail tail;
        tail.Word("-eatw").Name("J\x81rgen \xC9\xBB").Word("-o").Word(c.messageFile);
        EXPECT_EQ(tail.Shown(255, c.host), c.shown) << c.messageFile;
    }
}

}  // namespace
}  // namespace tolma
