// The screen model drawn on the terminal with ncursesw: the 80 x 25 grid at the top left of
// the alternate screen (or as much of it as the terminal shows, following the cursor), each
// code page glyph as its Unicode character, the PC colours, the cursor shown only while a
// reply is typed. Output only: keys never pass through curses.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_view.h"
#include "screen/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace toolrate {

// What this machine's terminal database says of a terminal type.
enum class TerminalEntry { Missing, CannotAddressCursor, Usable };

// The description to drive a terminal of type `term` with: its own entry, or, where this
// machine has none, the first built-in one that modern terminals understand. Nothing for an
// unnamed terminal or one that cannot address its cursor (dumb).
std::optional<std::string> chooseDescription(
    std::string_view term, const std::function<TerminalEntry(const std::string&)>& entryOf);

// A terminfo string as the program writes it itself: without its padding delays ($<50>).
std::string withoutPadding(std::string_view capability);

class CursesDisplay {
 public:
  CursesDisplay() = default;
  ~CursesDisplay();
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;

  // The description that curses can drive the terminal named by TERM with, if any.
  static std::optional<std::string> descriptionFor(const char* term, int outputFd);

  // Enters the alternate screen, blank, with bracketed paste off after asking the terminal
  // whether it was on. Without `colors` the terminal's own colours are used. False when
  // curses cannot start.
  bool open(const std::string& description, bool colors);
  bool isOpen() const { return screen_ != nullptr && !closed_; }
  // What a crash or a stop must write to leave the program's screen and show the cursor.
  const std::string& leaveBytes() const { return leaveBytes_; }
  // Mirrors the model: sends only the cells that changed since the last time.
  void show(const TextScreen& model);
  // Takes in the terminal's size after a resize; the next show draws everything.
  void followSize();
  // After a stop the terminal was the shell's: the next show enters the program's screen
  // and draws everything.
  void resume();
  // Leaves the alternate screen (or blanks a terminal that has none), shows the cursor and
  // switches bracketed paste on again if it was found on; safe to call twice.
  void close(bool pasteWasOn = false);

 private:
  // How cells of one attribute are drawn: curses' attributes (attr_t) and colour pair.
  struct CellLook {
    unsigned attributes = 0;
    short pair = 0;
  };
  CellLook lookOf(std::uint8_t attribute);
  bool erasedAs(const ScreenCell& cell) const;
  void drawSizeNotice(int row);
  // Moves the cursor to where the model has it; true when it is to be shown there.
  bool placeCursor(const TextScreen& model);
  void followRestingColors(const ScreenCell& corner);
  short colorPair(int foreground, int background);

  ::screen* screen_ = nullptr;
  bool closed_ = false;
  int colors_ = 0;
  // The part of the grid shown, and what each of its cells shows now; everything is drawn
  // again while stale_.
  ScreenView view_{};
  std::array<std::array<ScreenCell, TextScreen::kColumns>, TextScreen::kRows> shown_{};
  bool stale_ = true;
  // Colour pairs handed out so far: by ANSI foreground * 8 + background (0 for none yet),
  // and the other way round.
  std::array<short, std::size_t{16} * 8> pairOf_{};
  std::vector<int> colorsOf_;
  short nextPair_ = 1;
  // The colours of pair 0, by ANSI foreground * 8 + background: -1 before the first show,
  // kNoRestingColors where pair 0 cannot be changed.
  static constexpr int kNoRestingColors = -2;
  int restingColors_ = -1;
  std::string leaveBytes_;
  // Written after curses has let the terminal go: blanks a terminal without an alternate
  // screen.
  std::string afterLeaving_;
  // How this terminal switches bracketed paste off and on, if it can.
  std::string pasteOff_;
  std::string pasteOn_;
};

}  // namespace toolrate
