#include "console/front_end.h"
#include "runtime/run_ending.h"
// PLACEHOLDER: the plain front end is being built.
namespace toolrate {
namespace {
class Plain : public FrontEnd {
 public:
  void restoreTerminal() override {}
  int bellFd() const override { return -1; }
  std::optional<std::uint8_t> waitKey() override { throw RunEnding::endOfInput(); }
  void discardPending() override {}
};
}  // namespace
std::unique_ptr<FrontEnd> openPlainFrontEnd(int, int) { return std::make_unique<Plain>(); }
}  // namespace toolrate
