// The report's lines as the layout writes them: the header with the material text and the
// free-format FPM, the headings with their zone jump, and the 34-character rows.
#include "dialogue/report_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/system_devices.h"
#include "dialogue/screen_target.h"
#include "report/recording_file_system.h"

namespace toolrate {
namespace {

using testing::RecordingFileSystem;

// Drives the report writers against a recording file system and compares exact bytes. The
// constructor opens the report, so both helpers can write at once through the one shared
// ReportFile. header() returns everything recorded so far, while row() returns only what its own
// call added; a second header() in one test therefore needs the contents cleared first, and
// repeated row() calls do not. The recorded contents serve to check the layout, the list of writes
// to check how it was split up.
class ReportLayoutTest : public ::testing::Test {
 protected:
  ReportLayoutTest() { report.openReport("report.txt"); }

  std::string header(const std::string& material, Single fpm) {
    RunState state;
    state.materialOperation = material;
    state.surfaceSpeed = fpm;
    writeReportHeader(report, state);
    return files.contents;
  }
  std::string row(Single diameter, Single rpm, Single ipm) {
    const std::size_t before = files.contents.size();
    writeReportRow(report, TableRow{diameter, rpm, ipm});
    return files.contents.substr(before);
  }

  ScreenHooks hooks;
  TextScreen screen{hooks};
  RecordingFileSystem files;
  SignalArrivals signals;
  RunControl control{signals};
  // Declared last because its initializer uses control, files and screen, and members are built in
  // declaration order. It is also destroyed first, while they still exist.
  ReportFile report{control, withScreenTarget(systemReportDevicesWith(files), screen)};
};

// The fourteen blanks before the bracket come from two pieces: nine fill the line up to column 42
// and five open the explanation.
const std::string kHeaderLines2To4 =
    "\r\n"
    "         DIA.      SPEED     FEED              (SPD. = RPM      FD.= IPM)\r\n"
    "         _____     _____     _____\r\n";

// A number has a sign place in front and a blank behind, so 80 gives " 80 " and -80 gives "-80 ".
// 82.3f shows the stored float to 16 digits.
TEST_F(ReportLayoutTest, HeaderCarriesTheMaterialAndTheStoredFpm) {
  struct Case {
    const char* name;
    std::string material;
    Single fpm;
    std::string line1;
  } cases[] = {
      {"whole FPM", "4140 STEEL DRILL", 80,
       "    4140 STEEL DRILL                             FPM =  80 "},
      {"FPM as stored", "4140 STEEL DRILL", 82.3f,
       "    4140 STEEL DRILL                             FPM =  82.30000305175781 "},
      {"exponent form", "ALUMINIUM", 0.05f,
       "    ALUMINIUM                             FPM =  5.000000074505806E-002 "},
      {"negative FPM", "X", -80, "    X                             FPM = -80 "},
      {"empty material", "", 300, "                                 FPM =  300 "},
      {"bytes as typed", "\x81\x94 \"q\"\t", 80,
       "    \x81\x94 \"q\"\t                             FPM =  80 "},
  };
  for (const Case& c : cases) {
    files.contents.clear();
    EXPECT_EQ(header(c.material, c.fpm), c.line1 + "\r\n" + kHeaderLines2To4) << c.name;
  }
}

TEST_F(ReportLayoutTest, LongMaterialKeepsLineOneWhole) {
  const std::string material(200, 'M');
  const std::string bytes = header(material, 80);
  const std::string line1 = bytes.substr(0, bytes.find("\r\n"));
  EXPECT_EQ(line1, "    " + material + "                             FPM =  80 ");
  // 4 blanks + 200 letters + 29 blanks + 6 for "FPM = " + 4 for " 80 " = 243.
  EXPECT_EQ(line1.size(), 243u);
}

TEST_F(ReportLayoutTest, HeadingsJumpToColumn42) {
  const std::string bytes = header("STEEL", 80);
  const std::string line3 = bytes.substr(bytes.find("         DIA."));
  EXPECT_EQ(line3.find("(SPD."), 47u);  // the explanation's five spaces start at column 43
  // The explanation is 31 characters long and starts at offset 42: 42 + 31 = 73.
  EXPECT_EQ(line3.find("\r\n"), 73u);
  // Each heading piece and the zone's spaces went out on their own.
  const std::vector<std::string> pieces(files.writes.begin() + 6, files.writes.begin() + 11);
  EXPECT_EQ(pieces,
            (std::vector<std::string>{"         DIA.", "      SPEED", "     FEED",
                                      std::string(9, ' '), "     (SPD. = RPM      FD.= IPM)"}));
}

// The fields are 14, 10 and 10 characters wide. 0.0625 lies exactly between 0.062 and 0.063, and
// -3.25 between -3.2 and -3.3; both round away from zero.
TEST_F(ReportLayoutTest, RowsLayTheThreeMasksSideBySide) {
  struct Case {
    TableRow row;
    std::string line;
  } cases[] = {
      {{0.015625f, 4000, 1.0f}, "         0.016      4000       1.0\r\n"},
      {{0.0625f, 4000, 4.0f}, "         0.063      4000       4.0\r\n"},  // half away from 0
      {{0.25f, 1222.3f, 4.8892f}, "         0.250      1222       4.9\r\n"},
      {{40.5f, 0, 0}, "        40.500         0       0.0\r\n"},
      {{0.5f, -1527.7f, -3.25f}, "         0.500     -1528      -3.3\r\n"},
      // Too wide for its mask: the field widens and pushes the next one right.
      {{0.5f, 1e16f, 1.0f}, "         0.500%1.000000027256422E+016        1.0\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(row(c.row.diameter, c.row.rowRpm, c.row.rowIpm), c.line)
        << c.row.diameter << " " << c.row.rowRpm << " " << c.row.rowIpm;
  }
}

TEST_F(ReportLayoutTest, RowIsFourWritesSoAFailureLeavesWholeFields) {
  row(0.125f, 2445, 4.9f);
  // Counted from the end, so the check does not depend on what opening the report wrote.
  const std::vector<std::string> last(files.writes.end() - 4, files.writes.end());
  EXPECT_EQ(last, (std::vector<std::string>{"         0.125", "      2445", "       4.9", "\r\n"}));
}

}  // namespace
}  // namespace toolrate
