#include "screen/text_screen.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;

// The bytes that putByte acts on rather than writes.
constexpr bool isControlCode(std::uint8_t byte) {
  switch (byte) {
    case kBell:
    case kTab:
    case kLineFeed:
    case kHome:
    case kFormFeed:
    case kCarriageReturn:
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown:
      return true;
    default:
      return false;
  }
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// Whether a byte of `word` is below 0x20. Text seldom holds one, so that it is copied eight
// bytes at a time.
constexpr bool hasLowByte(std::uint64_t word) {
  return ((word - 0x20 * kEveryByte) & ~word & 0x80 * kEveryByte) != 0;
}

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBackgroundBits = 0x70;

}  // namespace

TextScreen::TextScreen(ScreenHooks& hooks, ScreenCalls calls)
    : hooks_(hooks), calls_(std::move(calls)) {
  for (Row& row : rows_) row.blank(attribute_);
}

void TextScreen::setTextMode() {
  // A run always starts from a mode other than this one, so the display is switched and
  // blanked, light grey on black.
  attribute_ = 0x07;
  clearCells();
  hooks_.enterTextMode(*this);
  hooks_.present(*this);
}

void TextScreen::setColors(std::int16_t foreground, std::int16_t background) {
  const auto fg = static_cast<std::uint16_t>(foreground);
  if (fg > 31) raiseRunError(RunError::InvalidArgument);
  attribute_ = static_cast<std::uint8_t>((attribute_ & kBackgroundBits) | (fg % 16) |
                                         (fg >= 16 ? kBlinkBit : 0));
  const auto bg = static_cast<std::uint16_t>(background);
  if (bg > 15) raiseRunError(RunError::InvalidArgument);
  attribute_ = static_cast<std::uint8_t>((attribute_ & ~kBackgroundBits) | ((bg % 8) << 4));
}

void TextScreen::clearScreen() {
  clearCells();
  hooks_.present(*this);
}

void TextScreen::writeText(std::string_view text) {
  if (calls_.breakTest) calls_.breakTest();
  writeFitted(text);
}

void TextScreen::writeFitted(std::string_view text) {
  const int column = pendingWrap_ ? 1 : column_;
  const auto length = static_cast<int>(text.size());
  // A text that does not fit the rest of the row starts a fresh one, unless no row could
  // hold it anyway.
  if (column + length - 1 > kColumns && length <= kColumns) putByte(kCarriageReturn);
  putChars(text);
}

void TextScreen::endLine() {
  putByte(kCarriageReturn);
  hooks_.present(*this);
}

void TextScreen::putChars(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t plain = putPlainRun(bytes.substr(i));
    if (plain == 0) {
      putByte(static_cast<std::uint8_t>(bytes[i++]));
    } else {
      i += plain;
    }
  }
  hooks_.present(*this);
}

void TextScreen::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  hooks_.present(*this);
}

void TextScreen::restoreScreen() {
  cursorVisible_ = true;
  hooks_.leaveTextMode(*this);
}

ScreenCell TextScreen::cell(int row, int column) const {
  assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  const Row& cells = rowAt(row);
  return ScreenCell{cells.chars[column - 1], cells.attrs[column - 1]};
}

std::string TextScreen::rowText(int row) const {
  assert(row >= 1 && row <= kRows);
  const Row& cells = rowAt(row);
  return {cells.chars.begin(), cells.chars.end()};
}

void TextScreen::clearCells() {
  hooks_.rowLeft(*this, row_);
  for (Row& row : rows_) row.blank(attribute_);
  windowTop_ = 0;
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
}

void TextScreen::putByte(std::uint8_t byte) {
  // A full bottom row stands until something follows it; whatever follows scrolls first.
  if (pendingWrap_) {
    pendingWrap_ = false;
    wrap();
  }
  switch (byte) {
    case kBell:
      if (calls_.bell) calls_.bell();
      break;
    case kTab:
      for (int n = 8 - (column_ - 1) % 8; n > 0; --n) putCharacter(' ');
      break;
    case kLineFeed:
    case kCarriageReturn:
      lineFeed();
      break;
    case kHome:
      moveCursor(1, 1);
      break;
    case kFormFeed:
      clearCells();
      break;
    case kCursorRight:
      if (column_ < kColumns) {
        moveCursor(row_, column_ + 1);
      } else if (row_ < kWindowRows) {
        moveCursor(row_ + 1, 1);
      }
      break;
    case kCursorLeft:
      if (column_ > 1) {
        moveCursor(row_, column_ - 1);
      } else if (row_ > 1) {
        moveCursor(row_ - 1, kColumns);
      }
      break;
    case kCursorUp:
      if (row_ > 1) moveCursor(row_ - 1, column_);
      break;
    case kCursorDown:
      if (row_ < kWindowRows) moveCursor(row_ + 1, column_);
      break;
    default:
      putCharacter(byte);
  }
}

void TextScreen::putCharacter(std::uint8_t byte) {
  Row& cells = rowAt(row_);
  cells.chars[column_ - 1] = byte;
  cells.attrs[column_ - 1] = attribute_;
  if (column_ < kColumns) {
    ++column_;
  } else if (row_ == kWindowRows) {
    pendingWrap_ = true;
  } else {
    wrap();
  }
}

void TextScreen::wrap() {
  wrapping_ = true;
  lineFeed();
  wrapping_ = false;
}

void TextScreen::moveCursor(int row, int column) {
  if (row != row_) hooks_.rowLeft(*this, row_);
  row_ = row;
  column_ = column;
}

void TextScreen::lineFeed() {
  hooks_.lineEnded(*this, row_);
  column_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
    return;
  }
  scrollWindow();
  row_ = kWindowRows;
}

// The window's rows are a ring: its top row, blanked, becomes its bottom row.
void TextScreen::scrollWindow() {
  rows_[windowTop_].blank(attribute_);
  windowTop_ = windowTop_ + 1 < kWindowRows ? windowTop_ + 1 : 0;
}

void TextScreen::Row::blank(std::uint8_t attribute) {
  chars.fill(' ');
  attrs.fill(attribute);
}

TextScreen::Row& TextScreen::rowAt(int row) {
  if (row > kWindowRows) return rows_[row - 1];
  const int at = windowTop_ + row - 1;
  return rows_[at < kWindowRows ? at : at - kWindowRows];
}

const TextScreen::Row& TextScreen::rowAt(int row) const {
  return const_cast<TextScreen&>(*this).rowAt(row);
}

// Plain characters are the bytes that putByte only writes: no control code among them.
std::size_t TextScreen::putPlainRun(std::string_view bytes) {
  if (pendingWrap_) return 0;
  // The last column is left to putCharacter, which wraps after it.
  const std::size_t most = std::min(bytes.size(), static_cast<std::size_t>(kColumns - column_));
  Row& cells = rowAt(row_);
  std::uint8_t* const chars = cells.chars.data() + (column_ - 1);
  std::uint8_t* const attrs = cells.attrs.data() + (column_ - 1);
  const std::uint8_t attribute = attribute_;
  // The eight bytes at `at`, written when none is below 0x20, where every control code is.
  const auto putWord = [&, attributes = attribute * kEveryByte](std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    if (hasLowByte(word)) return false;
    std::memcpy(chars + at, &word, 8);
    std::memcpy(attrs + at, &attributes, 8);
    return true;
  };
  std::size_t count = 0;
  while (count + 8 <= most && putWord(count)) count += 8;
  // Fewer than eight left of a longer run: the word that ends with it, over bytes written.
  if (count < most && count + 8 > most && most >= 8 && putWord(most - 8)) count = most;
  for (; count < most; ++count) {
    const auto byte = static_cast<std::uint8_t>(bytes[count]);
    if (isControlCode(byte)) break;
    chars[count] = byte;
    attrs[count] = attribute;
  }
  column_ += static_cast<int>(count);
  return count;
}

}  // namespace toolrate
