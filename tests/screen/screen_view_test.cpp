/*
 * Checks which part of a 25 by 80 screen a terminal shows for a given size and cursor position.
 * Each table row goes through viewFor once; its result is compared field by field and then tested
 * against the cursor, so a wrong expectation that loses the cursor also fails. Rows and columns
 * count from 1.
 */
#include "screen/screen_view.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

struct Case {
  const char* name;
  int height, width, cursorRow, cursorColumn;
  ScreenView expected;
};

TEST(ScreenView, ShowsTheCursorsRowAndWhatLeadsUpToIt) {
  // The notice takes one terminal row: 15 rows leave 14, and a cursor on row 24 gives top 24 - 14
  // + 1 = 11. Sideways, column 75 in 60 columns gives left 75 - 60 + 1 = 16. At 24 by 80 one row
  // is hidden without a notice.
  const Case cases[] = {
      {"80 x 25 shows everything", 25, 80, 24, 40, {1, 1, 25, 80, false}},
      {"a larger terminal shows the grid at the top left", 50, 200, 24, 80, {1, 1, 25, 80, false}},
      {"80 x 24 shows rows 1-24 and no notice", 24, 80, 24, 58, {1, 1, 24, 80, false}},
      {"80 x 24 with the start cursor on row 25", 24, 80, 25, 1, {2, 1, 24, 80, false}},
      {"a short terminal near the top", 15, 80, 3, 40, {1, 1, 14, 80, true}},
      {"a short terminal: the cursor's row above the notice",
       15,
       80,
       24,
       58,
       {11, 1, 14, 80, true}},
      {"a narrow terminal with the cursor to the left", 25, 60, 3, 40, {1, 1, 24, 60, true}},
      {"a narrow terminal with the cursor past its edge", 15, 60, 24, 58, {11, 1, 14, 60, true}},
      {"the reply beyond the width: the question's end in sight",
       15,
       60,
       20,
       75,
       {7, 16, 14, 60, true}},
      {"the cursor at column 80", 10, 20, 12, 80, {4, 61, 9, 20, true}},
      {"one row: the cursor's row and no notice", 1, 80, 12, 1, {12, 1, 1, 80, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenView view = viewFor(c.height, c.width, c.cursorRow, c.cursorColumn);
    EXPECT_EQ(view.top, c.expected.top);
    EXPECT_EQ(view.left, c.expected.left);
    EXPECT_EQ(view.height, c.expected.height);
    EXPECT_EQ(view.width, c.expected.width);
    EXPECT_EQ(view.notice, c.expected.notice);
    // The cursor's cell is always within the view.
    EXPECT_LE(view.top, c.cursorRow);
    // top + height is the first row below the view, hence the strict comparison; the columns work
    // alike.
    EXPECT_LT(c.cursorRow, view.top + view.height);
    EXPECT_LE(view.left, c.cursorColumn);
    EXPECT_LT(c.cursorColumn, view.left + view.width);
  }
}

}  // namespace
}  // namespace toolrate
