// The face of a person typing while the transcript goes elsewhere, on a pseudo-terminal:
// keys decoded as on the full screen, the row being typed drawn on the terminal and taken off
// again or left standing as the row ends, and the terminal's modes put back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frontend/run_keys.h"
#include "runtime/run_ending.h"
#include "screen/text_screen.h"
#include "support/pipe.h"
#include "support/temp_dir.h"
#include "terminal/typist_face.h"

namespace toolrate {
namespace {

using testing::Pipe;
using testing::PseudoTerminal;

// The run that each test's face records its breaks in.
class TypistFaceTest : public ::testing::Test {
 protected:
  std::optional<std::uint8_t> waitKey(Face& face) { return RunKeys(face, face, control).waitKey(); }

  SignalArrivals signals;
  RunControl control{signals};
};

TEST_F(TypistFaceTest, KeysAreDecodedAsOnTheFullScreen) {
  PseudoTerminal tty;
  Pipe transcript;
  std::unique_ptr<Face> face = openTypistFace(tty.terminal, transcript.writeEnd, control);
  tty.type("a\x03\xc3\x84\x7f\r\n");
  std::vector<int> keys;
  keys.reserve(6);
  for (int i = 0; i < 6; ++i) keys.push_back(waitKey(*face).value_or(-1));
  EXPECT_EQ(keys, (std::vector<int>{'a', 3, 0x8e, 8, 13, 10}))
      << "Ctrl+C a character, UTF-8 its code page code, DEL Backspace, CR Enter";

  tty.type("\x1c");
  EXPECT_EQ(waitKey(*face), std::nullopt);
  EXPECT_TRUE(control.takeBreak()) << "Ctrl+\\ is the break key";
}

TEST_F(TypistFaceTest, TerminalModesArePutBack) {
  PseudoTerminal tty;
  Pipe transcript;
  termios before{};
  tcgetattr(tty.terminal, &before);
  std::unique_ptr<Face> face = openTypistFace(tty.terminal, transcript.writeEnd, control);
  termios during{};
  tcgetattr(tty.terminal, &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u) << "no echo, no lines, no signal keys";
  face->putBack();
  termios after{};
  tcgetattr(tty.terminal, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// The question shows when a key is awaited and the reply grows as it is typed. At the line
// end the row goes to the transcript; on the terminal it is taken off again where the
// transcript's reader shows it there, and left standing where the transcript is a file.
TEST_F(TypistFaceTest, RowBeingTypedOnTheTerminal) {
  testing::TempDir dir;
  const std::string file = dir.file("transcript");
  const int fileFd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  Pipe pipe;
  const struct Case {
    const char* name;
    int transcriptFd;
    std::string rowEnd;  // on the terminal, whose output processing makes LF a CR LF
  } cases[] = {
      {"a pipe", pipe.writeEnd, "\r    \r"},
      {"a file", fileFd, "\rQ? a\u00e9\r\r\n"},
  };
  for (const Case& c : cases) {
    PseudoTerminal tty;
    std::unique_ptr<Face> face = openTypistFace(tty.terminal, c.transcriptFd, control);
    TextScreen screen(*face);
    screen.setTextMode();
    screen.putChars("Q? ");
    EXPECT_EQ(tty.shown(), "") << c.name << ": nothing drawn until a key is awaited";
    tty.type("a");
    EXPECT_EQ(waitKey(*face), 'a');
    EXPECT_EQ(tty.shown(), "\rQ? ") << c.name;
    screen.putChars("a");
    tty.type("\xc3\xa9");
    EXPECT_EQ(waitKey(*face), 0x82);
    EXPECT_EQ(tty.shown(), "\rQ? a") << c.name;
    screen.putChars("\x82");
    screen.endLine();
    EXPECT_EQ(tty.shown(), c.rowEnd) << c.name;
  }
  close(fileFd);
  EXPECT_EQ(pipe.drain(), "Q? a\u00e9\n");
  EXPECT_EQ(testing::readFile(file), "Q? a\u00e9\n");
}

}  // namespace
}  // namespace toolrate
