#define NCURSES_WIDECHAR 1
#include "terminal/curses_display.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "charset/code_page.h"
#include "posix/signals.h"
#include "screen/cell_style.h"
#include "terminal/bracketed_paste.h"

namespace toolrate {
namespace {

// Descriptions that modern terminals understand, for a TERM this machine has no entry for.
constexpr const char* kFallbackDescriptions[] = {"xterm-256color", "xterm", "ansi"};

// Glyphs go out as UTF-8 whatever the locale says. Only the character type is touched:
// number text must keep the C locale's decimal point.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A terminfo string as this program writes it itself, without the padding delays ($<50>)
// that only curses' own output acts on; nothing where the terminal has none.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1 is tigetstr's own mark for a capability that is not a string.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

TerminalEntry entryHere(const std::string& description, int outputFd) {
  int status = 0;
  // The entry is read again when curses opens the terminal; this look needs none of its
  // extended capabilities, whose reading is a third of its cost.
  use_extended_names(FALSE);
  const bool found = setupterm(description.c_str(), outputFd, &status) == OK;
  use_extended_names(TRUE);
  if (!found) return TerminalEntry::Missing;
  const bool usable = !capability("cup").empty() && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  return usable ? TerminalEntry::Usable : TerminalEntry::CannotAddressCursor;
}

void writeOut(std::string_view bytes) {
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t written = write(fileno(stdout), bytes.data(), bytes.size());
}

// The terminal's size as curses is given it: never more than kMostCells a side, which is far
// more than the 80 x 25 grid needs and far less than what curses cannot hold (a side of 32768
// overflows it, one of 32767 makes it allocate gigabytes).
constexpr int kMostCells = 1000;

bool terminalSize(int fd, int& height, int& width) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  height = std::min<int>(size.ws_row, kMostCells);
  width = std::min<int>(size.ws_col, kMostCells);
  return true;
}

// Curses takes its starting size from LINES and COLUMNS over the terminal's own: both are set
// to the terminal's size, bounded, so that neither a huge terminal nor a huge value in the
// environment reaches it.
void boundSizeForCurses() {
  int height = 0;
  int width = 0;
  const bool known = terminalSize(fileno(stdout), height, width);
  for (auto [name, size] : {std::pair{"LINES", height}, std::pair{"COLUMNS", width}}) {
    const char* given = std::getenv(name);
    if (known) {
      setenv(name, std::to_string(size).c_str(), 1);
    } else if (given && std::atol(given) > kMostCells) {
      setenv(name, std::to_string(kMostCells).c_str(), 1);
    }
  }
}

// Curses' own output tries a write again when a signal cuts it short, so that a terminal that
// takes nothing would hold an ending signal off for ever: the signal module is told while
// curses writes.
template <class Output>
void drawing(Output&& output) {
  setDrawing(true);
  output();
  setDrawing(false);
}

cchar_t glyphCell(std::uint8_t code, attr_t attributes, short pair) {
  const wchar_t glyph[2] = {static_cast<wchar_t>(glyphOf(code)), L'\0'};
  cchar_t drawn;
  setcchar(&drawn, glyph, attributes, pair, nullptr);
  return drawn;
}

// Copied in as they are, without the wrap and background of drawing a character at a time
// (the background is the plain default here). Curses' cursor is left where that would leave
// it, after the last cell, wrapped to the next row: while the cursor is hidden the terminal's
// stays there, and the bytes that the terminal is sent stay the same.
void drawRun(int row, int column, const cchar_t* cells, int count) {
  if (count == 0) return;
  mvwadd_wchnstr(stdscr, row, column, cells, count);
  if (column + count < COLS) {
    move(row, column + count);
  } else if (row + 1 < LINES) {
    move(row + 1, 0);
  } else {
    move(row, COLS - 1);  // the last cell does not wrap
  }
}

}  // namespace

std::string withoutPadding(std::string_view capability) {
  std::string bytes;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    const std::size_t end = capability.find('>', i);
    if (capability.substr(i, 2) == "$<" && end != std::string_view::npos) {
      i = end;
    } else {
      bytes += capability[i];
    }
  }
  return bytes;
}

CursesDisplay::~CursesDisplay() {
  close();
  if (screen_) delscreen(screen_);
}

std::optional<std::string> chooseDescription(
    std::string_view term, const std::function<TerminalEntry(const std::string&)>& entryOf) {
  if (term.empty()) return std::nullopt;
  switch (entryOf(std::string(term))) {
    case TerminalEntry::Usable:
      return std::string(term);
    case TerminalEntry::CannotAddressCursor:
      return std::nullopt;
    case TerminalEntry::Missing:
      break;
  }
  for (const char* fallback : kFallbackDescriptions) {
    if (entryOf(fallback) == TerminalEntry::Usable) return fallback;
  }
  return std::nullopt;
}

std::optional<std::string> CursesDisplay::descriptionFor(const char* term, int outputFd) {
  return chooseDescription(term ? term : "", [outputFd](const std::string& description) {
    return entryHere(description, outputFd);
  });
}

bool CursesDisplay::open(const std::string& description, bool colors) {
  if (screen_) return isOpen();
  useUtf8Characters();
  boundSizeForCurses();
  drawing([&] { screen_ = newterm(description.c_str(), stdout, stdin); });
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
  if (colors && has_colors() && start_color() == OK) colors_ = COLORS;
  // A terminal without an alternate screen is left blank, as a display mode reset leaves it.
  const std::string leave = capability("rmcup");
  const std::string blank = leave.empty() ? capability("sgr0") + capability("clear") : "";
  afterLeaving_ = blank;
  leaveBytes_ = capability("sgr0") + leave + blank + capability("cnorm");
  pasteOff_ = capability("BD");
  pasteOn_ = capability("BE");
  if (leave.find("[?") != std::string::npos) {
    if (pasteOff_.empty()) pasteOff_ = kPasteOff;
    if (pasteOn_.empty()) pasteOn_ = kPasteOn;
  }
  if (pasteOff_.empty() || pasteOn_.empty()) pasteOff_ = pasteOn_ = "";
  // Asked before it is switched off, so that the answer tells how it was found.
  if (!pasteOff_.empty()) writeOut(std::string(kPasteQuestion) + pasteOff_);
  followSize();
  drawing([] { curs_set(0); });
  return true;
}

void CursesDisplay::show(const TextScreen& model) {
  if (!isOpen()) return;
  const ScreenView view = viewFor(LINES, COLS, model.cursorRow(), model.cursorColumn());
  if (view != view_) stale_ = true;
  view_ = view;
  // The blank the screen was last cleared to, which most of its cells are.
  const ScreenCell& corner = model.cell(TextScreen::kRows, TextScreen::kColumns);
  followRestingColors(corner);
  if (stale_) erase();
  const bool cornerErased = erasedAs(corner);
  // The cells to draw go to curses a run of neighbours at a time; a row's cells mostly share
  // one attribute, whose look is worked out once.
  std::array<cchar_t, TextScreen::kColumns> run;
  int runStart = 0;
  int runLength = 0;
  std::optional<std::uint8_t> lookedAt;
  CellLook look{};
  for (int row = 0; row < view.height; ++row) {
    for (int column = 0; column < view.width; ++column) {
      const ScreenCell cell = model.cell(view.top + row, view.left + column);
      const bool erased = stale_ && (cell == corner ? cornerErased : erasedAs(cell));
      if (erased || (!stale_ && cell == shown_[row][column])) {
        shown_[row][column] = cell;  // erase() has drawn it, or it is shown already
        drawRun(row, runStart, run.data(), std::exchange(runLength, 0));
        continue;
      }
      if (lookedAt != cell.attr) {
        lookedAt = cell.attr;
        look = lookOf(cell.attr);
      }
      shown_[row][column] = cell;
      if (runLength == 0) runStart = column;
      run[runLength++] = glyphCell(cell.ch, look.attributes, look.pair);
    }
    drawRun(row, runStart, run.data(), std::exchange(runLength, 0));
  }
  if (stale_ && view.notice) drawSizeNotice(view.height);
  stale_ = false;
  // Hidden before the cells are drawn and shown after them, so that it never shows on its
  // way to where the reply is typed.
  drawing([&] {
    const bool cursorShown = placeCursor(model);
    if (!cursorShown) curs_set(0);
    refresh();
    if (cursorShown) curs_set(1);
  });
}

void CursesDisplay::followSize() {
  int height = 0;
  int width = 0;
  if (!isOpen() || !terminalSize(fileno(stdout), height, width)) return;
  if (height != LINES || width != COLS) resizeterm(height, width);
  // Drawn again whatever the size: a resize may have left stale text behind either way.
  clearok(curscr, TRUE);
  stale_ = true;
}

void CursesDisplay::resume() {
  if (!isOpen()) return;
  // Curses lets the terminal go, so that its next refresh takes the terminal over again:
  // the program's modes, the alternate screen, the cursor and every cell. It comes back with
  // the cursor hidden, so that the cursor shows only once it stands where the reply goes.
  drawing([] {
    curs_set(0);
    endwin();
  });
  stale_ = true;
  writeOut(pasteOff_);  // a shell may have switched it on meanwhile
}

void CursesDisplay::close(bool pasteWasOn) {
  if (!isOpen()) return;
  closed_ = true;
  drawing([] { endwin(); });
  writeOut(afterLeaving_ + (pasteWasOn ? pasteOn_ : ""));
}

CursesDisplay::CellLook CursesDisplay::lookOf(std::uint8_t attribute) {
  const CellStyle style = cellStyleOf(attribute, colors_);
  CellLook look;
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  look.attributes = attributes;
  look.pair = colors_ >= 8 ? colorPair(style.foreground, style.background) : short{0};
  return look;
}

// Whether erase() leaves a cell looking as `cell`: a plain blank in pair 0's colours.
bool CursesDisplay::erasedAs(const ScreenCell& cell) const {
  if (cell.ch != ' ') return false;
  const CellStyle style = cellStyleOf(cell.attr, colors_);
  if (style.bold || style.blink) return false;
  return colors_ < 8 || style.foreground * 8 + style.background == restingColors_;
}

// On the terminal row below the grid's rows, so that it covers nothing of the model.
void CursesDisplay::drawSizeNotice(int row) {
  std::string text(kSizeNotice.substr(0, static_cast<std::size_t>(COLS)));
  text.resize(static_cast<std::size_t>(COLS), ' ');
  attrset(A_REVERSE);
  mvaddnstr(row, 0, text.c_str(), COLS);
  attrset(A_NORMAL);
}

bool CursesDisplay::placeCursor(const TextScreen& model) {
  const int row = model.cursorRow() - view_.top;
  const int column = model.cursorColumn() - view_.left;
  const bool shown = model.cursorVisible() && row >= 0 && row < view_.height && column >= 0 &&
                     column < view_.width;
  if (shown) move(row, column);
  return shown;
}

// Curses puts the terminal back in pair 0's colours at the end of every update, and the next
// update sets its own again: pair 0 is made the colours that the screen was last cleared to,
// which the bottom right cell keeps (nothing is written there but by a clear), so that an
// update in them sends no colours at all.
void CursesDisplay::followRestingColors(const ScreenCell& corner) {
  if (colors_ < 8) return;
  const CellStyle style = cellStyleOf(corner.attr, colors_);
  const int resting = style.foreground * 8 + style.background;
  if (resting == restingColors_ || restingColors_ == kNoRestingColors) return;
  // A terminal that cannot be put back to its own colours keeps pair 0 as it is.
  if (assume_default_colors(style.foreground, style.background) != OK) {
    restingColors_ = kNoRestingColors;
    return;
  }
  restingColors_ = resting;
  // The cells drawn in pair 0 so far now mean other colours.
  clearok(curscr, TRUE);
  stale_ = true;
}

short CursesDisplay::colorPair(int foreground, int background) {
  const int colors = foreground * 8 + background;
  if (colors == restingColors_) return 0;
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
