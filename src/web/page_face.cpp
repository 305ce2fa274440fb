#include "web/page_face.h"

#include <array>
#include <string>

#include "charset/code_page.h"
#include "web/page_bridge.h"

namespace toolrate {
namespace {

// How long a long report may hold the page before the browser gets a turn, in milliseconds:
// short enough that the Break button answers and the grid shows what was written.
constexpr double kBreatherEvery = 100;

std::string allGlyphs() {
  std::string glyphs;
  for (int code = 0; code < 256; ++code)
    appendUtf8(glyphs, glyphOf(static_cast<std::uint8_t>(code)));
  return glyphs;
}

}  // namespace

PageFace::PageFace(RunControl& control) : control_(control) {
  const std::string glyphs = allGlyphs();
  toolrate_set_glyphs(glyphs.data(), static_cast<int>(glyphs.size()));
  lastBreather_ = toolrate_now();
}

void PageFace::present(const TextScreen& screen) {
  screen_ = &screen;
  behind_ = true;
}

void PageFace::working(const TextScreen& screen) {
  present(screen);
  const double now = toolrate_now();
  if (now - lastBreather_ < kBreatherEvery) return;
  bringUpToDate();
  toolrate_await_rest(0);
  lastBreather_ = toolrate_now();
}

void PageFace::leaveTextMode(const TextScreen& screen) {
  // The screen found at start comes back: an empty grid without a cursor.
  present(screen);
  blank_ = true;
  bringUpToDate();
}

void PageFace::bringUpToDate() {
  if (!behind_ || screen_ == nullptr) return;
  std::array<std::uint8_t, 2 * TextScreen::kRows * TextScreen::kColumns> cells{};
  if (blank_) {
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i + 1] = 0x07;
  } else {
    std::size_t i = 0;
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const ScreenCell& cell = screen_->cell(row, column);
        cells[i++] = cell.ch;
        cells[i++] = cell.attr;
      }
    }
  }
  const bool cursorShown = !blank_ && screen_->cursorVisible();
  toolrate_paint(cells.data(), screen_->cursorRow(), screen_->cursorColumn(), cursorShown ? 1 : 0);
  behind_ = false;
}

void PageFace::ringBell() {
  toolrate_bell();
}

void PageFace::discardPending() {
  toolrate_discard_input();
  keys_.clear();
  decoder_.reset();
}

std::optional<std::uint8_t> PageFace::takeKey() {
  takeInput();
  if (control_.breakPending() || keys_.empty()) return std::nullopt;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void PageFace::takeInput() {
  while (toolrate_take_break() != 0) control_.requestBreak();
  std::array<char, 256> buffer{};
  for (int taken; (taken = toolrate_take_input(buffer.data(), buffer.size())) > 0;) {
    // Each key of the page arrives whole, so an Esc with nothing after it is the Esc key.
    for (const DecodedKey& key : decoder_.feed({buffer.data(), static_cast<std::size_t>(taken)})) {
      if (key.isBreak) {
        control_.requestBreak();
      } else if (!key.pasteModeOn) {
        keys_.push_back(key.code);
      }
    }
    for (const DecodedKey& key : decoder_.timeOut()) keys_.push_back(key.code);
  }
}

void PageFace::awaitInput() {
  // A break taken in with the keys is the run's to act on now.
  if (control_.breakPending() || !keys_.empty()) return;
  toolrate_await_input();
}

void PageFace::awaitRest(std::chrono::milliseconds most) {
  toolrate_await_rest(static_cast<int>(most.count()));
}

}  // namespace toolrate
