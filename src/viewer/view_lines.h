// The viewer's copy of the message: its first 700 lines, each cut to the 80
// columns it fills, read once so scrolling never touches the file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/host_text.h"
#include "base/text.h"
#include "platform/far_block.h"

namespace tolma {

inline constexpr int kViewCapacity = 700;
inline constexpr int kViewRows = 23;     // message rows on a screen of 25 rows
inline constexpr int kViewColumns = 80;  // cells a line may fill

// The bytes a line of the table keeps: the 80 cells it fills, on a UTF-8
// host up to four bytes a cell as far as a Str255 holds them; on DOS, where
// a cell is one byte of code page 437, 80.
#ifdef TOLMA_DOS_BUILD
inline constexpr std::size_t kViewLineBytes = kViewColumns;
#else
inline constexpr std::size_t kViewLineBytes = 255;
#endif

// The lines are held in a far block: 700 of them do not fit the DOS
// build's one data segment, and the block is given back when the viewer
// ends.
class ViewTable {
  public:
    ViewTable();

    // The bytes of line `i` as the file holds them, cut to the 80 cells
    // they fill on the screen.
    Str255 Line(int i) const;
    void SetLine(int i, std::string_view bytes);
    // Whether line `i` goes on past the 80 columns it fills.
    bool Cut(int i) const;
    void SetCut(int i, bool cut);

    int ViewLineCount = 1;     // 1 to 700; an empty file is one empty line
    bool ViewComplete = true;  // false when loading stopped with more left
    // How the lines are shown: file text in the host's character set, or
    // code page 437 as it is (what a child program left on the screen).
    HostText text = HostText::Bytes;

  private:
    // Each line's slot: its length, whether it is cut, then its bytes.
    static constexpr std::uint32_t kSlotBytes = kViewLineBytes + 2;
    static std::uint32_t SlotAt(int i) { return static_cast<std::uint32_t>(i) * kSlotBytes; }

    platform::FarBlock lines_;
};

// Fills the table anew from the file, whose text is in the `host`'s
// character set; an unreadable file is a run-time error.
void LoadViewLines(ViewTable& table, std::string_view fileName, HostText host);

}  // namespace tolma
