// The program as a user installs it: the Debian package unpacked into a
// scratch root (dpkg -x) and the tree `cmake --install` makes. The installed
// programs run on a pseudo-terminal with a scratch HOME: the usage screen
// names the user's own directory, the first run writes TOLMA.CFG there, and
// a sign through the installed PGP 2.x shim verifies with GnuPG.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/config_codec.h"
#include "config/config_file.h"
#include "e2e/capture.h"
#include "e2e/harness.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

namespace fs = std::filesystem;

// The demo key is made for this user ID. The first run's user name, "TOLMA Demo", is a part of it,
// which lets GnuPG find the key when signing.
constexpr const char* kUserId = "TOLMA Demo <demo@example.invalid>";
constexpr const char* kText = "Dear Bob,\r\nthe plans are ready.\r\n";

// Keeps blanks and other special characters from the shell that runs the command. Nothing is
// escaped, so the text must hold no single quote.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Takes the first .deb the directory yields. With the error_code overload a missing directory
// gives an empty loop instead of an exception, and the empty answer becomes a readable failure in
// SetUp.
std::string ThePackage() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(TOLMA_PACKAGE_DIR, error))
        if (entry.path().extension() == ".deb") return entry.path().string();
    return "";
}

// Uses lstat, so a symbolic link is judged by itself and not by its target. The mask keeps the
// setuid, setgid and sticky bits, so a stray one fails a comparison with 0755. A missing name
// gives 0, which no expected mode equals.
unsigned ModeOf(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every path below `top`, relative to it, directories with a trailing "/".
std::set<std::string> TreeOf(const std::string& top) {
    // The set sorts the names, so two trees compare equal whatever order the directories were read
    // in.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        std::string name = fs::relative(entry.path(), top).string();
        // is_directory() follows links; without the second test a link to a directory would look
        // like a real directory.
        if (entry.is_directory() && !entry.is_symlink()) name += "/";
        names.insert(name);
    }
    return names;
}

ConfigRecord ReadConfig(const std::string& name) {
    const std::string bytes = test::ReadFile(name);
    // Starts as zeros and takes at most one record: a short file leaves the rest zero, a longer
    // one is cut. Tests that care about the length check the file size themselves.
    std::array<std::uint8_t, kConfigRecordSize> record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return DecodeConfigRecord(record);
}

// Each test gets the package unpacked under root_, an empty home and an empty working directory,
// all inside one scratch directory. Programs are started through Installed() for a pseudo-terminal
// session or WithoutTerminal() for a plain command. A GnuPG home exists only after
// MakeGnupgHome().
class InstalledPackage : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string deb = ThePackage();
        ASSERT_FALSE(deb.empty()) << "no package in " << TOLMA_PACKAGE_DIR;
        int status = -1;
        // dpkg -x only unpacks the files: it runs no maintainer scripts and does not touch the
        // package database, so the test needs no root rights.
        Capture("dpkg -x " + Quoted(deb) + " " + Quoted(root_) + " 2>&1", &status);
        ASSERT_EQ(status, 0) << "dpkg -x failed";
        fs::create_directories(home_);
        fs::create_directories(work_);
    }

    void TearDown() override {
        // GnuPG starts an agent that outlives the command that needed it. It is stopped here while
        // its home still exists, because dir_ is destroyed only after TearDown.
        if (!gnupg_.empty())
            Capture("GNUPGHOME=" + Quoted(gnupg_) + " gpgconf --kill gpg-agent 2>/dev/null");
    }

    // The scratch HOME, and no directory of the test's own environment.
    std::vector<std::pair<std::string, std::string>> Environment() const {
        // The two empty values mask whatever the tester's own environment holds, so the program
        // falls back to .config/tolma below the scratch HOME, which is what ownDir_ names.
        std::vector<std::pair<std::string, std::string>> environment = {
            {"HOME", home_}, {"XDG_CONFIG_HOME", ""}, {"TOLMA_HOME", ""}};
        if (!gnupg_.empty()) environment.emplace_back("GNUPGHOME", gnupg_);
        return environment;
    }

    PtyOptions Installed(const std::string& program, std::vector<std::string> parameters) const {
        PtyOptions options;
        // The first word is the full path below root_, so the unpacked program runs and not one
        // found through PATH.
        options.argv = {root_ + "/usr/bin/" + program};
        for (std::string& p : parameters) options.argv.push_back(std::move(p));
        options.workingDirectory = work_;
        options.environment = Environment();
        return options;
    }

    // The command as a shell runs it without a terminal: in its own session,
    // input from /dev/null.
    std::string WithoutTerminal(const std::string& command, int* status) const {
        // setsid starts the command without a controlling terminal, and -w makes it wait and hand
        // on the exit status. Standard error is joined to the output, so a comparison of the whole
        // text also shows that no warning was printed. The command is inserted as it is; callers
        // quote the program's path.
        return Capture("cd " + Quoted(work_) + " && env HOME=" + Quoted(home_) +
                           " XDG_CONFIG_HOME= TOLMA_HOME= setsid -w " + command +
                           " </dev/null 2>&1",
                       status);
    }

    void MakeGnupgHome() {
        // Set before the script runs, so TearDown stops an agent even when the script fails
        // halfway.
        gnupg_ = dir_ / "gnupg";
        int status = -1;
        Capture("sh " + Quoted(SourceDir() + "/tools/demo_gnupg.sh") + " " + Quoted(gnupg_) + " " +
                    Quoted(kUserId),
                &status);
        ASSERT_EQ(status, 0) << "the demo GnuPG home could not be made (gnupg installed?)";
    }

    // The order of these members matters: the paths below are built from dir_, and ownDir_ from
    // home_, in order of declaration.
    test::ScratchDir dir_;
    std::string root_ = dir_ / "root";
    std::string home_ = dir_ / "home";
    std::string work_ = dir_ / "work";
    std::string ownDir_ = home_ + "/.config/tolma/";
    std::string gnupg_;
};

TEST_F(InstalledPackage, UsageScreenNamesTheUsersOwnDirectoryAndMakesItPrivate) {
    PtySession session(Installed("tolma", {}));
    ASSERT_TRUE(session.WaitForText("ERROR.LOG: ")) << session.ScreenText();
    // The text compared is exactly 44 characters long; the rest of the row is left out.
    EXPECT_EQ(session.RowText(2).substr(0, 44), "Usage: tolma <name of message file> [switch]");
    // One line below the switches, after an empty one.
    int row = 16;
    while (row < 25 && session.RowText(row + 2).rfind("TOLMA.CFG & ERROR.LOG: ", 0) != 0) ++row;
    ASSERT_LT(row, 25) << session.ScreenText();
    EXPECT_NE(session.RowText(row), std::string(80, ' '));
    EXPECT_EQ(session.RowText(row + 1), std::string(80, ' '));
    // The label with its closing blank is 23 characters, so the directory starts in column 24, the
    // cell whose colour is checked next.
    EXPECT_EQ(session.Text(1, row + 2, 23 + static_cast<int>(ownDir_.size())),
              "TOLMA.CFG & ERROR.LOG: " + ownDir_);
    EXPECT_EQ(session.CellForeground(24, row + 2), 7);
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.finished);
    EXPECT_EQ(status.code, 1);
    // SetUp made only the home itself, so both levels below it are the program's work and must be
    // closed to other users.
    EXPECT_EQ(ModeOf(home_ + "/.config"), 0700u);
    EXPECT_EQ(ModeOf(ownDir_), 0700u);
    // The usage screen prepares the directory but writes neither a configuration nor a log.
    EXPECT_TRUE(fs::is_empty(ownDir_));
    EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(InstalledPackage, HelpAndVersionNeedNoTerminalAndTouchNoFile) {
    struct Case {
        const char* program;
        const char* version;
    };
    for (const Case& c : {Case{"tolma", "tolma 1.20 (DOS edition)\n"},
                          Case{"tolma32", "tolma32 1.20 (Win32 edition)\n"}}) {
        SCOPED_TRACE(c.program);
        const std::string program = Quoted(root_ + "/usr/bin/" + c.program);
        int status = -1;
        std::string help = WithoutTerminal(program + " --help", &status);
        EXPECT_EQ(status, 0) << help;
        // rfind with position 0 can match only at the start, so this asks whether the help begins
        // with the usage line.
        EXPECT_EQ(help.rfind("Usage: " + std::string(c.program) + " MESSAGE-FILE", 0), 0u) << help;
        EXPECT_NE(help.find("\n  " + ownDir_ + "\n"), std::string::npos) << help;
        EXPECT_EQ(WithoutTerminal(program + " --version", &status), c.version);
        EXPECT_EQ(status, 0);
    }
    // Any other parameter list keeps the start-up rules: no terminal, no run.
    int status = -1;
    std::string refused = WithoutTerminal(Quoted(root_ + "/usr/bin/tolma") + " --help x", &status);
    EXPECT_NE(status, 0) << refused;
    // Unlike the usage screen, the help only names the user's directory and does not make it. One
    // check after the loop covers both programs and the refused run.
    EXPECT_TRUE(fs::is_empty(home_));
    EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(InstalledPackage, FirstRunWritesTheUsersConfigurationAndTheShimSigns) {
    MakeGnupgHome();
    test::WriteFile(work_ + "/msg.txt", kText);
    const std::string pgpPath = root_ + "/usr/libexec/tolma/";
    // The PGP path takes 79 characters at most. A deep scratch directory would otherwise fail
    // further down with a less clear message.
    ASSERT_LE(pgpPath.size(), 79u) << "scratch path too long for the PGP path";
    {
        PtySession session(Installed("tolma", {"msg.txt"}));
        ASSERT_TRUE(session.WaitForText("create? (Y/n)")) << session.ScreenText();
        session.SendKeys(keys::kEnter);
        const std::pair<const char*, std::string> answers[] = {
            {"Enter Your Username", "TOLMA Demo\r"},
            // Enter: the shim that came with the installed program.
            {"Enter The Path To PGP", "\r"},
            {"Of Your External Editor", "/bin/true\r"},
            {"Default Signature File", "\r"},
            {"To Messages?", "n"},
            {"Of External File Viewer", "\r"},
            {"Encrypted Messages?", "\r"},
            {"Default Tagline File", "\r"},
            {"Your After Edit Utility", "\r"},
            {"Sigfiles Are Stored", "\r"},
            {"Of Your Spell Checker", "\r"},
        };
        // Each answer waits for its own question, because keys sent early could land in the prompt
        // before it. The table must therefore keep the order in which the program asks.
        for (const auto& [question, answer] : answers) {
            ASSERT_TRUE(session.WaitForText(question)) << question << "\n" << session.ScreenText();
            session.SendKeys(answer);
        }
        ASSERT_TRUE(session.WaitForText("Selection:")) << session.ScreenText();
        // Leaves the menu that follows the questions; this counts as a normal end with code 0.
        session.SendKeys(keys::kEsc);
        ExitStatus status = session.WaitForExit();
        ASSERT_TRUE(status.finished) << session.ScreenText();
        EXPECT_EQ(status.code, 0) << session.ScreenText();
    }
    // The configuration is the user's own, and nowhere else; its PGP is the
    // installed shim, found from where the program runs.
    ASSERT_EQ(fs::file_size(ownDir_ + "TOLMA.CFG"), kConfigRecordSize);
    EXPECT_EQ(ModeOf(ownDir_), 0700u);
    // The question was answered with Enter alone, so this path was worked out from the program's
    // place: from usr/bin below root_ to usr/libexec/tolma/ beside it.
    EXPECT_EQ(ReadConfig(ownDir_ + "TOLMA.CFG").PgpPath.str(), pgpPath);
    EXPECT_FALSE(fs::exists(work_ + "/TOLMA.CFG"));
    EXPECT_FALSE(fs::exists(root_ + "/usr/bin/TOLMA.CFG"));

    // A second run finds it there and signs through the installed shim.
    PtySession session(Installed("tolma", {"msg.txt", "/S"}));
    ExitStatus status = session.WaitForExit(30000);
    ASSERT_TRUE(status.finished) << session.ScreenText();
    EXPECT_EQ(status.code, 0) << session.ScreenText();
    const std::string message = test::ReadFile(work_ + "/msg.txt");
    EXPECT_NE(message.find("-----BEGIN PGP SIGNED MESSAGE-----"), std::string::npos) << message;
    int verified = -1;
    // gpg ends with 0 only for a good signature. It needs the same GnuPG home as the signing run,
    // since the key exists nowhere else.
    Capture("GNUPGHOME=" + Quoted(gnupg_) + " gpg --batch --verify " + Quoted(work_ + "/msg.txt") +
                " 2>/dev/null",
            &verified);
    EXPECT_EQ(verified, 0) << message;
    EXPECT_FALSE(fs::exists(ownDir_ + "ERROR.LOG"));
}

TEST_F(InstalledPackage, CmakeInstallMakesThePackagesTree) {
    const std::string prefix = dir_ / "prefix";
    int status = -1;
    std::string log = Capture(std::string(TOLMA_CMAKE_COMMAND) + " --install " +
                                  Quoted(BuildDir()) + " --prefix " + Quoted(prefix) + " 2>&1",
                              &status);
    ASSERT_EQ(status, 0) << log;
    // The package holds what the install makes, file for file.
    EXPECT_EQ(TreeOf(prefix), TreeOf(root_ + "/usr"));

    struct Entry {
        const char* name;
        unsigned mode;
    };
    const Entry expected[] = {
        {"bin/tolma", 0755},
        {"bin/tolma32", 0755},
        {"bin/tolma-make-config", 0755},
        {"bin/tolma-wrap", 0755},
        {"libexec/tolma/pgp", 0755},
        {"share/man/man1/tolma.1.gz", 0644},
        {"share/man/man1/tolma-make-config.1.gz", 0644},
        {"share/man/man1/tolma-wrap.1.gz", 0644},
        {"share/doc/tolma/README.md", 0644},
        {"share/doc/tolma/copyright", 0644},
        {"share/doc/tolma/changelog.gz", 0644},
        {"share/doc/tolma/examples/TOLMA.CFG", 0644},
        {"share/doc/tolma/examples/muttrc", 0644},
    };
    // Checks the modes on both sides, as the tree comparison does not see them.
    for (const Entry& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(ModeOf(prefix + "/" + e.name), e.mode);
        EXPECT_EQ(ModeOf(root_ + "/usr/" + e.name), e.mode);
    }
    // The link's target is relative, so it holds under any prefix. It is not in the table because
    // ModeOf() would report the link's own mode.
    EXPECT_EQ(fs::read_symlink(prefix + "/share/man/man1/tolma32.1.gz"), "tolma.1.gz");
    // The example's PGP directory is the installed shim's, wherever it went.
    EXPECT_EQ(ReadConfig(prefix + "/share/doc/tolma/examples/TOLMA.CFG").PgpPath.str(),
              prefix + "/libexec/tolma/");
    // The package's example names the final place under /usr and not the scratch root it was
    // unpacked to, whereas the install above wrote its actual prefix.
    EXPECT_EQ(ReadConfig(root_ + "/usr/share/doc/tolma/examples/TOLMA.CFG").PgpPath.str(),
              "/usr/libexec/tolma/");
    // The tool's own help, and the install tree counts as installed for root.
    EXPECT_EQ(WithoutTerminal(Quoted(prefix + "/bin/tolma-make-config") + " --help", &status)
                  .rfind("Usage: tolma-make-config FILE NAME=VALUE...", 0),
              0u);
    EXPECT_EQ(status, 0);
    std::string help = WithoutTerminal(Quoted(prefix + "/bin/tolma") + " --help", &status);
    // Started from the scratch prefix, the program still names the directory in the user's home
    // and not one beside itself.
    EXPECT_NE(help.find("\n  " + ownDir_ + "\n"), std::string::npos) << help;
}

}  // namespace
}  // namespace tolma::e2e
