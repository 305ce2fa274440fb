/*
 * Feeds console key events to ConsoleKeyDecoder and compares the bytes it returns: none, one, or
 * one for each repeat. Characters come out in code page 437, and a key or character without a code
 * there gives a single 0. The decoder keeps state between calls, as a character beyond U+FFFF
 * arrives in two events.
 */
#include "windows/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolrate {
namespace {

using Keys = std::vector<std::uint8_t>;

TEST(ConsoleKeysTest, KeyEventsGiveTheKeysOfAPc) {
  struct Case {
    const char* what;
    // In order: pressed or released, repeat count, virtual key code, UTF-16 unit, control key
    // state.
    ConsoleKeyEvent event;
    Keys keys;
  };
  const Case cases[] = {
      {"a letter", {true, 1, 'A', u'a', 0}, {'a'}},
      {"Enter", {true, 1, 0x0d, u'\r', 0}, {13}},
      {"Ctrl+M", {true, 1, 'M', u'\r', kLeftCtrlPressed}, {13}},
      {"Backspace", {true, 1, 0x08, u'\b', 0}, {8}},
      {"the left arrow", {true, 1, 0x25, 0, 0}, {8}},
      {"Esc", {true, 1, 0x1b, 0x1b, 0}, {27}},
      {"Ctrl+C, an ordinary character", {true, 1, 'C', 3, kLeftCtrlPressed}, {3}},
      {"Ctrl+\\", {true, 1, 0xdc, 28, kRightCtrlPressed}, {28}},
      {"the up arrow", {true, 1, 0x26, 0, 0}, {0}},
      {"F1", {true, 1, 0x70, 0, 0}, {0}},
      {"Delete", {true, 1, 0x2e, 0, 0}, {0}},
      {"Alt+X", {true, 1, 'X', u'x', kLeftAltPressed}, {0}},
      {"AltGr+Q, the at sign", {true, 1, 'Q', u'@', kRightAltPressed | kLeftCtrlPressed}, {'@'}},
      {"a letter outside ASCII", {true, 1, 0xde, u'\u00c4', 0}, {0x8e}},
      {"a box-drawing character", {true, 1, 0, u'\u2500', 0}, {0xc4}},
      {"a character code page 437 lacks", {true, 1, 0, u'\u20ac', 0}, {0}},
      {"a key held down", {true, 3, 'A', u'a', 0}, {'a', 'a', 'a'}},
      {"a release", {false, 1, 'A', u'a', 0}, {}},
      {"Shift", {true, 1, 0x10, 0, 0}, {}},
      {"Caps Lock", {true, 1, 0x14, 0, 0}, {}},
      {"a number-pad digit while Alt is held", {true, 1, 0x61, 0, kLeftAltPressed}, {}},
      {"the character of Alt and its code", {false, 1, 0x12, u'\u00e9', 0}, {0x82}},
  };
  for (const Case& c : cases) {
    // A fresh decoder for each case, so that no half character is carried into the next.
    ConsoleKeyDecoder decoder;
    EXPECT_EQ(decoder.feed(c.event), c.keys) << c.what;
  }
}

TEST(ConsoleKeysTest, ACharacterBeyondUFFFFIsOneKeyOfCodeZero) {
  ConsoleKeyDecoder decoder;
  // The first half yields nothing and is remembered; the second completes U+1F527 and yields the
  // 0. That uses up the first half, so the repeated second half finds no partner.
  EXPECT_EQ(decoder.feed({true, 1, 0, u'\xd83d', 0}), Keys{});
  EXPECT_EQ(decoder.feed({true, 1, 0, u'\xdd27', 0}), Keys{0});
  EXPECT_EQ(decoder.feed({true, 1, 0, u'\xdd27', 0}), Keys{});  // a second half alone
}

}  // namespace
}  // namespace toolrate
