// The front end for a real terminal: the raw keyboard read and decoded here, the screen
// model mirrored by curses on the alternate screen from setTextMode to restoreScreen, and the
// terminal's modes put back however the run ends.
#include <unistd.h>

#include "console/curses_display.h"
#include "console/front_end.h"
#include "console/terminal_keys.h"
#include "console/terminal_modes.h"

namespace toolrate {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;

class TerminalFrontEnd : public FrontEnd {
 public:
  explicit TerminalFrontEnd(RunControl& control) : FrontEnd(control), keys_(kInputFd, control) {
    modes_.enterRaw();
  }
  ~TerminalFrontEnd() override { restoreTerminal(); }

  void enterTextMode(const TextScreen&) override {
    if (display_.open()) modes_.setCrashLeaveBytes(display_.leaveBytes());
  }

  void present(const TextScreen& screen) override {
    screen_ = &screen;
    display_.show(screen);
    control().checkTermination();
  }

  void leaveTextMode(const TextScreen&) override { restoreTerminal(); }

  void restoreTerminal() override {
    screen_ = nullptr;
    display_.close();
    modes_.setCrashLeaveBytes({});
    modes_.restore();
  }

  // The silent stand-in for a tone rings the terminal itself.
  int bellFd() const override { return kOutputFd; }

  std::optional<std::uint8_t> takeKey() override { return keys_.take(); }
  bool inputEnded() const override { return keys_.ended(); }
  void awaitInput() override {
    if (!keys_.await()) repaintIfResized();
  }

  void pump() override { keys_.pump(); }
  void discardPending() override { keys_.discard(); }

 private:
  void repaintIfResized() {
    if (display_.followSize() && screen_) display_.show(*screen_);
  }

  TerminalModes modes_{kInputFd, kOutputFd};
  TerminalKeys keys_;
  CursesDisplay display_;
  const TextScreen* screen_ = nullptr;  // the model last shown, for a repaint on resize
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalFrontEnd(RunControl& control) {
  if (!isatty(kInputFd) || !isatty(kOutputFd)) return nullptr;
  if (!CursesDisplay::terminalUsable(kOutputFd)) return nullptr;
  return std::make_unique<TerminalFrontEnd>(control);
}

}  // namespace toolrate
