// The least an ncurses program can do to show toolrate's first screen: the alternate screen in
// the same colours, the opening line on row 1 and the first question on row 3 with the cursor
// after it, then one key in raw mode and the terminal put back. The start-up benchmark's
// reference for what the terminal library itself costs.
#include <ncursesw/curses.h>

#include "first_screen.h"

int main() {
  SCREEN* screen = showFirstScreen();
  if (screen == nullptr) return 1;
  getch();
  endwin();
  delscreen(screen);
  return 0;
}
