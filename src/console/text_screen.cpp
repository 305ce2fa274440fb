/*
 * Stores the hooks and the cursor's visibility, and gives read access to the grid of cells.
 */
#include "console/text_screen.h"
// PLACEHOLDER: the screen model is being built.
namespace toolrate {
TextScreen::TextScreen(ScreenHooks& hooks) : hooks_(hooks) {}
void TextScreen::setTextMode() {}
void TextScreen::setColors(std::int16_t, std::int16_t) {}
void TextScreen::clearScreen() {}
void TextScreen::writeText(std::string_view) {}
void TextScreen::writeFitted(std::string_view) {}
void TextScreen::endLine() {}
void TextScreen::putChars(std::string_view) {}
void TextScreen::setCursorVisible(bool visible) { cursorVisible_ = visible; }
void TextScreen::restoreScreen() {}
// Rows and columns count from 1, so cell(1, 1) is cells_[0][0]; the caller must keep both within
// the grid.
const ScreenCell& TextScreen::cell(int row, int column) const { return cells_[row - 1][column - 1]; }
std::string TextScreen::rowText(int) const { return {}; }
}  // namespace toolrate
