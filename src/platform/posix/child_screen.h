// The screen of a child program that runs on a pseudo-terminal of its own:
// a terminal emulator of 80 x 25 (libvterm's screen layer) whose cells
// become the screen model's cells, as on a PC, where PGP wrote into the
// same screen memory the program draws in. Whatever modes the child sets
// (scroll regions, origin mode, character sets, the alternate screen) stay
// inside the emulator; the model only ever gets cells and a cursor.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tolma {

class Screen;

class ChildScreen {
  public:
    // Lines kept of one run (what scrolled away and the screen's rows): as
    // many as the internal viewer holds.
    static constexpr std::size_t kKeptLines = 700;

    // `utf8`: how the child's output is to be read, as the user's locale
    // says (the child inherits it). `rows`: the model's rows the child's
    // terminal has, from the first (24 where the user sees 24).
    explicit ChildScreen(bool utf8, int rows = 25);
    ~ChildScreen();
    ChildScreen(const ChildScreen&) = delete;
    ChildScreen& operator=(const ChildScreen&) = delete;

    // Starts the emulator with the model's cells, colours and cursor, so the
    // child's text continues where the program's stops.
    void Prime(const Screen& screen);
    // The child's output, in pieces as it comes.
    void Feed(std::string_view bytes);
    // Where bytes for the child go (its terminal's input): the emulator's
    // answers (cursor reports, device attributes) and the typed keys.
    void OnBytesForChild(std::function<void(std::string_view)> send) { send_ = std::move(send); }
    // Typed bytes, sent to the child as its terminal sends them: cursor keys
    // follow the cursor-key mode the child set; everything else is unchanged.
    void Type(std::string_view typed);

    // True when the emulator's cells or cursor changed since the last copy.
    bool Changed() const { return changed_; }
    // Copies every cell, the bells rung and the cursor (position and
    // visibility) into the model.
    void CopyInto(Screen& screen);
    // The run's lines in code page 437, trailing blanks cut: what scrolled
    // away (the newest kKeptLines in all), then the rows down to the last
    // one that holds anything.
    std::vector<std::string> Lines() const;

  private:
    friend struct ChildScreenCallbacks;
    std::string RowText(int row) const;
    // The bytes into the emulator, a UTF-8 sequence split across pieces
    // held until it is whole.
    void FeedEmulator(std::string_view bytes);
    // Keeps the screen's rows with what scrolled away: a full reset (ESC c)
    // clears the screen without scrolling it.
    void KeepRowsBeforeReset();
    // Keeps a line of the run, the newest kKeptLines in all.
    void Keep(std::string line);

    int rows_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool utf8_;
    std::string pendingUtf8_;  // the start of a UTF-8 sequence still being read
    bool escEnded_ = false;    // the last piece fed ended in ESC
    std::function<void(std::string_view)> send_;
    std::deque<std::string> scrolledAway_;
    bool changed_ = true;
    bool cursorVisible_ = true;
    int bells_ = 0;  // rung by the child since the last copy
};

}  // namespace tolma
