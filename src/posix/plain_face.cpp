// The face of runs without a terminal: keys are the bytes of standard input, the screen is a
// plain UTF-8 transcript on standard output, one line per screen row as the cursor leaves
// it. Nothing is taken over, so there is nothing to put back.
#include "posix/plain_face.h"

#include <deque>
#include <string>

#include "keys/pipe_key_decoder.h"
#include "posix/input_wait.h"
#include "posix/plain_transcript.h"
#include "screen/transcript_rows.h"

namespace toolrate {
namespace {

class PlainFace : public Face {
 public:
  PlainFace(int inputFd, int outputFd, RunControl& control)
      : inputFd_(inputFd), control_(control), transcript_(outputFd, control) {}

  bool putBack() override { return true; }
  std::string transcriptError() const override { return transcript_.lostError(); }
  // No ringBell: a bell byte would spoil the transcript.

  void present(const TextScreen& screen) override {
    transcript_.follow(screen);
    control_.checkTermination();
  }
  // Before every wait: a question waiting for its reply is out, flushed.
  void bringUpToDate() override { transcript_.showWaitingQuestion(); }
  void lineEnded(const TextScreen& screen, int row) override { leave(screen, row, true); }
  void rowLeft(const TextScreen& screen, int row) override { leave(screen, row, false); }
  // The row that the run stopped in, such as an error report, has no line end of its own.
  void leaveTextMode(const TextScreen& screen) override {
    leave(screen, screen.cursorRow(), false);
    for (const std::string& codes : rows_.finish()) transcript_.write(codes);
  }

  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool inputEnded() const override { return inputEnded_; }
  void awaitInput() override {
    if (waitForInput(inputFd_, -1) == InputWait::Ready) readInput();
  }
  void awaitRest(std::chrono::milliseconds most) override { restFor(most); }

  void discardPending() override { keys_.clear(); }

 private:
  void leave(const TextScreen& screen, int row, bool byLineEnd) {
    const std::string codes = transcriptCodes(screen, row);
    const TranscriptRows::Leaving how = TranscriptRows::leavingOf(screen, byLineEnd);
    for (const std::string& done : rows_.leave(row, codes, how)) transcript_.write(done);
  }

  void readInput() {
    char bytes[4096];
    const ssize_t count = readAvailable(inputFd_, bytes, sizeof bytes);
    if (count < 0) return;
    if (count == 0) {
      inputEnded_ = true;
      accept(decoder_.finish());
      return;
    }
    accept(decoder_.feed({bytes, static_cast<std::size_t>(count)}));
  }

  void accept(const std::vector<std::uint8_t>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }

  int inputFd_;
  RunControl& control_;
  PlainTranscript transcript_;
  TranscriptRows rows_;
  PipeKeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
  bool inputEnded_ = false;
};

}  // namespace

std::unique_ptr<Face> openPlainFace(int inputFd, int outputFd, RunControl& control) {
  return std::make_unique<PlainFace>(inputFd, outputFd, control);
}

}  // namespace toolrate
