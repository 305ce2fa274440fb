// The terminal's bytes to PC key codes: ordinary bytes, editing keys, escape sequences, the
// lone Esc after its wait, UTF-8 characters and the break key.
#include "keys/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolrate {
namespace {

// Stand for the break key and the bracketed paste reports in the expected keys.
constexpr int kBreak = -1;
// Negative, so that they cannot be taken for the key codes expected below, which start at 0.
constexpr int kPasteOn = -2;
constexpr int kPasteOff = -3;

std::vector<int> codesOf(const std::vector<DecodedKey>& keys) {
  std::vector<int> codes;
  for (const DecodedKey& key : keys) {
    // Asked first, because a paste report is no key: its isBreak and code are not looked at.
    if (key.pasteModeOn) {
      codes.push_back(*key.pasteModeOn ? kPasteOn : kPasteOff);
    } else {
      codes.push_back(key.isBreak ? kBreak : key.code);
    }
  }
  return codes;
}

struct Case {
  const char* name;
  // A std::string and not a C string, so that the case for code 0 can hold a zero byte.
  std::string bytes;
  std::vector<int> keys;  // after the bytes and, if still pending, the wait running out
};

// Feeds the bytes in one read and then lets the wait run out, on a new decoder, so that no case
// sees what another left behind. Keys held back until the time-out are placed after those that
// feed() gave at once.
std::vector<int> decodeWithTimeOut(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<int> keys = codesOf(decoder.feed(bytes));
  for (int key : codesOf(decoder.timeOut())) keys.push_back(key);
  EXPECT_FALSE(decoder.pending());
  return keys;
}

TEST(KeyDecoderTest, DecodesEachKind) {
  // Code 0 is also expected for keys and characters that have no code of their own here; the
  // others get their code page 437 value, such as 130 for e acute. Some literals are split because
  // a hex escape takes in every hex digit that follows: "\x1cb" would be one escape, not the break
  // key and a b.
  const Case cases[] = {
      {"letters and digits", "aZ5", {'a', 'Z', '5'}},
      {"Enter is CR", "\r", {13}},
      {"Ctrl+J stays a line feed", "\n", {10}},
      {"DEL is Backspace", "\x7f", {8}},
      {"BS is Backspace", "\x08", {8}},
      {"Ctrl+C is an ordinary 3", "\x03", {3}},
      {"Ctrl+@ is code 0", std::string(1, '\0'), {0}},
      {"Ctrl+\\ is the break key",
       "a\x1c"
       "b",
       {'a', kBreak, 'b'}},
      {"lone Esc after the wait", "\x1b", {27}},
      {"two Escs", "\x1b\x1b", {27, 27}},
      {"Left arrow", "\x1b[D", {8}},
      {"Left arrow in keypad mode", "\x1bOD", {8}},
      {"Right, Up and Down arrows", "\x1b[C\x1b[A\x1b[B", {0, 0, 0}},
      {"Ctrl+Left is no Left arrow", "\x1b[1;5D", {0}},
      {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {0, 0, 0, 0}},
      {"Insert, Delete, Page Up, Page Down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 0, 0, 0}},
      {"F1 and F12", "\x1bOP\x1b[24~", {0, 0}},
      {"F1 on the Linux console", "\x1b[[A", {0}},
      {"Alt+letter", "\x1bx", {0}},
      {"Alt+Ctrl+\\ is no break", "\x1b\x1c", {0}},
      {"Alt+[ after the wait", "\x1b[", {0}},
      {"sequence cut short by Enter", "\x1b[1\r", {0, 13}},
      {"e acute", "\xc3\xa9", {130}},
      {"box drawing", "\xe2\x95\x94", {201}},
      {"heart glyph is 3", "\xe2\x99\xa5", {3}},
      {"house glyph is 127", "\xe2\x8c\x82", {127}},
      {"no such glyph", "\xe2\x82\xac", {0}},
      {"four-byte character", "\xf0\x9f\x98\x80", {0}},
      {"Alt+e acute", "\x1b\xc3\xa9", {0}},
      {"stray continuation byte",
       "\x80"
       "a",
       {0, 'a'}},
      {"overlong encoding", "\xe0\x80\x80", {0}},
      {"encoded surrogate", "\xed\xa0\x80", {0}},
      {"character cut short",
       "\xc3"
       "a",
       {0, 'a'}},
      {"character never finished", "\xe2\x95", {0}},
      {"bracketed paste reported set", "a\x1b[?2004;1$yb", {'a', kPasteOn, 'b'}},
      {"bracketed paste reported permanently set", "\x1b[?2004;3$y", {kPasteOn}},
      {"bracketed paste reported reset", "\x1b[?2004;2$y", {kPasteOff}},
      {"another mode's report is a key of code 0", "\x1b[?1049;1$y", {0}},
      {"a long sequence is no report", "\x1b[?2004;1;2$y", {0}},
  };
  // EXPECT rather than ASSERT, so that one failing case does not hide those after it.
  for (const Case& c : cases) {
    EXPECT_EQ(decodeWithTimeOut(c.bytes), c.keys) << c.name;
  }
}

// Nothing comes out until the final D, so the decoder has to keep its state between calls of
// feed(). A time-out with nothing pending adds no key.
TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b").empty());
  EXPECT_TRUE(decoder.pending());
  EXPECT_TRUE(decoder.feed("[").empty());
  EXPECT_EQ(codesOf(decoder.feed("D")), std::vector<int>{8});
  EXPECT_FALSE(decoder.pending());
  EXPECT_TRUE(decoder.timeOut().empty());
}

TEST(KeyDecoderTest, EscWaitsOnlyUntilTheWaitRunsOut) {
  KeyDecoder decoder;
  // The letters come out at once; only the Esc is held, since it may begin a sequence.
  EXPECT_EQ(codesOf(decoder.feed("ab\x1b")), (std::vector<int>{'a', 'b'}));
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(codesOf(decoder.timeOut()), std::vector<int>{27});
  // What follows the wait is a key of its own, not the end of a sequence.
  EXPECT_EQ(codesOf(decoder.feed("[D")), (std::vector<int>{'[', 'D'}));
}

// Without the reset, the D would complete the Left arrow sequence and give 8.
TEST(KeyDecoderTest, ResetDropsAHalfReadSequence) {
  KeyDecoder decoder;
  decoder.feed("\x1b[");
  decoder.reset();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(codesOf(decoder.feed("D")), std::vector<int>{'D'});
}

}  // namespace
}  // namespace toolrate
