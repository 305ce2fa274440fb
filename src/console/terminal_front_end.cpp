// The front end for a real terminal: the raw keyboard read and decoded here, the screen
// model mirrored by curses on the alternate screen from setTextMode to restoreScreen, and the
// terminal's modes put back however the run ends.
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "console/curses_display.h"
#include "console/front_end.h"
#include "console/terminal_keys.h"
#include "console/terminal_modes.h"
#include "runtime/run_ending.h"
#include "runtime/signals.h"

namespace toolrate {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd() { modes_.enterRaw(); }
  ~TerminalFrontEnd() override { restoreTerminal(); }

  void enterTextMode(const TextScreen&) override {
    std::lock_guard output(output_);
    if (display_.open()) modes_.setCrashLeaveBytes(display_.leaveBytes());
  }

  void present(const TextScreen& screen) override {
    screen_ = &screen;
    {
      std::lock_guard output(output_);
      display_.show(screen);
    }
    checkTerminationSignal();
  }

  void leaveTextMode(const TextScreen&) override { restoreTerminal(); }

  void restoreTerminal() override {
    std::lock_guard output(output_);
    screen_ = nullptr;
    display_.close();
    modes_.setCrashLeaveBytes({});
    modes_.restore();
  }

  // Between two of curses' updates, which are on the terminal by the time they return. A
  // lost bell is no reason to end the run; only an interrupted write is tried again.
  void ringBell() override {
    std::lock_guard output(output_);
    const char bell = '\a';
    while (::write(kOutputFd, &bell, 1) < 0 && errno == EINTR) {
    }
  }

  std::optional<std::uint8_t> takeKey() override { return keys_.take(); }
  bool inputEnded() const override { return keys_.ended(); }
  void awaitInput() override {
    if (!keys_.await()) repaintIfResized();
  }

  void pump() override { keys_.pump(); }
  void discardPending() override { keys_.discard(); }

 private:
  void repaintIfResized() {
    std::lock_guard output(output_);
    if (display_.followSize() && screen_) display_.show(*screen_);
  }

  TerminalModes modes_{kInputFd, kOutputFd};
  TerminalKeys keys_{kInputFd};
  CursesDisplay display_;
  std::mutex output_;                   // held while anything is written to the terminal
  const TextScreen* screen_ = nullptr;  // the model last shown, for a repaint on resize
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalFrontEnd() {
  if (!isatty(kInputFd) || !isatty(kOutputFd)) return nullptr;
  if (!CursesDisplay::terminalUsable(kOutputFd)) return nullptr;
  return std::make_unique<TerminalFrontEnd>();
}

}  // namespace toolrate
