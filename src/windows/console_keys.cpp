#include "windows/console_keys.h"

#include <algorithm>
#include <array>
#include <optional>

#include "charset/code_page.h"
#include "keys/keyboard.h"

namespace toolrate {
namespace {

// Virtual-key codes, as winuser.h numbers them.
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkReturn = 0x0d;
constexpr std::uint16_t kVkEscape = 0x1b;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint16_t kVkNumpad0 = 0x60;
constexpr std::uint16_t kVkNumpad9 = 0x69;

// Keys that only modify others or lock a mode: they give no key of their own.
constexpr std::array<std::uint16_t, 12> kSilentKeys = {
    0x10, 0x11, kVkMenu,  // Shift, Ctrl, Alt
    0x14, 0x90, 0x91,     // Caps Lock, Num Lock, Scroll Lock
    0x5b, 0x5c, 0x5d,     // the Windows keys, Applications
    0xa0, 0xa2, 0xa4,     // left Shift, Ctrl, Alt: some consoles report them apart
};

bool silent(std::uint16_t virtualKey) {
  return std::find(kSilentKeys.begin(), kSilentKeys.end(), virtualKey) != kSilentKeys.end();
}

// Alt with a character makes no character on a terminal either (code 0), unless it is AltGr,
// which the console reports as right Alt with left Ctrl and which types the character.
bool altCombination(std::uint32_t modifiers) {
  const bool altGr = (modifiers & kRightAltPressed) && (modifiers & kLeftCtrlPressed);
  return (modifiers & (kLeftAltPressed | kRightAltPressed)) && !altGr;
}

}  // namespace

std::vector<std::uint8_t> ConsoleKeyDecoder::feed(const ConsoleKeyEvent& event) {
  std::optional<std::uint8_t> key;
  const char16_t c = event.character;
  if (!event.down) {
    // A character typed as Alt and digits on the number pad comes with Alt's release.
    if (event.virtualKey == kVkMenu && c != 0) key = codeOf(c);
  } else if (event.virtualKey == kVkReturn) {
    key = kEnterKey;
  } else if (event.virtualKey == kVkBack || event.virtualKey == kVkLeft) {
    key = kBackspaceKey;  // Ctrl+H too, which the console reports as Backspace
  } else if (event.virtualKey == kVkEscape) {
    key = kEscapeKey;
  } else if (c >= 0xd800 && c <= 0xdbff) {
    highSurrogate_ = c;  // the character's second half follows in an event of its own
  } else if (c >= 0xdc00 && c <= 0xdfff) {
    // Code page 437 has nothing beyond U+FFFF.
    if (highSurrogate_ != 0) key = std::uint8_t{0};
    highSurrogate_ = 0;
  } else if (altCombination(event.modifiers) && event.virtualKey >= kVkNumpad0 &&
             event.virtualKey <= kVkNumpad9) {
    // The digits of a character typed as Alt and its code: the character comes at the end.
  } else if (c != 0) {
    key = altCombination(event.modifiers) ? std::uint8_t{0} : codeOf(c);
  } else if (!silent(event.virtualKey)) {
    key = std::uint8_t{0};  // arrows, Home, End, Insert, Delete, Page Up/Down, F1-F12
  }
  if (!key) return {};
  std::vector<std::uint8_t> keys(std::max<std::uint16_t>(event.repeat, 1), *key);
  return keys;
}

}  // namespace toolrate
