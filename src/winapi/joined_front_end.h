// A Display and a Keyboard as the one FrontEnd that the run takes today.
#pragma once

#include <memory>

#include "frontend/display.h"
#include "frontend/front_end.h"
#include "keys/keyboard.h"

namespace toolrate {

class JoinedFrontEnd final : public FrontEnd {
 public:
  JoinedFrontEnd(Display& display, Keyboard& keyboard, RunControl& control)
      : FrontEnd(control), display_(display), keyboard_(keyboard) {}

  void enterTextMode(const TextScreen& screen) override { display_.enterTextMode(screen); }
  // A close of the console ends the run at the next thing it shows, as at the next wait.
  void present(const TextScreen& screen) override {
    display_.present(screen);
    control().checkTermination();
  }
  void lineEnded(const TextScreen& screen, int row) override { display_.lineEnded(screen, row); }
  void rowLeft(const TextScreen& screen, int row) override { display_.rowLeft(screen, row); }
  void working(const TextScreen& screen) override { display_.working(screen); }
  void leaveTextMode(const TextScreen& screen) override { display_.leaveTextMode(screen); }
  void restoreTerminal() override { display_.putBack(); }
  void ringBell() override { display_.ringBell(); }
  std::string closingNotice() const override { return display_.closingNotice(); }
  void bringUpToDate() override { display_.bringUpToDate(); }
  void pump() override { keyboard_.pump(); }
  void discardPending() override { keyboard_.discardPending(); }

 protected:
  void repaintAfterSignals() override { display_.followArrivals(); }
  std::optional<std::uint8_t> takeKey() override { return keyboard_.takeKey(); }
  bool inputEnded() const override { return keyboard_.inputEnded(); }
  void awaitInput() override { keyboard_.awaitInput(); }
  void awaitRest(std::chrono::milliseconds most) override { keyboard_.awaitRest(most); }

 private:
  Display& display_;
  Keyboard& keyboard_;
};

}  // namespace toolrate
