// The two deliverables share every source; the edition chosen at the entry
// point decides the identity texts and the behaviours that differ. Both are
// tables here: code asks the edition's rules what to do, never which
// edition it is.
#pragma once

#include <string_view>

namespace tolma {

enum class Edition { Dos, Win32 };

// The texts by which each edition names itself in messages and on screen.
struct Identity {
    std::string_view tearLine;      // appended after the message, ends in a blank
    std::string_view tearTest;      // presence test for the tear line
    std::string_view pidText;       // PID line text (after the 01h byte) and its test
    std::string_view closingLine;   // shown by the closing screen
    std::string_view usageProgram;  // the program file the usage screen names
    std::string_view bannerVersion;
};

const Identity& IdentityOf(Edition edition);

// How pipe codes in screen texts are read.
enum class PipeCodes {
    // |01 to |15 set the foreground, |16 to |23 the background (the eight
    // dark ones); any other two characters after | are dropped.
    Classic,
    // |00 to |31: 0 is light grey on black, 1 to 15 the foreground, 16 to 31
    // every background; |cr ends the line, |^N^O starts literal text and
    // |^O^N ends it, and a | before anything else is shown as it is.
    Extended,
};

// What a dialog or bottom-line clear does.
enum class LineClear {
    ToLineEnd,   // the console's clear to the end of the line
    WithBlanks,  // blanks written to the window's edge (console/line_blanks.h)
};

// Where the random generator's first seed comes from.
enum class SeedSource {
    TimeOfDay,  // seconds, hundredths, hours and minutes of the clock
    TickCount,  // the milliseconds since the system started
};

// How a file takes a new name (RenameFile, MoveFile in console/utilities.h).
enum class MoveRule {
    RenameNeverReplaces,  // a rename; an existing new name refuses it
    CopyOver,             // a copy onto the new name; a move erases the old one after
};

// Every behaviour in which the editions differ.
struct EditionRules {
    int integerBits;  // IntToStr and StrToInt wrap to 16 or 32 bits
    PipeCodes pipeCodes;
    bool tabEndsField;  // Tab ends an input field like Enter
    LineClear lineClear;
    SeedSource seedSource;
    MoveRule moveRule;
    bool brightBackgrounds;  // attribute bit 7 is a bright background, not blink
};

const EditionRules& RulesOf(Edition edition);

}  // namespace tolma
