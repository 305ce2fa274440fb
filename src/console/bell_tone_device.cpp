#include "console/bell_tone_device.h"

#include <unistd.h>

#include <cerrno>

namespace toolrate {
namespace {

class BellToneDevice : public ToneDevice {
 public:
  explicit BellToneDevice(int bellFd) : bellFd_(bellFd) {}

  void beginTone(std::uint16_t, std::uint32_t) override {
    if (bellFd_ < 0) return;
    const char bell = '\a';
    // A lost bell is no reason to end the run; only an interrupted write is tried again.
    while (::write(bellFd_, &bell, 1) < 0 && errno == EINTR) {
    }
  }
  void extendTone(std::uint32_t) override {}
  void finish() override {}
  void silence() override {}

 private:
  int bellFd_;
};

}  // namespace

std::unique_ptr<ToneDevice> makeBellToneDevice(int bellFd) {
  return std::make_unique<BellToneDevice>(bellFd);
}

}  // namespace toolrate
