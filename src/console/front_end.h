// The faces of the program: a real terminal (ncursesw, raw keys); when standard input is not
// a terminal, a plain transcript and the bytes of standard input; and, for a person typing
// while standard output goes elsewhere, raw keys with that transcript. Each one mirrors the
// screen model and supplies its keys.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/key_source.h"
#include "console/text_screen.h"
#include "console/tone_queue.h"

namespace toolrate {

class FrontEnd : public ScreenHooks, public KeySource {
 public:
  explicit FrontEnd(RunControl& control) : KeySource(control) {}
  // Puts the terminal back as it was found; safe to call twice.
  virtual void restoreTerminal() = 0;
  // Rings the terminal's bell, the silent stand-in for a tone. Called on the tone player's
  // thread: the front end keeps the bell out of its own output, never inside a sequence.
  virtual void ringBell() = 0;
  // A line for standard error once the terminal is restored (such as the terminal
  // description used in place of TERM's), or nothing.
  virtual std::string closingNotice() const { return {}; }
  // A pause's wait: `most` at the longest, taking no key, acting on what a signal asked for
  // meanwhile (SIGTERM and SIGHUP end the run at once).
  void rest(std::chrono::milliseconds most);
  // Sends the terminal what the model changed since it was last brought up to date: done
  // before every wait, so that what a person sees while the run waits is the model.
  virtual void bringUpToDate() {}

  void connect(ToneQueue& tones) { tones_ = &tones; }
  // The key wait of every front end: a terminating signal or a break cuts it short, then a
  // key already taken in, then the end of input, else wait for more.
  std::optional<std::uint8_t> waitKey() final;
  void bell() override {
    bringUpToDate();  // the beep follows what was written before it
    if (tones_) tones_->playBeep();
  }
  void breakTest() override { testBreak(*this); }

 protected:
  // Draws again what a signal changed while the program rested (a resize, a continue).
  virtual void repaintAfterSignals() {}
  virtual std::optional<std::uint8_t> takeKey() = 0;  // the next key taken in, if any
  virtual bool inputEnded() const = 0;
  virtual void awaitInput() = 0;  // until input arrives or a signal wakes the wait

 private:
  ToneQueue* tones_ = nullptr;
};

// The run's tones, each of whose calls may wait (for room in the queue, for the last tone to
// end) with the terminal brought up to date first: a run-time error's line is on the
// terminal while its tones sound.
class TonesAfterUpdate final : public ToneQueue {
 public:
  TonesAfterUpdate(ToneQueue& tones, FrontEnd& frontEnd) : tones_(tones), frontEnd_(frontEnd) {}
  void playTone(std::int16_t frequency, Extended duration) override {
    frontEnd_.bringUpToDate();
    tones_.playTone(frequency, duration);
  }
  void playBeep() override {
    frontEnd_.bringUpToDate();
    tones_.playBeep();
  }
  void waitForTones() override {
    frontEnd_.bringUpToDate();
    tones_.waitForTones();
  }

 private:
  ToneQueue& tones_;
  FrontEnd& frontEnd_;
};

// Nothing when standard input or standard output is not a terminal, or when no terminal
// description drives it (front_end_choice.h picks among the three).
std::unique_ptr<FrontEnd> openTerminalFrontEnd(RunControl& control);
std::unique_ptr<FrontEnd> openPlainFrontEnd(int inputFd, int outputFd, RunControl& control);
// A person types at the terminal `keyboardFd` while the transcript goes elsewhere, or the
// terminal cannot address its cursor: raw keys, the plain transcript on `transcriptFd`, and
// the row being typed shown on the keyboard's terminal. `switchesPaste`: the terminal takes
// escape sequences (its TERM is not dumb), so bracketed paste is switched off meanwhile.
std::unique_ptr<FrontEnd> openTypistFrontEnd(int keyboardFd, int transcriptFd, RunControl& control,
                                             bool switchesPaste = false);

}  // namespace toolrate
