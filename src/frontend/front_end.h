// What the run sees of its face: the screen model's mirror and the keys. The faces themselves
// are adapters: a real terminal and a typist's (terminal/), a plain transcript and the bytes
// of standard input (posix/); each supplies its keys and its waits.
#pragma once

#include <chrono>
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

  // The key wait of every front end: a terminating signal or a break cuts it short, then a
  // key already taken in, then the end of input, else wait for more.
  std::optional<std::uint8_t> waitKey() final;
  // The beep itself is the tones' (FrontEndWithTones); what was written before it shows first.
  void bell() override { bringUpToDate(); }
  void breakTest() override { testBreak(*this); }

 protected:
  // Draws again what a signal changed while the program rested (a resize, a continue).
  virtual void repaintAfterSignals() {}
  virtual std::optional<std::uint8_t> takeKey() = 0;  // the next key taken in, if any
  virtual bool inputEnded() const = 0;
  virtual void awaitInput() = 0;  // until input arrives or a signal wakes the wait
  // Until `most` has passed or a signal wakes the wait (control().wakeFd()), taking no input.
  virtual void awaitRest(std::chrono::milliseconds most) = 0;
};

// The front end and the run's tones as the screen model and the dialogue see them: the
// screen's hooks go to the front end, the bell character to the tones as a beep, and each call
// of the tones, which may wait (for room in the queue, for the last tone to end), brings the
// terminal up to date first: a run-time error's line is on the terminal while its tones sound.
// Made once both are, so neither needs the other to be built: the tones ring the front end's
// bell where no sound device answers.
class FrontEndWithTones final : public ScreenHooks, public ToneQueue {
 public:
  FrontEndWithTones(FrontEnd& frontEnd, ToneQueue& tones) : frontEnd_(frontEnd), tones_(tones) {}

  void enterTextMode(const TextScreen& screen) override { frontEnd_.enterTextMode(screen); }
  void present(const TextScreen& screen) override { frontEnd_.present(screen); }
  void lineEnded(const TextScreen& screen, int row) override { frontEnd_.lineEnded(screen, row); }
  void rowLeft(const TextScreen& screen, int row) override { frontEnd_.rowLeft(screen, row); }
  void working(const TextScreen& screen) override { frontEnd_.working(screen); }
  void leaveTextMode(const TextScreen& screen) override { frontEnd_.leaveTextMode(screen); }
  void bell() override { playBeep(); }
  void breakTest() override { frontEnd_.breakTest(); }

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
  FrontEnd& frontEnd_;
  ToneQueue& tones_;
};

}  // namespace toolrate
