// Which part of the 80 x 25 grid a terminal of a given size shows. Row 25 only ever holds
// what clearScreen left there, so 24 rows show the whole dialogue. A smaller terminal shows
// a window that follows the cursor, so that the row being typed on, its cursor and as much
// of the question as fits stay in sight; a notice on the terminal's last row says how large
// the terminal must be, and never covers the cursor's row. Pure: sizes in, rows out.
#pragma once

#include <string_view>

namespace toolrate {

inline constexpr std::string_view kSizeNotice = "The terminal must be at least 80 x 24";

struct ScreenView {
  int top = 1;          // the grid's row shown on the terminal's first row
  int left = 1;         // the grid's column shown on the terminal's first column
  int height = 0;       // grid rows shown
  int width = 0;        // grid columns shown
  bool notice = false;  // the size notice stands on the terminal row below the grid's rows
  bool operator==(const ScreenView&) const = default;
};

// The view for a terminal of `height` x `width` cells with the cursor at the grid's
// `cursorRow`, `cursorColumn` (from 1).
ScreenView viewFor(int height, int width, int cursorRow, int cursorColumn);

}  // namespace toolrate
