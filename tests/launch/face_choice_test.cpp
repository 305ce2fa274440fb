// Which face each way of starting the program gets.
#include "launch/face_choice.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

// Input that is no terminal gives Plain whatever the output and TERM are; after that, output that
// is no terminal or a TERM that is empty or dumb gives Typist, and only the rest gets Terminal.
TEST(FaceChoice, EachWayOfStarting) {
  using enum FaceKind;
  const struct Case {
    const char* name;
    bool inputIsTerminal;
    bool outputIsTerminal;
    // An unset TERM stands here as an empty string, not as null.
    const char* term;
    FaceKind kind;
  } cases[] = {
      {"at a terminal", true, true, "xterm-256color", Terminal},
      {"a terminal this machine does not know", true, true, "xterm-kitty", Terminal},
      {"standard output a pipe", true, false, "xterm-256color", Typist},
      {"a dumb terminal", true, true, "dumb", Typist},
      {"TERM not set", true, true, "", Typist},
      {"standard input a pipe", false, true, "xterm-256color", Plain},
      {"both pipes", false, false, "xterm-256color", Plain},
      {"standard input a pipe, TERM dumb", false, true, "dumb", Plain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseFace(c.inputIsTerminal, c.outputIsTerminal, c.term), c.kind) << c.name;
  }
}

}  // namespace
}  // namespace toolrate
