// The first screen of both curses references, drawn as toolrate draws its own: the terminal in
// raw mode, the opening line on row 1 and the first question on row 3 in the same colours,
// the cursor after it. Null when curses cannot open the terminal.
#pragma once

#include <ncursesw/curses.h>

#include <clocale>

inline SCREEN* showFirstScreen() {
  std::setlocale(LC_CTYPE, "");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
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
  return screen;
}
