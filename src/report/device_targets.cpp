/*
 * Supplies two stateless report targets: one discards its output, the other raises a run error on
 * each write or line end.
 */
#include "report/device_targets.h"

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class NullTarget : public ReportTarget {
 public:
  void write(std::string_view) override {}
  void endLine() override {}
  // Nothing is counted, so the column stays 0 whatever was written.
  std::uint16_t column() const override { return 0; }
  void close(bool) override {}
};

class KeyboardTarget : public ReportTarget {
 public:
  // Raises even for an empty item, which the disk target lets pass.
  void write(std::string_view) override { raiseRunError(RunError::WriteToKeyboard); }
  void endLine() override { raiseRunError(RunError::WriteToKeyboard); }
  std::uint16_t column() const override { return 0; }
  void close(bool) override {}
};

}  // namespace

std::unique_ptr<ReportTarget> openNullTarget() {
  return std::make_unique<NullTarget>();
}

std::unique_ptr<ReportTarget> openKeyboardTarget() {
  return std::make_unique<KeyboardTarget>();
}

}  // namespace toolrate
