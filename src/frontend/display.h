// What a run shows: the screen model mirrored on a terminal, in a transcript, in a console or
// in a page. One Display a run; the screen model calls its hooks, the run's waits bring it up
// to date, and the end of the run puts it back and asks it for its closing lines.
#pragma once

#include <string>

#include "screen/text_screen.h"

namespace toolrate {

class Display : public ScreenHooks {
 public:
  // Sends what the model changed since the display was last brought up to date. The run calls
  // it before every wait (a key, a rest, a tone's wait, the end), so that what a person sees
  // while the run waits is the model.
  virtual void bringUpToDate() {}
  // Draws again what the run's control says has changed meanwhile (a resize, a continue
  // after a stop); called after every wait that something woke.
  virtual void followArrivals() {}
  // The silent stand-in for a tone, where no sound device answers. Called on the tone
  // player's thread: the display keeps it out of its own output, never inside a sequence.
  virtual void ringBell() {}
  // Puts the screen back as it was found (modes, size, colours, cursor); safe to call twice.
  // False when some of it could not be put back: closingNotice says what.
  virtual bool putBack() = 0;
  // What to say on standard error once the screen is put back (the terminal description used
  // in place of TERM's, what could not be put back): lines joined by line ends, or nothing.
  virtual std::string closingNotice() const { return {}; }
  // The system's words for why the transcript was given up, empty when it was not.
  virtual std::string transcriptError() const { return {}; }
};

}  // namespace toolrate
