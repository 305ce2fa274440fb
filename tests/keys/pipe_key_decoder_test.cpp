// Standard input's bytes as keys: UTF-8 characters, bytes that are not UTF-8, line ends, and
// characters split between reads.
#include "keys/pipe_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolrate {
namespace {

// Each case hands its reads in order to one fresh decoder and then calls finish, and the keys from
// both are joined into one list. The decoder keeps state between reads: the start of a character
// gives no key until the next read completes it, and a line feed that opens a read is dropped if
// the read before closed with CR. What is still held when the input ends comes out of finish, so
// "a\xe2\x95" ends in the keys 0xe2 and 0x95.
std::vector<int> keysOf(const std::vector<std::string>& reads) {
  PipeKeyDecoder decoder;
  std::vector<int> keys;
  for (const std::string& bytes : reads) {
    for (std::uint8_t key : decoder.feed(bytes)) keys.push_back(key);
  }
  for (std::uint8_t key : decoder.finish()) keys.push_back(key);
  return keys;
}

TEST(PipeKeyDecoderTest, DecodesEachKind) {
  // C3 84 is one character and so one key, 0x8e; F4 90 80 80 is none, so each of its four bytes is
  // a key.
  const struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<int> keys;
  } cases[] = {
      {"ASCII and control bytes as they are", {"a\x1b\x7f\x08\x1c\x03"}, {'a', 27, 127, 8, 28, 3}},
      {"line ends", {"a\nb\rc\r\nd\n\r"}, {'a', 13, 'b', 13, 'c', 13, 'd', 13, 13}},
      {"CR LF split between reads", {"a\r", "\nb"}, {'a', 13, 'b'}},
      {"two-byte characters", {"ST\xc3\x84HL \xc3\xa9"}, {'S', 'T', 0x8e, 'H', 'L', ' ', 0x82}},
      {"three-byte characters", {"\xe2\x95\x94\xe2\x96\x91\xe2\x88\x9a"}, {0xc9, 0xb0, 0xfb}},
      {"a character the code page lacks is 0", {"\xe2\x82\xac|\xf0\x9f\x98\x80"}, {0, '|', 0}},
      {"a character split between reads", {"\xc3", "\x84", "\xe2\x95", "\x94"}, {0x8e, 0xc9}},
      {"code page 437 bytes keep their codes",
       {"\x82\x8e\x9a\xe9\xfd"},
       {0x82, 0x8e, 0x9a, 0xe9, 0xfd}},
      {"a lead before a non-continuation",
       {"\xc3"
        "A\xe2\x95"
        "B"},
       {0xc3, 'A', 0xe2, 0x95, 'B'}},
      {"a lead before a line end", {"\xc3\n"}, {0xc3, 13}},
      {"a lead before another lead", {"\xc3\xc3\x84"}, {0xc3, 0x8e}},
      {"a lead at the end of input", {"a\xe2\x95"}, {'a', 0xe2, 0x95}},
      {"overlong forms", {"\xc0\x80\xe0\x80\x80"}, {0xc0, 0x80, 0xe0, 0x80, 0x80}},
      {"a surrogate", {"\xed\xa0\x80"}, {0xed, 0xa0, 0x80}},
      {"beyond U+10FFFF", {"\xf4\x90\x80\x80"}, {0xf4, 0x90, 0x80, 0x80}},
      {"the glyph of 13 is Enter, as typed", {"\xe2\x99\xaa"}, {13}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.reads), c.keys) << c.name;
}

}  // namespace
}  // namespace toolrate
