// The front end for runs without a terminal: keys are the bytes of standard input, the
// screen is a plain UTF-8 transcript on standard output, one line per screen row as the row
// ends. Nothing is taken over, so there is nothing to put back.
#include <deque>
#include <string>

#include "console/code_page.h"
#include "console/front_end.h"
#include "console/input_wait.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// A row as the transcript shows it: its glyphs without the blanks at its end.
std::string transcriptLine(const TextScreen& screen, int row) {
  std::string codes = screen.rowText(row);
  const auto last = codes.find_last_not_of(std::string_view(" \0", 2));
  codes.erase(last == std::string::npos ? 0 : last + 1);
  return utf8Of(codes);
}

class PlainFrontEnd : public FrontEnd {
 public:
  PlainFrontEnd(int inputFd, int outputFd, RunControl& control)
      : FrontEnd(control), inputFd_(inputFd), outputFd_(outputFd) {}

  void restoreTerminal() override {}
  int bellFd() const override { return -1; }  // a bell byte would spoil the transcript

  void present(const TextScreen&) override { control().checkTermination(); }
  void lineEnded(const TextScreen& screen, int row) override { printRow(screen, row); }
  // The row that the run stopped in, such as an error report, has no line end of its own.
  void leaveTextMode(const TextScreen& screen) override {
    if (!transcriptLine(screen, screen.cursorRow()).empty()) printRow(screen, screen.cursorRow());
  }

  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool inputEnded() const override { return inputEnded_; }
  void awaitInput() override {
    if (waitForInput(inputFd_, -1, control().wakeFd()) == InputWait::Ready) readInput();
  }

  void discardPending() override { keys_.clear(); }

 private:
  void readInput() {
    char bytes[4096];
    const ssize_t count = readAvailable(inputFd_, bytes, sizeof bytes);
    if (count == 0) inputEnded_ = true;
    for (ssize_t i = 0; i < count; ++i) takeByte(static_cast<std::uint8_t>(bytes[i]));
  }

  // LF, CR and CR LF each end a line: one Enter.
  void takeByte(std::uint8_t byte) {
    const bool lineFeedAfterReturn = byte == '\n' && afterReturn_;
    afterReturn_ = byte == '\r';
    if (lineFeedAfterReturn) return;
    keys_.push_back(byte == '\n' ? kEnterKey : byte);
  }

  void printRow(const TextScreen& screen, int row) {
    if (!outputOpen_) return;
    const std::string line = transcriptLine(screen, row) + "\n";
    // A transcript that takes no more is given up; the run itself goes on.
    outputOpen_ = writeAll(outputFd_, line.data(), line.size());
  }

  int inputFd_;
  int outputFd_;
  std::deque<std::uint8_t> keys_;
  bool afterReturn_ = false;
  bool inputEnded_ = false;
  bool outputOpen_ = true;
};

}  // namespace

std::unique_ptr<FrontEnd> openPlainFrontEnd(int inputFd, int outputFd, RunControl& control) {
  return std::make_unique<PlainFrontEnd>(inputFd, outputFd, control);
}

}  // namespace toolrate
