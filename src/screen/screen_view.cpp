#include "screen/screen_view.h"

#include <algorithm>

#include "screen/text_screen.h"

namespace toolrate {
namespace {

// The first of `shown` consecutive cells out of `total` that keeps `cursor` in sight: the
// start while it fits, else the cursor on the last cell shown, with what leads up to it.
int firstShown(int total, int shown, int cursor) {
  return std::clamp(cursor - shown + 1, 1, total - shown + 1);
}

}  // namespace

ScreenView viewFor(int height, int width, int cursorRow, int cursorColumn) {
  ScreenView view;
  const bool whole = height >= TextScreen::kWindowRows && width >= TextScreen::kColumns;
  view.notice = !whole && height >= 2;
  view.height = std::clamp(view.notice ? height - 1 : height, 0, TextScreen::kRows);
  view.width = std::clamp(width, 0, TextScreen::kColumns);
  if (view.height > 0) view.top = firstShown(TextScreen::kRows, view.height, cursorRow);
  if (view.width > 0) view.left = firstShown(TextScreen::kColumns, view.width, cursorColumn);
  return view;
}

}  // namespace toolrate
