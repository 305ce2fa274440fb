// The face of a real terminal: the raw keyboard read and decoded here, the screen model
// mirrored by curses on the alternate screen from the face's opening to restoreScreen, and
// the terminal's modes put back however the run ends. A resize or a continue after a stop draws
// the whole view again from the model, at a question, in a pause or while the program writes.
// The terminal is brought up to date with the model before every wait, and during output
// that does not wait once a frame.
#include "terminal/terminal_face.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "posix/input_wait.h"
#include "screen/update_pacing.h"
#include "terminal/curses_display.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_modes.h"

namespace toolrate {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;

// The pacing's clock. A frame is a sixtieth of a second, so the coarse monotonic clock (a
// tick of a few milliseconds) serves, at a third of the cost of a read of the fine one,
// which a report on the screen makes at every row.
UpdatePacing::Clock::time_point pacingNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return UpdatePacing::Clock::time_point(std::chrono::seconds(now.tv_sec) +
                                         std::chrono::nanoseconds(now.tv_nsec));
}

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

class TerminalFace final : public Face {
 public:
  TerminalFace(std::string term, std::string description, RunControl& control)
      : term_(std::move(term)),
        description_(std::move(description)),
        control_(control),
        keys_(kInputFd, control) {
    modes_.enterRaw();
    keys_.takeCookedAhead(modes_.cookedAhead());
  }
  ~TerminalFace() override { putBack(); }

  // Enters the alternate screen; false when curses cannot drive the terminal after all.
  bool open() {
    std::lock_guard output(output_);
    if (!display_.open(description_, colorsWanted())) return false;
    modes_.setCrashLeaveBytes(display_.leaveBytes());
    return true;
  }

  // The model is sent when the run waits, or when a change has waited a frame during output
  // that does not wait; a full redraw and update for every operation would cost a report on
  // the screen twenty times what its bytes do.
  // A signal that ends the run is looked for when the clock is, after the first change the
  // terminal lacks and every few after it: a report on the screen changes the model faster
  // than either look.
  void present(const TextScreen& screen) override {
    screen_ = &screen;
    bool looked = false;
    const bool due = pacing_.changed([&looked] {
      looked = true;
      return pacingNow();
    });
    if (due) bringUpToDate();
    if (looked) control_.checkTermination();
  }

  void working(const TextScreen&) override {
    if (pacing_.due(pacingNow)) bringUpToDate();
  }

  void bringUpToDate() override {
    std::lock_guard output(output_);
    if (!pacing_.behind() || !screen_) return;
    followSignals();
    showModel();
  }

  void followArrivals() override {
    std::lock_guard output(output_);
    if (followSignals() && screen_) showModel();
  }

  void leaveTextMode(const TextScreen&) override { putBack(); }

  bool putBack() override {
    std::lock_guard output(output_);
    // The model's last state is shown before the terminal is let go, however the run ends.
    if (screen_ && pacing_.behind()) showModel();
    screen_ = nullptr;
    keys_.stop();  // what is typed from here on is the shell's
    keys_.pump();  // the terminal's answer on bracketed paste, if it came
    display_.close(keys_.bracketedPasteFound().value_or(false));
    modes_.setCrashLeaveBytes({});
    return modes_.restore();
  }

  std::string closingNotice() const override {
    std::string notice = modes_.restoreFailure();
    if (description_ != term_) {
      if (!notice.empty()) notice += '\n';
      notice +=
          "toolrate: no terminfo entry for TERM=" + printable(term_) + "; drawn as " + description_;
    }
    return notice;
  }

  // Between two of curses' updates, which are on the terminal by the time they return. A
  // lost bell is no reason to end the run; only an interrupted write is tried again.
  void ringBell() override {
    std::lock_guard output(output_);
    writeByte(kOutputFd, '\a');
  }

  std::optional<std::uint8_t> takeKey() override { return keys_.take(); }
  bool inputEnded() const override { return keys_.ended(); }
  void awaitInput() override { keys_.await(); }
  void awaitRest(std::chrono::milliseconds most) override { restFor(most); }
  void pump() override { keys_.pump(); }
  void discardPending() override { keys_.discard(); }

 private:
  // Takes in what a resize or a continue changed; true when the view must be drawn again.
  bool followSignals() {
    bool changed = false;
    if (control_.takeContinue()) {
      display_.resume();
      changed = true;
    }
    if (control_.takeResize()) {
      display_.followSize();
      changed = true;
    }
    return changed;
  }

  void showModel() {
    display_.show(*screen_);
    pacing_.upToDate();
  }

  std::string term_;
  std::string description_;  // what curses drives the terminal as
  RunControl& control_;
  TerminalModes modes_{kInputFd, kOutputFd};
  TerminalKeys keys_;
  CursesDisplay display_;
  std::mutex output_;                   // held while anything is written to the terminal
  const TextScreen* screen_ = nullptr;  // the model presented, for an update or a repaint
  UpdatePacing pacing_;                 // whether the terminal lags the model, and since when
};

}  // namespace

std::unique_ptr<Face> openTerminalFace(RunControl& control, std::string& failedDescription) {
  if (!isatty(kInputFd) || !isatty(kOutputFd)) return nullptr;
  const char* term = std::getenv("TERM");
  std::optional<std::string> description = CursesDisplay::descriptionFor(term, kOutputFd);
  if (!description) return nullptr;
  auto face = std::make_unique<TerminalFace>(term, *description, control);
  if (face->open()) return face;
  failedDescription = *description;
  return nullptr;  // its modes are put back as it goes
}

}  // namespace toolrate
