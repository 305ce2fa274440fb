// The least an ncurses program can do to show toolrate's first screen: the alternate screen in
// the same colours, the opening line on row 1 and the first question on row 3 with the cursor
// after it, then one key in raw mode and the terminal put back. The start-up benchmark's
// reference for what the terminal library itself costs.
#include <ncursesw/curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_CTYPE, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return 1;
  set_term(screen);
  raw();
  noecho();
  nonl();
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLACK);
  bkgdset(COLOR_PAIR(1));
  erase();
  mvaddstr(0, 0, "Type [1] for Program Information and Help");
  mvaddstr(2, 0, "Type [0] To continue with the program? ");
  refresh();
  curs_set(1);
  getch();
  endwin();
  delscreen(screen);
  return 0;
}
