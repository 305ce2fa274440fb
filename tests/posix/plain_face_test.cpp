// The plain face fed through pipes: the bytes of its input as keys, the end of input, a break
// or a terminating signal while it waits, and the transcript that the screen's rows make.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "frontend/run_keys.h"
#include "posix/plain_face.h"
#include "posix/signals.h"
#include "runtime/run_ending.h"
#include "screen/text_screen.h"
#include "support/pipe.h"
#include "support/terminating_signal.h"

namespace toolrate {
namespace {

using testing::Pipe;

// Drives a plain face from both ends through pipes: bytes sent to the input come back as keys from
// waitKey, and what a TextScreen puts on the face is drained from the output as text. The table
// cases replace the fixture's face with a new one that has its own output pipe, so each transcript
// starts empty. Input ends once the write end is closed and the bytes before that are used up,
// which waitKey reports by throwing a RunEnding.
class PlainFaceTest : public ::testing::Test {
 protected:
  // RunKeys lives for one call only, so keys read ahead have to be kept by the face. An empty
  // result means that the wait was woken without a key, as by a break signal.
  std::optional<std::uint8_t> waitKey() { return RunKeys(*face, *face, control).waitKey(); }
  // Every key up to the end of input.
  std::vector<int> keysUntilEnd() {
    std::vector<int> keys;
    try {
      // Left only by the exception, so the write end must be closed first or the last wait blocks
      // for ever.
      for (;;) {
        if (auto key = waitKey()) keys.push_back(*key);
      }
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.kind, RunEnding::Kind::EndOfInput);
    }
    return keys;
  }

  // The process's: the signal case installs the handlers in a child.
  RunControl control{processSignalArrivals()};
  Pipe input;
  Pipe output;
  // Last, because its initialiser uses the three members above; it is also destroyed first, while
  // the pipes still exist.
  std::unique_ptr<Face> face = openPlainFace(input.readEnd, output.writeEnd, control);
};

TEST_F(PlainFaceTest, InputBytesAreKeysAndEachLineEndIsOneEnter) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {"line feed", "ab\n", {'a', 'b', 13}},
      {"carriage return", "ab\r", {'a', 'b', 13}},
      {"CR LF", "ab\r\ncd\r\n", {'a', 'b', 13, 'c', 'd', 13}},
      {"LF CR is two line ends", "\n\r", {13, 13}},
      {"empty lines", "\n\n", {13, 13}},
      {"last line without its end", "0\n1", {'0', 13, '1'}},
      {"other bytes as they are", "\x1b\x7f\x08\x1c\x03\xe9", {27, 127, 8, 28, 3, 0xe9}},
      {"UTF-8 as code page codes", "ST\xc3\x84HL\xe2\x82\xac\n", {'S', 'T', 0x8e, 'H', 'L', 0, 13}},
      {"bytes that are not UTF-8 as they are", "\x8e\xc3\n\xe2\x95", {0x8e, 0xc3, 13, 0xe2, 0x95}},
  };
  for (const auto& c : cases) {
    Pipe in;
    Pipe out;
    face = openPlainFace(in.readEnd, out.writeEnd, control);
    in.send(c.bytes);
    in.closeWriteEnd();
    EXPECT_EQ(keysUntilEnd(), c.keys) << c.name;
  }
}

TEST_F(PlainFaceTest, CrLfSplitAcrossReadsIsStillOneEnter) {
  input.send("a\r");
  EXPECT_EQ(waitKey(), 'a');
  // The CR is an Enter at once: the pipe is still open and empty, so waiting for a possible LF
  // would hang here.
  EXPECT_EQ(waitKey(), 13);
  input.send("\nb");
  input.closeWriteEnd();
  EXPECT_EQ(keysUntilEnd(), std::vector<int>{'b'});
}

TEST_F(PlainFaceTest, DiscardDropsTheKeysReadAhead) {
  input.send("abc");
  EXPECT_EQ(waitKey(), 'a');
  // The b and c were sent along with the a; d is sent only after the discard and so survives it.
  face->discardPending();
  input.send("d");
  input.closeWriteEnd();
  EXPECT_EQ(keysUntilEnd(), std::vector<int>{'d'});
}

// In a child process, so that the handlers stay out of this one.
TEST_F(PlainFaceTest, BreakSignalWakesTheWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        installSignalHandlers();
        std::thread sender([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          kill(getpid(), SIGINT);
        });
        const bool woken = !waitKey() && control.breakPending();
        sender.join();
        std::_Exit(woken ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Sent while the wait blocks, in a child process with the handlers.
TEST_F(PlainFaceTest, TerminatingSignalEndsTheWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sent : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          installSignalHandlers();
          static int sentSignal;
          sentSignal = sent;
          std::thread sender([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(getpid(), sentSignal);
          });
          const std::optional<int> ended = testing::terminatingSignalOf([&] { waitKey(); });
          sender.join();
          std::_Exit(ended == sent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << sent;
  }
}

TEST_F(PlainFaceTest, TranscriptHasEachRowAsItEnds) {
  TextScreen screen(*face);
  screen.setTextMode();
  screen.writeText("Type [1] for Help   ");
  screen.endLine();
  screen.endLine();
  EXPECT_EQ(output.drain(), "Type [1] for Help\n\n") << "trailing blanks trimmed";

  screen.putChars("Reply? ");
  EXPECT_EQ(output.drain(), "") << "an unfinished row waits for its end";
  // The length is given because the string would otherwise stop before its zero byte. That code
  // becomes a blank, trimmed at the end of the row like a typed one.
  screen.putChars(std::string("\x01\x82\x03\0", 4));
  screen.endLine();
  EXPECT_EQ(output.drain(), "Reply? \u263A\u00E9\u2665\n") << "glyphs in UTF-8, code 0 blank";

  screen.putChars(std::string(85, 'x'));
  screen.endLine();
  EXPECT_EQ(output.drain(), std::string(80, 'x') + "\n" + std::string(5, 'x') + "\n");
}

TEST_F(PlainFaceTest, TranscriptHasEachRowTheCursorLeaves) {
  // In "up, then written on" the CR writes a, moving up writes b and keeps the column, and x lands
  // behind the a, so that row goes out again as ax. A blank row that the cursor merely leaves adds
  // nothing, but one ended by CR adds an empty line: after the a, three moves down and a CR give
  // just one.
  const struct Case {
    const char* name;
    std::string bytes;
    std::string transcript;
  } cases[] = {
      {"right from column 80", std::string(79, 'y') + "\x1cZ\r", std::string(79, 'y') + "\nZ\n"},
      {"up, and the row above ended again", "a\rb\x1e\x1e\r", "a\nb\na\n"},
      {"up, then written on", "a\rb\x1ex\r", "a\nb\nax\n"},
      {"down over blank rows", "a\x1f\x1f\x1f\r", "a\n\n"},
      {"left from a blank row", "a\rb\r\x1d\r", "a\nb\nb\n"},
      {"home", "a\rb\x0b\r", "a\nb\na\n"},
      {"form feed", "a\rb\x0c\r", "a\nb\n\n"},
  };
  for (const Case& c : cases) {
    Pipe out;
    face = openPlainFace(input.readEnd, out.writeEnd, control);
    TextScreen screen(*face);
    screen.setTextMode();
    screen.putChars(c.bytes);
    EXPECT_EQ(out.drain(), c.transcript) << c.name;
  }
}

// A question waiting for its reply is out before the wait, and the reply's row completes it:
// the transcript reads the same as when the row was written whole.
TEST_F(PlainFaceTest, AQuestionIsOutBeforeItsReplyIsAwaited) {
  // The blank after the question mark is held back until the reply decides: 12 adds " 12", an
  // empty reply only the line end. Moving left twice from column 8 puts X on the question mark,
  // which is already out, so that row is closed and written again as a new one.
  const struct Case {
    const char* name;
    std::string typedAhead;  // echoed before the wait
    std::string reply;       // echoed after it
    std::string beforeWait;
    std::string transcript;
  } cases[] = {
      {"a reply", "", "12\r", "Reply?", "Reply? 12\n"},
      {"an empty reply", "", "\r", "Reply?", "Reply?\n"},
      {"typed ahead in part: the question only", "1", "2\r", "Reply?", "Reply? 12\n"},
      {"a reply that wraps", "", std::string(80, 'w') + "\r", "Reply?",
       "Reply? " + std::string(73, 'w') + "\n" + std::string(7, 'w') + "\n"},
      {"a reply that writes over the question", "", "\x1d\x1dX\r", "Reply?", "Reply?\nReplyX\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe out;
    face = openPlainFace(input.readEnd, out.writeEnd, control);
    TextScreen screen(*face);
    screen.setTextMode();
    screen.writeText("Hello");
    screen.endLine();
    screen.putChars("Reply? ");
    screen.setCursorVisible(true);
    screen.putChars(c.typedAhead);
    face->bringUpToDate();
    // The second call must add nothing, as the question is already out.
    face->bringUpToDate();
    EXPECT_EQ(out.drain(), "Hello\n" + c.beforeWait);
    screen.putChars(c.reply);
    screen.setCursorVisible(false);
    EXPECT_EQ(out.drain(), c.transcript.substr(c.beforeWait.size()));
  }
}

TEST_F(PlainFaceTest, RestoreWritesTheUnfinishedRow) {
  TextScreen screen(*face);
  screen.setTextMode();
  screen.setColors(7, 1);
  // The CR ends the still empty first row, hence the empty line at the start of the transcript.
  screen.putChars("\rError 11  at pgm-ctr: 20 ");
  screen.restoreScreen();
  face->putBack();
  const std::string transcript = output.drain();
  EXPECT_EQ(transcript, "\nError 11  at pgm-ctr: 20\n");
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
}

TEST_F(PlainFaceTest, RestoreAfterAFinishedRowAddsNothing) {
  TextScreen screen(*face);
  screen.setTextMode();
  screen.writeText("Done");
  screen.endLine();
  // The cursor stands on a blank row here; endLine would write it as an empty line, restoreScreen
  // does not.
  screen.restoreScreen();
  EXPECT_EQ(output.drain(), "Done\n");
}

}  // namespace
}  // namespace toolrate
