// The PC keys of the Windows console's key events: what ReadConsoleInputW reports for a key
// (its virtual-key code, its UTF-16 character and the modifier keys held) as the character
// codes the line editor takes, mapped as on a terminal. Pure: it is fed events and never
// reads. Ctrl+Break never arrives here: the console always turns it into a control event.
#pragma once

#include <cstdint>
#include <vector>

namespace toolrate {

// The fields of a KEY_EVENT_RECORD that decide the key.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t repeat = 1;      // wRepeatCount
  std::uint16_t virtualKey = 0;  // wVirtualKeyCode
  char16_t character = 0;        // uChar.UnicodeChar
  std::uint32_t modifiers = 0;   // dwControlKeyState
};

// dwControlKeyState's bits, as wincon.h numbers them.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;

class ConsoleKeyDecoder {
 public:
  // The PC codes of one key event, in order: none for a release or a key such as Shift; the
  // key's code as many times as the console counted it repeated.
  std::vector<std::uint8_t> feed(const ConsoleKeyEvent& event);

 private:
  char16_t highSurrogate_ = 0;  // the first half of a character beyond U+FFFF
};

}  // namespace toolrate
