#include "uucode/uu_menu.h"

#include <string>

#include "base/host_text.h"
#include "console/input_field.h"
#include "console/menu.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "files/own_files_dir.h"
#include "platform/host.h"
#include "uucode/uu_decoder.h"
#include "uucode/uu_encoder.h"

namespace tolma {

namespace {

constexpr int kItemColumn = 24;

constexpr MenuItem kItems[] = {
    {4, "|15UU Encoding/Decoding Menu|07:"},
    {6, "|07( |09E |07) |15Encode A File Into Message"},
    {7, "|07( |09D |07) |15Decode The Message To File"},
    {9, "|07(|09Esc|07) |15Quit Back To Main Menu"},
    {11, "|15Selection|07: "},
};

// A prompt at (24, row) over whatever the line held.
void Prompt(Console& console, int row, std::string_view text) {
    console.GotoXY(24, row);
    console.ClrEol();
    PipeWrite(console, text);
}

Str255 ReadMenuField(Console& console) {
    return InputField(console, 40, 24, 12, 15, 9, '.');
}

void EncodeEntry(RunState& state) {
    Console& console = state.console;
    Prompt(console, 11, "|15Enter Filename:");
    Str255 name = ReadMenuField(console);
    if (name.size() < 3) return;
    // The typed name is code page 437; the file is opened, and the block's
    // header named, by its host name.
    const std::string hostName = HostForm(name, console.hostText());
    if (FileExists(hostName)) return EncodeFile(state, hostName, state.MessageFileName);
    Prompt(console, 13, std::string("|15Error|07! |15Can't Open ") + name.str());
    console.Delay(1500);
}

// Where an empty directory answer decodes to: on POSIX the current
// directory, where the user works (an installed copy's own directory is a
// hidden one the user never looks in); elsewhere the program's own files'.
std::string EmptyAnswerDirectory() {
    if (!platform::EmptyDecodeDirectoryIsCurrent())
        return std::string(OwnFilesPlaceOfThisCopy().directory);
    // The current directory as a full path; "." where it cannot be had.
    const PathText current = platform::FullPath("");
    return current.empty() ? std::string(".") : current.str();
}

// The scratch file's name is free again when the decode is over, whatever
// its outcome, as it always was after a decode.
struct ScratchFileEraser {
    ~ScratchFileEraser() { EraseFile(kScratchFile); }
};

void DecodeEntry(RunState& state) {
    Console& console = state.console;
    if (!FileExists(state.MessageFileName)) {
        Prompt(console, 11, "|15Message file is empty|07!");
        console.Delay(1500);
        return;
    }
    Prompt(console, 11, "|15Please wait, removing quote charachters");
    // Light grey, blinking.
    console.screen().SetAttribute(
        static_cast<std::uint8_t>((console.screen().Attribute() & 0x70) | 0x87));
    console.Write("...");
    console.Present();
    ScratchFileEraser eraser;
    // The stripped copy is measured here and read in the same pass as the
    // decode, straight from the message: writing it out and reading it back
    // took longer than the decoding itself.
    const std::int64_t size = StrippedSize(state);
    Prompt(console, 11, "|15Enter Path To Decode File To:");
    const Str255 typed = ReadMenuField(console);
    // The program's own directory, as the host named it; an installed copy's
    // is the user's own one. A typed one is code page 437 and goes to the
    // host in its form; the header's name is joined to it as the file holds
    // it, since that is the host's already.
    const std::string directory =
        typed.empty() ? EmptyAnswerDirectory() : HostForm(typed, console.hostText());
    DecodeMessage(state, size, directory);
}

}  // namespace

void UuMenu(RunState& state) {
    Console& console = state.console;
    for (;;) {
        console.ClrScr();
        WriteMenuItems(console, kItemColumn, kItems);
        std::uint8_t key = ReadMenuKey(console, "ED");
        if (key == kEscKey) return;
        if (key == 0) {
            console.ReadKey();
        } else if (key == 'E') {
            EncodeEntry(state);
        } else {
            DecodeEntry(state);
        }
    }
}

}  // namespace tolma
