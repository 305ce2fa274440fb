// The front end for a real terminal: the raw keyboard read and decoded here, the screen
// model mirrored by curses on the alternate screen from setTextMode to restoreScreen, and the
// terminal's modes put back however the run ends. A resize or a continue after a stop draws
// the whole view again from the model, at a question, in a pause or while the program writes.
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "console/curses_display.h"
#include "console/front_end.h"
#include "console/input_wait.h"
#include "console/terminal_keys.h"
#include "console/terminal_modes.h"

namespace toolrate {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;

// The convention: NO_COLOR set and not empty asks for the terminal's own colours.
bool colorsWanted() {
  const char* noColor = std::getenv("NO_COLOR");
  return noColor == nullptr || *noColor == '\0';
}

// A terminal type as a line on standard error may show it: no control characters.
std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(std::string term, std::string description, RunControl& control)
      : FrontEnd(control),
        term_(std::move(term)),
        description_(std::move(description)),
        keys_(kInputFd, control) {
    modes_.enterRaw();
    keys_.takeCookedAhead(modes_.cookedAhead());
  }
  ~TerminalFrontEnd() override { restoreTerminal(); }

  void enterTextMode(const TextScreen&) override {
    std::lock_guard output(output_);
    if (display_.open(description_, colorsWanted())) {
      modes_.setCrashLeaveBytes(display_.leaveBytes());
    }
  }

  void present(const TextScreen& screen) override {
    screen_ = &screen;
    {
      std::lock_guard output(output_);
      followSignals();
      display_.show(screen);
    }
    control().checkTermination();
  }

  void leaveTextMode(const TextScreen&) override { restoreTerminal(); }

  void restoreTerminal() override {
    std::lock_guard output(output_);
    screen_ = nullptr;
    keys_.stop();  // what is typed from here on is the shell's
    keys_.pump();  // the terminal's answer on bracketed paste, if it came
    display_.close(keys_.bracketedPasteFound().value_or(false));
    modes_.setCrashLeaveBytes({});
    modes_.restore();
  }

  std::string closingNotice() const override {
    if (description_ == term_) return {};
    return "toolrate: no terminal description for TERM=" + printable(term_) +
           " on this machine; drawn as " + description_;
  }

  // Between two of curses' updates, which are on the terminal by the time they return. A
  // lost bell is no reason to end the run; only an interrupted write is tried again.
  void ringBell() override {
    std::lock_guard output(output_);
    writeByte(kOutputFd, '\a');
  }

  std::optional<std::uint8_t> takeKey() override { return keys_.take(); }
  bool inputEnded() const override { return keys_.ended(); }
  void awaitInput() override {
    if (!keys_.await()) repaintAfterSignals();
  }

  void pump() override { keys_.pump(); }
  void discardPending() override { keys_.discard(); }

 private:
  // Takes in what a resize or a continue changed; true when the view must be drawn again.
  bool followSignals() {
    bool changed = false;
    if (control().takeContinue()) {
      display_.resume();
      changed = true;
    }
    if (control().takeResize()) {
      display_.followSize();
      changed = true;
    }
    return changed;
  }

  void repaintAfterSignals() override {
    std::lock_guard output(output_);
    if (followSignals() && screen_) display_.show(*screen_);
  }

  std::string term_;
  std::string description_;  // what curses drives the terminal as
  TerminalModes modes_{kInputFd, kOutputFd};
  TerminalKeys keys_;
  CursesDisplay display_;
  std::mutex output_;                   // held while anything is written to the terminal
  const TextScreen* screen_ = nullptr;  // the model last shown, for a repaint
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalFrontEnd(RunControl& control) {
  if (!isatty(kInputFd) || !isatty(kOutputFd)) return nullptr;
  const char* term = std::getenv("TERM");
  std::optional<std::string> description = CursesDisplay::descriptionFor(term, kOutputFd);
  if (!description) return nullptr;
  return std::make_unique<TerminalFrontEnd>(term, std::move(*description), control);
}

}  // namespace toolrate
