#include "dialogue/screen_target.h"

namespace toolrate {
namespace {

// Written at the cursor in the current colours with the fit test of the screen's writeText
// but without its break test: nothing on the report channel ends the run for a break.
class ScreenTarget : public ReportTarget {
 public:
  explicit ScreenTarget(TextScreen& screen) : screen_(screen) {}
  void write(std::string_view item) override { screen_.writeFitted(item); }
  void endLine() override { screen_.endLine(); }
  void writeLine(std::initializer_list<std::string_view> items) override {
    screen_.writeFittedLine(items);
  }
  // The cursor's column from 0; a pending wrap puts the next character in the first column.
  std::uint16_t column() const override {
    return screen_.pendingWrap() ? 0 : static_cast<std::uint16_t>(screen_.cursorColumn() - 1);
  }
  void close(bool) override {}

 private:
  TextScreen& screen_;
};

}  // namespace

std::unique_ptr<ReportTarget> openScreenTarget(TextScreen& screen) {
  return std::make_unique<ScreenTarget>(screen);
}

ReportDevices withScreenTarget(ReportDevices devices, TextScreen& screen) {
  devices.openScreen = [&screen] { return openScreenTarget(screen); };
  return devices;
}

}  // namespace toolrate
