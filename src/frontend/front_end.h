// What the run sees of its face: the screen model's mirror and the keys. The faces themselves
// are adapters: a real terminal and a typist's (terminal/), a plain transcript and the bytes
// of standard input (posix/); each supplies its keys and its waits.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "keys/key_source.h"
#include "screen/text_screen.h"
#include "tones/tone_queue.h"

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
  // The errno for which the transcript on standard output was given up, 0 for none.
  virtual int transcriptError() const { return 0; }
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
  // Until `most` has passed or a signal wakes the wait (control().wakeFd()), taking no input.
  virtual void awaitRest(std::chrono::milliseconds most) = 0;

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

}  // namespace toolrate
