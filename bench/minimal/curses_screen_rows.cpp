// The least an ncurses program can do to show a report's rows as toolrate's SCRN: device does:
// the first screen as curses_first_prompt shows it; then, at a key, every line of the file
// named scrolled through a 24-row window of an 80 x 25 grid in memory, the question that
// follows a table after them, and the grid's final state drawn with curses, the cursor shown
// after the question. The screen report benchmark's reference: the same visible work.
#include <ncursesw/curses.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "first_screen.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kWindowRows = 24;  // the rows that scroll; the 25th stands outside

using Row = std::array<char, kColumns>;

class Grid {
 public:
  Grid() {
    for (Row& row : rows_) row.fill(' ');
  }
  // A line as the screen takes it: from the first column, at most a row of it, then the
  // line end, which scrolls on the window's last row.
  void writeLine(const std::string& text) {
    std::memcpy(rows_[row_].data(), text.data(), std::min<std::size_t>(text.size(), kColumns));
    lineFeed();
  }
  void write(const std::string& text) {
    std::memcpy(rows_[row_].data(), text.data(), std::min<std::size_t>(text.size(), kColumns));
    column_ = static_cast<int>(text.size());
  }
  void draw() const {
    for (int row = 0; row < kRows; ++row)
      mvaddnstr(row, 0, rows_[row].data(), kColumns - (row == kRows - 1));
    move(row_, column_);
  }

 private:
  void lineFeed() {
    column_ = 0;
    if (row_ < kWindowRows - 1) {
      ++row_;
      return;
    }
    std::memmove(rows_[0].data(), rows_[1].data(), sizeof(Row) * (kWindowRows - 1));
    rows_[kWindowRows - 1].fill(' ');
  }

  std::array<Row, kRows> rows_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<std::string> lines;
  std::ifstream file(argv[1], std::ios::binary);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (!file.eof()) return 1;

  SCREEN* screen = showFirstScreen();
  if (screen == nullptr) return 1;
  getch();

  Grid grid;
  for (const std::string& line : lines) grid.writeLine(line);
  grid.write("If You are Done Type [0] to Quit or [1] to cont.? ");
  grid.draw();
  refresh();
  getch();
  endwin();
  delscreen(screen);
  return 0;
}
