#define NCURSES_WIDECHAR 1
#include "console/curses_display.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/cell_style.h"
#include "console/code_page.h"

namespace toolrate {
namespace {

constexpr std::string_view kSizeNotice = "The terminal must be at least 80 x 25";

// Glyphs go out as UTF-8 whatever the locale says. Only the character type is touched:
// number text must keep the C locale's decimal point.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A terminfo string, or nothing where the terminal has none.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool terminalSize(int fd, int& height, int& width) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  height = size.ws_row;
  width = size.ws_col;
  return true;
}

}  // namespace

CursesDisplay::~CursesDisplay() {
  close();
  if (screen_) delscreen(screen_);
}

bool CursesDisplay::terminalUsable(int outputFd) {
  int status = 0;
  if (setupterm(nullptr, outputFd, &status) != OK) return false;
  const bool usable = !capability("cup").empty() && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  return usable;
}

bool CursesDisplay::open() {
  if (screen_) return isOpen();
  useUtf8Characters();
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) return false;
  set_term(screen_);
  raw();
  noecho();
  nonl();
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  // Curses would put off drawing while keys wait to be read; every operation must show.
  typeahead(-1);
  if (has_colors() && start_color() == OK) colors_ = COLORS;
  leaveBytes_ = capability("sgr0") + capability("rmcup") + capability("cnorm");
  followSize();
  curs_set(0);
  return true;
}

void CursesDisplay::show(const TextScreen& model) {
  if (!isOpen()) return;
  followSize();
  const int height = std::min(LINES, TextScreen::kRows);
  const int width = std::min(COLS, TextScreen::kColumns);
  const bool tooSmall = LINES < TextScreen::kRows || COLS < TextScreen::kColumns;
  for (int row = 0; row < height; ++row) {
    // The notice's row is drawn afresh each time; curses sends only what differs.
    const bool redrawRow = stale_ || (tooSmall && row == height - 1);
    for (int column = 0; column < width; ++column) {
      const ScreenCell& cell = model.cell(row + 1, column + 1);
      if (redrawRow || cell != shown_[row][column]) drawCell(row, column, cell);
    }
  }
  stale_ = false;
  if (tooSmall) drawSizeNotice(height - 1, width);
  placeCursor(model, height, width);
  refresh();
}

bool CursesDisplay::followSize() {
  int height = 0;
  int width = 0;
  if (!terminalSize(fileno(stdout), height, width)) return false;
  if (height == LINES && width == COLS) return false;
  resizeterm(height, width);
  clearok(curscr, TRUE);
  stale_ = true;
  return true;
}

void CursesDisplay::close() {
  if (!isOpen()) return;
  closed_ = true;
  endwin();
}

void CursesDisplay::drawCell(int row, int column, const ScreenCell& cell) {
  shown_[row][column] = cell;
  const CellStyle style = cellStyleOf(cell.attr, colors_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  const short pair = colors_ >= 8 ? colorPair(style.foreground, style.background) : 0;
  const wchar_t glyph[2] = {static_cast<wchar_t>(glyphOf(cell.ch)), L'\0'};
  cchar_t drawn;
  setcchar(&drawn, glyph, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &drawn);  // ERR in the terminal's last cell, drawn all the same
}

// Over the last row that shows: the model stays as it is beneath it.
void CursesDisplay::drawSizeNotice(int row, int width) {
  std::string text(kSizeNotice.substr(0, static_cast<std::size_t>(width)));
  text.resize(static_cast<std::size_t>(width), ' ');
  attrset(A_REVERSE);
  mvaddnstr(row, 0, text.c_str(), width);
  attrset(A_NORMAL);
}

void CursesDisplay::placeCursor(const TextScreen& model, int height, int width) {
  const int row = model.cursorRow() - 1;
  const int column = model.cursorColumn() - 1;
  const bool shown = model.cursorVisible() && row < height && column < width;
  if (shown) move(row, column);
  curs_set(shown ? 1 : 0);
}

short CursesDisplay::colorPair(int foreground, int background) {
  const int colors = foreground * 8 + background;
  short& pair = pairOf_[colors];
  if (pair != 0) return pair;
  // Past the terminal's last pair the oldest one is given out again.
  if (nextPair_ >= COLOR_PAIRS) nextPair_ = 1;
  pair = nextPair_++;
  if (colorsOf_.size() <= static_cast<std::size_t>(pair)) colorsOf_.resize(pair + 1, -1);
  if (colorsOf_[pair] >= 0) pairOf_[colorsOf_[pair]] = 0;
  colorsOf_[pair] = colors;
  init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
  return pair;
}

}  // namespace toolrate
