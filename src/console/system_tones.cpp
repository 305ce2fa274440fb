#include "console/system_tones.h"
// PLACEHOLDER: the tone player is being built.
namespace toolrate {
namespace {
class Silent : public ToneQueue {
 public:
  void playTone(std::int16_t, long double) override {}
  void playBeep() override {}
  void waitForTones() override {}
};
}  // namespace
std::unique_ptr<ToneQueue> openSystemTones(int) { return std::make_unique<Silent>(); }
}  // namespace toolrate
