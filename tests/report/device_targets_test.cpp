// The device targets: the report on the screen (fit test, no break test, the cursor's column
// for the zone jump), the null target that creates and writes nothing, and the keyboard that
// refuses every write.
#include "report/device_targets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devices/system_devices.h"
#include "dialogue/screen_target.h"
#include "report/recording_file_system.h"
#include "report/report_file.h"
#include "report/run_error.h"

namespace toolrate {
namespace {

using testing::RecordingFileSystem;
using testing::runErrorOf;

// Runs one report channel against the screen, the null name and the keyboard name, and checks what
// each leaves behind. The fixture joins the channel to a TextScreen and to an in-memory file
// system, so an empty `files.opened` shows that no disk file was asked for. The callback given to
// the screen bumps the counter below, which reveals whether a report write tested for a break.
// Results are read back from the screen's rows and cursor.
struct BreakTests {
  int count = 0;
};

class DeviceTargetsTest : public ::testing::Test {
 protected:
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the result is empty.
  std::string trimmedRow(int row) const {
    std::string text = screen.rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  ScreenHooks hooks;
  BreakTests breakTests;
  TextScreen screen{hooks, {{}, [this] { ++breakTests.count; }}};
  RecordingFileSystem files;
  SignalArrivals signals;
  RunControl control{signals};
  // Declared last, so it is destroyed first, while the screen, files and control it was built from
  // still exist.
  ReportFile report{control, withScreenTarget(systemReportDevicesWith(files), screen)};
};

TEST_F(DeviceTargetsTest, ScreenTargetWritesAtTheCursorWithoutABreakTest) {
  report.openReport("scrn:");
  report.writeText("         DIA.");
  report.writeText("      SPEED");
  report.writeText("     FEED");
  // The three headings take 13 + 11 + 9 = 33 columns, so the jump goes to 42. Its 9 spaces and the
  // 5 that open the next text make the 14 expected below.
  report.nextZone();
  report.writeText("     (SPD. = RPM      FD.= IPM)");
  report.endLine();
  report.writeNumber(300);
  report.closeReport();

  EXPECT_EQ(trimmedRow(1),
            "         DIA.      SPEED     FEED              (SPD. = RPM      FD.= IPM)");
  EXPECT_EQ(trimmedRow(2), " 300");
  EXPECT_EQ(screen.cursorRow(), 2);
  // " 300 " fills columns 1 to 5; trimmedRow hides its trailing space, but the cursor shows it.
  EXPECT_EQ(screen.cursorColumn(), 6);
  EXPECT_EQ(breakTests.count, 0);
  EXPECT_TRUE(files.opened.empty());
}

TEST_F(DeviceTargetsTest, ScreenTargetStartsAnItemThatDoesNotFitOnAFreshRow) {
  report.openReport("SCRN:");
  report.writeText(std::string(59, '.'));
  report.writeText(std::string(30, 'x'));  // from column 60: a fresh row first
  EXPECT_EQ(trimmedRow(1), std::string(59, '.'));
  EXPECT_EQ(trimmedRow(2), std::string(30, 'x'));
  report.nextZone();  // the cursor's column 30 counted from 0
  report.writeText("|");
  EXPECT_EQ(trimmedRow(2), std::string(30, 'x') + std::string(12, ' ') + "|");
}

TEST_F(DeviceTargetsTest, ScreenTargetCountsAPendingWrapAsColumnZero) {
  report.openReport("SCRN:");
  for (int row = 1; row <= 23; ++row) report.endLine();
  report.writeText(std::string(80, '='));  // fills row 24: the wrap waits
  ASSERT_TRUE(screen.pendingWrap());
  report.nextZone();
  report.writeText("|");
  EXPECT_EQ(trimmedRow(23), std::string(80, '='));
  // Counted as column 80, the jump would be 4 spaces, to 84. Counted as column 0 it is 14, and the
  // wrap has scrolled the full row up to 23.
  EXPECT_EQ(trimmedRow(24), std::string(14, ' ') + "|");
}

TEST_F(DeviceTargetsTest, NullTargetCreatesAndWritesNothing) {
  report.openReport("NULL:REPORT.TXT");
  report.writeText("text");
  report.writeNumber(80);
  report.nextZone();
  report.endLine();
  report.closeReport();
  EXPECT_TRUE(files.opened.empty());
  EXPECT_TRUE(files.writes.empty());
  EXPECT_EQ(screen.rowText(1), std::string(80, ' '));
}

TEST_F(DeviceTargetsTest, KeyboardTargetRefusesEveryWriteWithError54) {
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"writeText", [&] { report.writeText("    "); }},
      {"writeNumber", [&] { report.writeNumber(80); }},
      {"nextZone", [&] { report.nextZone(); }},
      {"endLine", [&] { report.endLine(); }},
  };
  report.openReport("kybd:");
  for (const auto& [name, write] : writes) EXPECT_EQ(runErrorOf(write), 54) << name;
  // A refused write leaves the channel open, which is why all four can be tried on a single open.
  EXPECT_TRUE(report.isOpen());
  report.closeReport();  // closing sends nothing and cannot fail
  EXPECT_TRUE(files.opened.empty());
}

}  // namespace
}  // namespace toolrate
