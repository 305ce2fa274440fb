#include "winapi/plain_face.h"

#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "charset/code_page.h"
#include "keys/pipe_key_decoder.h"
#include "screen/transcript_rows.h"
#include "windows/file_names.h"

namespace toolrate {
namespace {

// A row as the transcript shows it: without the blanks (or code 0s) at its end.
std::string transcriptCodes(const TextScreen& screen, int row) {
  std::string codes = screen.rowText(row);
  const auto last = codes.find_last_not_of(std::string_view(" \0", 2));
  codes.erase(last == std::string::npos ? 0 : last + 1);
  return codes;
}

// The system's words for an error code, in UTF-8 and without the line end they come with.
std::string systemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string words(reinterpret_cast<const char16_t*>(text), length);
  LocalFree(text);
  while (!words.empty() && (words.back() == u'\n' || words.back() == u'\r' || words.back() == u'.'))
    words.pop_back();
  return words.empty() ? "error " + std::to_string(error) : utf8Of(words);
}

// Standard input, read on a thread of its own, since a wait cannot wait on a pipe: the
// thread hands over what it read and sets an event that the run's waits wait on.
class InputReader {
 public:
  explicit InputReader(HANDLE input)
      : input_(input), arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    // It may never come back from a read that nothing answers; the process's end ends it.
    std::thread([this] { run(); }).detach();
  }
  HANDLE arrived() const { return arrived_; }
  // What was read since the last take, and whether the input has ended after it.
  std::string take(bool& ended) {
    const std::lock_guard lock(mutex_);
    ended = ended_;
    return std::exchange(bytes_, {});
  }

 private:
  void run() {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(input_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      const std::lock_guard lock(mutex_);
      bytes_.append(buffer, count);
      SetEvent(arrived_);
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
    SetEvent(arrived_);
  }

  HANDLE input_;
  HANDLE arrived_;
  std::mutex mutex_;
  std::string bytes_;
  bool ended_ = false;
};

class Plain final : public PlainFace {
 public:
  Plain(HANDLE input, HANDLE output, const WakeEvent& waker)
      : reader_(input), output_(output), waker_(waker) {}

  // Display
  void lineEnded(const TextScreen& screen, int row) override { leave(screen, row, true); }
  void rowLeft(const TextScreen& screen, int row) override { leave(screen, row, false); }
  // The row that the run stopped in, such as an error report, has no line end of its own.
  void leaveTextMode(const TextScreen& screen) override {
    leave(screen, screen.cursorRow(), false);
    for (const std::string& codes : rows_.finish()) write(codes);
  }
  bool putBack() override { return true; }  // nothing was taken over
  std::string transcriptError() const override { return lost_; }

  // Keyboard
  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool inputEnded() const override { return ended_ && keys_.empty(); }
  void awaitInput() override {
    if (waitForInputOrWake(reader_.arrived(), waker_)) takeInput();
  }
  void awaitRest(std::chrono::milliseconds most) override {
    waitForInputOrWake(nullptr, waker_, static_cast<DWORD>(most.count()));
  }
  void discardPending() override { keys_.clear(); }

 private:
  void leave(const TextScreen& screen, int row, bool byLineEnd) {
    const std::string codes = transcriptCodes(screen, row);
    const TranscriptRows::Leaving how = TranscriptRows::leavingOf(screen, byLineEnd);
    for (const std::string& done : rows_.leave(row, codes, how)) write(done);
  }

  // A transcript that takes no more is given up; the run itself goes on, for the report.
  void write(std::string_view codes) {
    if (!lost_.empty()) return;
    const std::string line = utf8Of(codes) + "\n";
    DWORD written = 0;
    if (!WriteFile(output_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size()) {
      lost_ = systemText(GetLastError());
    }
  }

  void takeInput() {
    if (ended_) return;
    const std::string bytes = reader_.take(ended_);
    for (std::uint8_t key : decoder_.feed(bytes)) keys_.push_back(key);
    if (ended_) {
      for (std::uint8_t key : decoder_.finish()) keys_.push_back(key);
    }
  }

  InputReader reader_;
  HANDLE output_;
  const WakeEvent& waker_;
  TranscriptRows rows_;
  PipeKeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
  bool ended_ = false;
  std::string lost_;
};

}  // namespace

std::unique_ptr<PlainFace> openPlainFace(const WakeEvent& waker) {
  return std::make_unique<Plain>(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                                 waker);
}

}  // namespace toolrate
