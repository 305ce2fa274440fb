// The screen model drawn on the terminal with ncursesw: the 80 x 25 grid at the top left of
// the alternate screen, each code page glyph as its Unicode character, the PC colours, the
// cursor shown only while a reply is typed. Output only: keys never pass through curses.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace toolrate {

class CursesDisplay {
 public:
  CursesDisplay() = default;
  ~CursesDisplay();
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;

  // The terminal named by TERM can address its cursor, so that curses can drive it.
  static bool terminalUsable(int outputFd);

  // Enters the alternate screen, blank. False when curses cannot start.
  bool open();
  bool isOpen() const { return screen_ != nullptr && !closed_; }
  // What a crash must write to leave the alternate screen and show the cursor.
  const std::string& leaveBytes() const { return leaveBytes_; }
  // Mirrors the model: sends only the cells that changed since the last time.
  void show(const TextScreen& model);
  // Takes in a new terminal size; true when it changed, and everything must be drawn again.
  bool followSize();
  // Leaves the alternate screen and shows the cursor; safe to call twice.
  void close();

 private:
  void drawCell(int row, int column, const ScreenCell& cell);
  void drawSizeNotice(int row, int width);
  void placeCursor(const TextScreen& model, int height, int width);
  short colorPair(int foreground, int background);

  ::screen* screen_ = nullptr;
  bool closed_ = false;
  int colors_ = 0;
  // What each cell shows now; everything is drawn again while stale_.
  std::array<std::array<ScreenCell, TextScreen::kColumns>, TextScreen::kRows> shown_{};
  bool stale_ = true;
  // Colour pairs handed out so far: by ANSI foreground * 8 + background (0 for none yet),
  // and the other way round.
  std::array<short, 16 * 8> pairOf_{};
  std::vector<int> colorsOf_;
  short nextPair_ = 1;
  std::string leaveBytes_;
};

}  // namespace toolrate
