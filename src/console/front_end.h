// The two faces of the program: a real terminal (ncursesw, raw keys) or, when standard
// input or output is not a terminal, a plain transcript and the bytes of standard input.
// Either one mirrors the screen model and supplies its keys.
#pragma once

#include <memory>

#include "console/key_source.h"
#include "console/text_screen.h"
#include "console/tone_queue.h"

namespace toolrate {

class FrontEnd : public ScreenHooks, public KeySource {
 public:
  explicit FrontEnd(RunControl& control) : KeySource(control) {}
  // Puts the terminal back as it was found; safe to call twice.
  virtual void restoreTerminal() = 0;
  // Where the silent stand-in for a tone rings the terminal's bell; -1 for nowhere.
  virtual int bellFd() const = 0;

  void connect(ToneQueue& tones) { tones_ = &tones; }
  // The key wait of both front ends: a terminating signal or a break cuts it short, then a
  // key already taken in, then the end of input, else wait for more.
  std::optional<std::uint8_t> waitKey() final;
  void bell() override {
    if (tones_) tones_->playBeep();
  }
  void breakTest() override { testBreak(*this); }

 protected:
  virtual std::optional<std::uint8_t> takeKey() = 0;  // the next key taken in, if any
  virtual bool inputEnded() const = 0;
  virtual void awaitInput() = 0;  // until input arrives or a signal wakes the wait

 private:
  ToneQueue* tones_ = nullptr;
};

// Nothing when standard input or standard output is not a terminal.
std::unique_ptr<FrontEnd> openTerminalFrontEnd(RunControl& control);
std::unique_ptr<FrontEnd> openPlainFrontEnd(int inputFd, int outputFd, RunControl& control);

}  // namespace toolrate
