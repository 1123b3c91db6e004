/*
 * Checks the 726-byte configuration record on two levels. The ConfigRecord tests run the encoder
 * and decoder on bytes in memory, covering field offsets, length bytes, padding and damaged input.
 * The ConfigFile tests go through LoadConfig and SaveConfig on real files in a scratch directory,
 * with a scripted screen and keyboard from TestRun. A missing file leads into the first-run
 * dialog, while a file that is present but too short, read-only or unreadable ends in a
 * RunTimeError whose number the tests compare. File names and settings reach both calls through
 * the run's state.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "base/run_time_error.h"
#include "config/config_codec.h"
#include "config_test_support.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::AsString;
using test::ReadFile;
using test::RecordBytes;
using test::TestRun;
using test::WriteFile;

// A record whose every string field is full to its capacity with its own
// letter, so a field written at a wrong offset or length shows.
ConfigRecord FullRecord() {
    // 79 is the capacity of a path or name field: one length byte and 79 characters make 80 bytes.
    // KludgeLine holds four characters, so BOTH fills it. AutoDetect is true because a default
    // record encodes it as zero, which would hide a byte that was never written.
    ConfigRecord r;
    r.UserName = std::string(79, 'U');
    r.PgpPath = std::string(79, 'P');
    r.EditorPath = std::string(79, 'E');
    r.SignatureFile = std::string(79, 'S');
    r.KludgeLine = "BOTH";
    r.ViewerPath = std::string(79, 'V');
    r.AutoDetect = true;
    r.DefaultTagFile = std::string(79, 'D');
    r.AfterEditUtil = std::string(79, 'A');
    r.TagPath = std::string(79, 'T');
    r.SpellChecker = std::string(79, 'C');
    return r;
}

// Comparing field by field lets a failure name the field that differs. A field added to
// ConfigRecord has to be added here too, or the round-trip tests pass without looking at it.
void ExpectSameRecord(const ConfigRecord& a, const ConfigRecord& b) {
    EXPECT_EQ(a.UserName, b.UserName);
    EXPECT_EQ(a.PgpPath, b.PgpPath);
    EXPECT_EQ(a.EditorPath, b.EditorPath);
    EXPECT_EQ(a.SignatureFile, b.SignatureFile);
    EXPECT_EQ(a.KludgeLine, b.KludgeLine);
    EXPECT_EQ(a.ViewerPath, b.ViewerPath);
    EXPECT_EQ(a.AutoDetect, b.AutoDetect);
    EXPECT_EQ(a.DefaultTagFile, b.DefaultTagFile);
    EXPECT_EQ(a.AfterEditUtil, b.AfterEditUtil);
    EXPECT_EQ(a.TagPath, b.TagPath);
    EXPECT_EQ(a.SpellChecker, b.SpellChecker);
}

// The offsets are written out as numbers instead of being taken from the codec, so a layout change
// that encoder and decoder share still fails here. The last field starts at 646 and takes 80
// bytes, which ends the record at 726.
TEST(ConfigRecord, EveryFieldSitsAtItsOffsetAndRoundTrips) {
    const ConfigRecord full = FullRecord();
    RecordBytes bytes = EncodeConfigRecord(full);
    const struct {
        std::size_t at, length;
        char letter;
    } fields[] = {{0, 79, 'U'},   {80, 79, 'P'},  {160, 79, 'E'}, {240, 79, 'S'}, {325, 79, 'V'},
                  {406, 79, 'D'}, {486, 79, 'A'}, {566, 79, 'T'}, {646, 79, 'C'}};
    // The length byte sits at the offset itself and the text one byte later: PgpPath has its 79 at
    // byte 80 and its letters in bytes 81 to 159, right up to EditorPath at 160.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.letter);
        EXPECT_EQ(bytes[f.at], f.length);
        EXPECT_EQ(AsString(bytes).substr(f.at + 1, f.length), std::string(f.length, f.letter));
    }
    // The expected text is split in two literals because B is a hex digit: written together, the
    // escape would take it in as part of the number.
    EXPECT_EQ(AsString(bytes).substr(320, 5),
              "\x04"
              "BOTH");
    EXPECT_EQ(bytes[405], 1);
    ExpectSameRecord(DecodeConfigRecord(bytes), full);

    ConfigRecord empty;
    ExpectSameRecord(DecodeConfigRecord(EncodeConfigRecord(empty)), empty);
    // A default record is all zeros, since an empty string is a zero length byte followed by zero
    // padding.
    EXPECT_EQ(EncodeConfigRecord(empty), RecordBytes{});
}

TEST(ConfigRecord, ShortValuesAreALengthByteTheTextAndZeros) {
    ConfigRecord r;
    r.KludgeLine = "PID";
    r.UserName = "JO";
    RecordBytes bytes = EncodeConfigRecord(r);
    // The explicit count of 5 keeps the trailing zero in the expected string; without it the
    // string would end after PID and the padding byte would not be compared.
    EXPECT_EQ(AsString(bytes).substr(320, 5), std::string("\x03PID\0", 5));
    EXPECT_EQ(AsString(bytes).substr(0, 4), std::string("\x02JO\0", 4));
}

// Only the length byte decides where a value ends. With a length of 3, the X in byte 324 is left
// out although it lies inside the field, and so is the B behind the one-letter user name.
TEST(ConfigRecord, TheFifthKludgeByteAndBytesPastALengthAreIgnored) {
    RecordBytes bytes{};
    bytes[320] = 3;
    bytes[321] = 'P';
    bytes[322] = 'I';
    bytes[323] = 'D';
    bytes[324] = 'X';
    bytes[0] = 1;
    bytes[1] = 'A';
    bytes[2] = 'B';
    ConfigRecord r = DecodeConfigRecord(bytes);
    EXPECT_EQ(r.KludgeLine, "PID");
    EXPECT_EQ(r.UserName, "A");
}

TEST(ConfigRecord, AnyNonzeroAutoDetectByteReadsAsTrue) {
    RecordBytes bytes{};
    // 2 and 255 make sure that the byte is tested against zero and not compared with 1.
    for (int value : {0, 1, 2, 255}) {
        bytes[405] = static_cast<std::uint8_t>(value);
        EXPECT_EQ(DecodeConfigRecord(bytes).AutoDetect, value != 0) << value;
    }
}

TEST(ConfigRecord, LengthBytesBeyondTheCapacityAreCutToIt) {
    RecordBytes bytes;
    // The fill also serves as a length for the fields not set below: the letter x is 120, which is
    // over their capacity of 79 as well.
    bytes.fill('x');
    bytes[0] = 255;    // UserName: capacity 79
    bytes[320] = 200;  // KludgeLine: capacity 4
    bytes[646] = 80;   // the last field: reading 80 would run past the record
    ConfigRecord r = DecodeConfigRecord(bytes);
    EXPECT_EQ(r.UserName, std::string(79, 'x'));
    EXPECT_EQ(r.KludgeLine, "xxxx");
    EXPECT_EQ(r.SpellChecker, std::string(79, 'x'));

    // Whatever the bytes, decoding stays inside the record and the fields.
    std::mt19937 random(7);
    // The generator has a fixed seed, so a failing round comes back with the same bytes on the
    // next run.
    for (int round = 0; round < 200; ++round) {
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        ConfigRecord any = DecodeConfigRecord(bytes);
        EXPECT_LE(any.UserName.size(), 79u);
        EXPECT_LE(any.KludgeLine.size(), 4u);
        EXPECT_LE(any.SpellChecker.size(), 79u);
    }
}

// A record that passes every start-up check without a screen.
ConfigRecord QuietRecord(const std::string& editor) {
    // The editor is passed in because the tests create that file first. LoadConfig would otherwise
    // report a missing editor and wait for a key that these tests never type.
    ConfigRecord r = test::NothingSetRecord();
    r.UserName = "JOHN DOE";
    r.PgpPath = "/opt/pgp/";
    r.EditorPath = editor;
    r.KludgeLine = "PID";
    return r;
}

TEST(ConfigFile, SavedAndLoadedAgainGivesTheSameRecordInExactly726Bytes) {
    test::ScratchDir dir;
    WriteFile("ed", "");
    TestRun saving;
    saving.state.ConfigFileName = "TOLMA.CFG";
    // The save and the load use separate runs, so the loaded values can only have come from the
    // file.
    saving.state.config = QuietRecord(dir / "ed");
    saving.state.config.UserName = "Mixed Case Kept";
    SaveConfig(saving.state);
    EXPECT_EQ(ReadFile("TOLMA.CFG").size(), 726u);

    TestRun loading;
    loading.state.ConfigFileName = "TOLMA.CFG";
    loading.state.MessageFileName = "MSG.TXT";
    LoadConfig(loading.state);
    ExpectSameRecord(loading.state.config, saving.state.config);
    // The editor command has no arguments of its own, so the message file name is all that the
    // split leaves in EditorArgs.
    EXPECT_EQ(loading.state.launch.EditorArgs, "MSG.TXT");  // the commands were split
    EXPECT_EQ(loading.backend.KeysLeft(), 0u);
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(ConfigFile, ALongerFileLoadsItsFirstRecordAndSavingDropsTheRest) {
    test::ScratchDir dir;
    WriteFile("ed", "");
    std::string content = AsString(EncodeConfigRecord(QuietRecord(dir / "ed")));
    // 274 bytes follow the first record. The saved file can be compared with the first 726 bytes
    // as they were, because encoding an unchanged record gives the same text and zero padding
    // again.
    content += std::string(1000 - 726, 'z');
    WriteFile("TOLMA.CFG", content);
    TestRun run;
    run.state.ConfigFileName = "TOLMA.CFG";
    LoadConfig(run.state);
    EXPECT_EQ(run.state.config.KludgeLine, "PID");
    SaveConfig(run.state);
    EXPECT_EQ(ReadFile("TOLMA.CFG"), content.substr(0, 726));
}

// The run-time error a load or save ends with.
template <class F>
int ErrorNumberOf(F action) {
    // Only RunTimeError is turned into a number, and 0 means that the action returned normally. An
    // exception of an unrelated type passes through and fails the test.
    try {
        action();
    } catch (const RunTimeError& error) {
        return error.number;
    }
    return 0;
}

TEST(ConfigFile, AShortOrReadOnlyFileIsARunTimeError) {
    test::ScratchDir dir;
    // One file is a single byte short of a record. The other has the full 726 bytes, so its error
    // can only come from the missing write permission.
    WriteFile("short.cfg", std::string(725, '\0'));
    WriteFile("ro.cfg", std::string(726, '\0'));
    ::chmod("ro.cfg", 0444);
    TestRun run;
    run.state.ConfigFileName = "short.cfg";
    EXPECT_EQ(ErrorNumberOf([&] { LoadConfig(run.state); }), 100);
    // Read-only counts for every user, the superuser included.
    run.state.ConfigFileName = "ro.cfg";
    EXPECT_EQ(ErrorNumberOf([&] { LoadConfig(run.state); }), 5);
    EXPECT_EQ(ErrorNumberOf([&] { SaveConfig(run.state); }), 5);
    // The refused save must not have emptied or shortened the file on its way to the error.
    EXPECT_EQ(ReadFile("ro.cfg"), std::string(726, '\0'));
}

TEST(ConfigFile, AnUnreadableFileIsARunTimeErrorNotAFirstRun) {
    // Permission bits do not stop the superuser from reading, so the error expected below would
    // not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    test::ScratchDir dir;
    WriteFile("TOLMA.CFG", std::string(726, '\0'));
    ::chmod("TOLMA.CFG", 0200);
    TestRun run;
    run.state.ConfigFileName = "TOLMA.CFG";
    EXPECT_EQ(ErrorNumberOf([&] { LoadConfig(run.state); }), 5);
    // Row 2 is where the dialog puts its opening question. A blank row shows that the unreadable
    // file was not taken for a missing one.
    EXPECT_EQ(run.screen().RowText(2), std::string(80, ' '));  // no dialog
}

TEST(ConfigFile, SavingIntoAMissingDirectoryIsAPathError) {
    test::ScratchDir dir;
    TestRun run;
    run.state.ConfigFileName = "";
    EXPECT_EQ(ErrorNumberOf([&] { SaveConfig(run.state); }), 2);
    run.state.ConfigFileName = "nodir/TOLMA.CFG";
    EXPECT_EQ(ErrorNumberOf([&] { SaveConfig(run.state); }), 3);
    // A failed save leaves no partly written file behind, under the final name or another one.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(ConfigFile, AMissingFileIsCreatedByTheFirstRunDialog) {
    test::ScratchDir dir;
    TestRun run;
    run.state.ConfigFileName = dir / "TOLMA.CFG";
    run.state.MessageFileName = "MSG.TXT";
    // The question, eleven answers, then Enter on the missing-editor screen.
    run.backend.Type(std::string(13, '\r'));
    // LoadConfig runs the dialog, which writes the file, and then goes on to the start-up checks.
    // The empty editor answer is what brings up the extra screen and uses the thirteenth key.
    LoadConfig(run.state);
    EXPECT_EQ(
        ReadFile("TOLMA.CFG"),
        AsString(test::EnterEverywhereRecord(test::CheckoutPgpDirectory(TOLMA_TEST_SOURCE_DIR))));
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
    EXPECT_EQ(run.state.launch.EditorProgram, "");
    // NONE is kept as the program name, and unlike the editor it gets no message file name as its
    // argument.
    EXPECT_EQ(run.state.launch.ViewerProgram, "NONE");
    EXPECT_EQ(run.state.launch.ViewerArgs, "");
    // Neither the last question nor the editor report stays on the screen.
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(run.Text(1, row, 80), std::string(80, ' ')) << row;
}

TEST(ConfigFile, BadConfigPathEndsAfterTheDialogAndLeavesNothing) {
    test::ScratchDir dir;
    TestRun run;
    run.state.ConfigFileName = "missing/TOLMA.CFG";
    // Twelve keys cover the opening question and the eleven answers. None is left for the
    // missing-editor screen, since the write fails with error 3 before that check is reached.
    run.backend.Type(std::string(12, '\r'));
    EXPECT_EQ(ErrorNumberOf([&] { LoadConfig(run.state); }), 3);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(ConfigFile, InitConfigFileNameIsTheProgramDirectoryPlusTolmaCfg) {
    TestRun run;
    InitConfigFileName(run.state);
    // The link /proc/self/exe is resolved to the running test program, so the expected directory
    // does not depend on where the test was started.
    std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(run.state.ConfigFileName, expected + "/TOLMA.CFG");
}

}  // namespace
}  // namespace tolma
