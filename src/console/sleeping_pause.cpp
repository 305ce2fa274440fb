#include "console/sleeping_pause.h"
// PLACEHOLDER: the counted pause is being built.
namespace toolrate {
namespace {
class NoPause : public Pauser {
 public:
  void countedPause(std::uint32_t) override {}
};
}  // namespace
std::unique_ptr<Pauser> makeSleepingPauser() { return std::make_unique<NoPause>(); }
}  // namespace toolrate
