/*
 * Passes each tone's start to the given callback and drops everything else, since a bell has no
 * pitch or length to set.
 */
#include "posix/bell_tone_device.h"

#include <utility>

namespace toolrate {
namespace {

class BellToneDevice : public ToneDevice {
 public:
  explicit BellToneDevice(std::function<void()> ringBell) : ringBell_(std::move(ringBell)) {}

  void beginTone(std::uint16_t, std::uint32_t) override { ringBell_(); }
  // No second ring: one bell marks the whole tone.
  void extendTone(std::uint32_t) override {}
  void finish() override {}
  void silence() override {}

 private:
  std::function<void()> ringBell_;
};

}  // namespace

std::unique_ptr<ToneDevice> makeBellToneDevice(std::function<void()> ringBell) {
  return std::make_unique<BellToneDevice>(std::move(ringBell));
}

}  // namespace toolrate
