#include "editor/line_editor.h"

#include <string>

namespace toolrate {
namespace {

// Cursor left, a blank over the character, cursor left again: code 29 also steps back from
// the first column to the end of the row above, so a reply that wrapped is erased across
// the line end.
constexpr std::string_view kEraseOne = "\x1d \x1d";

// The next key, with the break test before every poll.
std::uint8_t nextKey(RunKeys& keys) {
  for (;;) {
    keys.testBreak();
    if (const auto key = keys.waitKey()) return *key;
  }
}

void eraseLast(TextScreen& screen, ReplyLine& reply) {
  if (reply.empty()) return;
  reply.removeLast();
  screen.putChars(kEraseOne);
}

void eraseAll(TextScreen& screen, ReplyLine& reply) {
  if (reply.empty()) return;
  std::string erasure;
  for (; !reply.empty(); reply.removeLast()) erasure += kEraseOne;
  screen.putChars(erasure);
}

// Every other code, 0 and control codes included, is stored and echoed; a full reply takes
// no more, silently.
void appendKey(TextScreen& screen, ReplyLine& reply, std::uint8_t key) {
  if (reply.full()) return;
  reply.append(key);
  const char echo = static_cast<char>(key);
  screen.putChars(std::string_view(&echo, 1));
}

}  // namespace

void readReplyLine(TextScreen& screen, RunKeys& keys, ReplyLine& reply) {
  reply.clear();
  screen.setCursorVisible(true);
  for (std::uint8_t key = nextKey(keys); key != kEnterKey; key = nextKey(keys)) {
    if (key == kBackspaceKey) {
      eraseLast(screen, reply);
    } else if (key == kEscapeKey) {
      eraseAll(screen, reply);
    } else {
      appendKey(screen, reply, key);
    }
  }
  screen.setCursorVisible(false);
  reply.rewind();
}

}  // namespace toolrate
