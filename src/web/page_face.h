// The page's face: the screen model drawn in the page's terminal grid, and the keys typed into
// it, read with the terminal's key decoder. Its waits return to the browser.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "frontend/face.h"
#include "keys/key_decoder.h"
#include "runtime/run_control.h"

namespace toolrate {

class PageFace final : public Face {
 public:
  // A break typed or asked for by the page goes to `control`.
  explicit PageFace(RunControl& control);

  // The display.
  void enterTextMode(const TextScreen& screen) override { present(screen); }
  void present(const TextScreen& screen) override;
  void working(const TextScreen& screen) override;
  void leaveTextMode(const TextScreen& screen) override;
  void bringUpToDate() override;
  void ringBell() override;
  bool putBack() override { return true; }

  // The keyboard.
  std::optional<std::uint8_t> takeKey() override;
  bool inputEnded() const override { return false; }
  void awaitInput() override;
  void awaitRest(std::chrono::milliseconds most) override;
  void pump() override { takeInput(); }
  void discardPending() override;

 private:
  // Takes what the page has for the run: the break asked for, the keys typed.
  void takeInput();

  RunControl& control_;
  const TextScreen* screen_ = nullptr;
  bool behind_ = false;  // the grid lacks changes of the model
  bool blank_ = false;   // the run is over: the grid shows the screen found at start
  double lastBreather_ = 0;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
};

}  // namespace toolrate
