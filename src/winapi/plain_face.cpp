#include "winapi/plain_face.h"

#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "keys/pipe_key_decoder.h"
#include "runtime/run_ending.h"
#include "screen/transcript_rows.h"
#include "screen/transcript_text.h"
#include "winapi/system_text.h"

namespace toolrate {
namespace {

// Standard input, read on a thread of its own, since a wait cannot wait on a pipe: the
// thread hands over what it read and sets an event that the run's waits wait on. What the
// two share outlives the face: the run may end while the thread still reads.
class InputReader {
 public:
  explicit InputReader(HANDLE input) : shared_(std::make_shared<Shared>()) {
    // It may never come back from a read that nothing answers; the process's end ends it. A
    // system thread, not a std::thread left detached: the C++ runtime's thread library may
    // give a detached thread's identity to another one while this one still runs.
    auto* handedOver = new Handover{input, shared_};
    const HANDLE thread = CreateThread(nullptr, 0, readOn, handedOver, 0, nullptr);
    if (thread == nullptr) {
      delete handedOver;
      raiseSystemError(RunError::OtherFailure, systemText(GetLastError()), "standard input");
    }
    CloseHandle(thread);
  }
  HANDLE arrived() const { return shared_->arrived; }
  // What was read since the last take, and whether the input has ended after it.
  std::string take(bool& ended) {
    const std::lock_guard lock(shared_->mutex);
    ended = shared_->ended;
    return std::exchange(shared_->bytes, {});
  }

 private:
  struct Shared {
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::mutex mutex;
    std::string bytes;
    bool ended = false;
  };

  struct Handover {
    HANDLE input;
    std::shared_ptr<Shared> shared;
  };

  static DWORD WINAPI readOn(void* handedOver) {
    const std::unique_ptr<Handover> handover(static_cast<Handover*>(handedOver));
    read(handover->input, *handover->shared);
    return 0;
  }

  static void read(HANDLE input, Shared& shared) {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      const std::lock_guard lock(shared.mutex);
      shared.bytes.append(buffer, count);
      SetEvent(shared.arrived);
    }
    const std::lock_guard lock(shared.mutex);
    shared.ended = true;
    SetEvent(shared.arrived);
  }

  std::shared_ptr<Shared> shared_;
};

class Plain final : public Face {
 public:
  Plain(HANDLE input, HANDLE output, const WakeEvent& waker)
      : reader_(input), output_(output), waker_(waker) {}

  // Display
  void present(const TextScreen& screen) override { text_.follow(screen); }
  // Before every wait: a question waiting for its reply is out.
  void bringUpToDate() override { send(text_.waitingQuestion()); }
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

  void write(std::string_view codes) { send(text_.finished(codes)); }

  // A transcript that takes no more is given up; the run itself goes on, for the report.
  void send(std::string_view bytes) {
    if (!lost_.empty() || bytes.empty()) return;
    while (!bytes.empty()) {
      DWORD written = 0;
      if (!WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        lost_ = systemText(GetLastError());
        return;
      }
      if (written == 0) {
        lost_ = "nothing written";
        return;
      }
      bytes.remove_prefix(written);  // a pipe may take part of it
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
  TranscriptText text_;
  std::string lost_;
};

}  // namespace

std::unique_ptr<Face> openPlainFace(const WakeEvent& waker) {
  return std::make_unique<Plain>(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                                 waker);
}

}  // namespace toolrate
