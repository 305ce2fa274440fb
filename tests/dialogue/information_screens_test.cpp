/*
 * Draws the information pages and the closing screen on a TextScreen and checks what stood there
 * at each pause. ScreensFixture wires signals, keys, screen, report and tones together, and its
 * pauser copies the whole screen instead of waiting, so the tests compare the copies once the call
 * has ended. The closing screen ends by throwing a RunEnding, which the fixture catches and hands
 * back as a value. The display hooks note the report's state as lines end, which places the
 * report's closing between two visible steps.
 */
#include "dialogue/information_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/system_devices.h"
#include "dialogue/locations.h"
#include "dialogue/screen_target.h"
#include "frontend/run_keys.h"
#include "runtime/run_ending.h"
#include "support/fakes.h"
#include "support/scripted_keys.h"

namespace toolrate {
namespace {

using testing::RecordingTones;
using testing::ScriptedKeys;

// The screen as it stood at one pause.
struct Snapshot {
  std::uint32_t count;
  std::vector<std::string> rows;  // rows[r - 1] is row r
  std::vector<std::uint8_t> attributes;
  bool reportOpen;
};

// Records, for each line the screen ends, its row and whether the report was open at that moment.
// Nothing is recorded while `report` is null, so a test sees only the lines ended after it has set
// the pointer.
class Hooks : public testing::BlankDisplay {
 public:
  void lineEnded(const TextScreen&, int row) override {
    if (report) reportOpenAtLineEnd.emplace_back(row, report->isOpen());
  }

  const ReportFile* report = nullptr;
  std::vector<std::pair<int, bool>> reportOpenAtLineEnd;
};

// Returns at once, so no test waits for a real pause. A break is requested only after the copy is
// taken and is merely left pending in the control; it ends the run when something later tests for
// it.
class SnapshotPauser : public Pauser {
 public:
  SnapshotPauser(const TextScreen& screen, const ReportFile& report, RunControl& control)
      : screen_(screen), report_(report), control_(control) {}
  void countedPause(std::uint32_t count) override {
    Snapshot shot{count, {}, {}, report_.isOpen()};
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      shot.rows.push_back(screen_.rowText(row));
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        // Row by row from the top left, 25 * 80 = 2000 entries, so comparing with a vector of one
        // repeated value checks the colour of every cell.
        shot.attributes.push_back(screen_.cell(row, column).attr);
      }
    }
    snapshots.push_back(shot);
    if (breakDuringPause) control_.requestBreak();
  }

  std::vector<Snapshot> snapshots;
  bool breakDuringPause = false;

 private:
  const TextScreen& screen_;
  const ReportFile& report_;
  RunControl& control_;
};

// The members are built in the order declared, and each initializer takes references to earlier
// ones: the control needs the signals, the screen needs the hooks, and the pauser needs the screen
// and the report. Moving one above something it uses would hand out a reference to an object not
// yet built.
struct ScreensFixture {
  SignalArrivals signals;
  RunControl control{signals};
  ScriptedKeys keys{control};
  Hooks hooks;
  RunKeys runKeys{keys, hooks, control};
  // The callback is how the screen tests for a break: a pending one is thrown from testBreak() and
  // leaves through whatever was writing text.
  TextScreen screen{hooks, {{}, [this] { runKeys.testBreak(); }}};
  ReportFile report{control, withScreenTarget(systemReportDevices(), screen)};
  SnapshotPauser pauser{screen, report, control};
  RecordingTones tones;
  RandomSequence random;

  ScreensFixture() { screen.setTextMode(); }

  RunEnding closingScreen() { return closingScreen(tones); }
  // Takes the tones as an argument so that a test can pass a queue that fails. If nothing is
  // thrown, the failure is recorded and a default ending returned, so the calling test still runs
  // on.
  RunEnding closingScreen(ToneQueue& closingTones) {
    try {
      showClosingScreen(screen, closingTones, random, report, pauser);
    } catch (const RunEnding& ending) {
      return ending;
    }
    ADD_FAILURE() << "the closing screen returned";
    return {};
  }
};

struct Placed {
  int row;
  int column;
  std::string text;
};

// Rows and columns count from 1, string positions from 0. The first and last non-blank positions
// are checked as well as the text, so anything else on the row fails: "of..." at column 7 must
// begin at position 6 and end at 6 + 5 - 1 = 10.
void expectPlaced(const Snapshot& page, const std::vector<Placed>& lines) {
  for (const Placed& line : lines) {
    const std::string& row = page.rows[line.row - 1];
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(line.column - 1))
        << "row " << line.row << ": " << row;
    EXPECT_EQ(row.substr(line.column - 1, line.text.size()), line.text) << "row " << line.row;
    EXPECT_EQ(row.find_last_not_of(' '), line.column - 1 + line.text.size() - 1)
        << "row " << line.row << ": " << row;
  }
}

// Gives the row numbers from 1, in ascending order, so the result can be compared directly with a
// page's list.
std::vector<int> blankRows(const Snapshot& page) {
  std::vector<int> blank;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    if (page.rows[row - 1] == std::string(80, ' ')) blank.push_back(row);
  }
  return blank;
}

TEST(InformationPages, ThreePagesEachFollowedByItsPause) {
  ScreensFixture f;
  showInformationPages(f.screen, f.pauser);
  ASSERT_EQ(f.pauser.snapshots.size(), 3u);
  EXPECT_EQ(f.pauser.snapshots[0].count, 100000u);
  EXPECT_EQ(f.pauser.snapshots[1].count, 450000u);
  EXPECT_EQ(f.pauser.snapshots[2].count, 450000u);
  for (const Snapshot& page : f.pauser.snapshots) {
    EXPECT_EQ(page.attributes, std::vector<std::uint8_t>(std::size_t{25} * 80, 0x07))
        << "light grey on black";
  }
}

TEST(InformationPages, LinesLandInTheirColumnsAndRows) {
  struct Page {
    const char* name;
    std::vector<Placed> lines;
    std::vector<int> blankRows;
  };
  // For each page the placed rows and the blank rows together account for all 25, so a line on an
  // unexpected row fails too. Page two's long line starts at column 7 and has 70 characters,
  // ending at column 76; its continuation is therefore expected on the very next row.
  const Page pages[] = {
      {"page one: tabs to columns 17, 25, 33, 41 and 49",
       {
           {1, 17, "Kestavon Machine & Tool Co. INC."},
           {2, 25, "318 Tarrow Street"},
           {3, 33, "Holbrecht,VT 05999"},
           {4, 41, "Voice(555) 555-0142"},
           {5, 49, "Fax (555) 555-0178"},
           {7, 41, "Programmed by"},
           {8, 33, "Dana Eld Porter 9/90"},
           {10, 25, "Toolrate.EXE"},
           {12, 1, "Press [CTRL BREAK] to Exit"},
       },
       {6, 9, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
      {"page two: its 76-character line keeps to one row",
       {
           {3, 19, "This program is a speed and feed calculator."},
           {5, 19, "It is based on the Machining Data Handbook."},
           {7, 1, "The input required for program operation is."},
           {9, 1, "1.    A copy of the Machining Data Handbook."},
           {10, 1, "2.    FPM required."},
           {11, 1, "3.    IPR required."},
           {12, 1, "4.    Tool Dia increment."},
           {14, 7, "With that information the operator can produce an output that consists"},
           {15, 7, "of..."},
           {17, 1, "1.    Material name."},
           {18, 1, "2.    Machining operation."},
           {19, 1, "3.    FPM."},
           {20, 1, "4.    Dia."},
           {21, 1, "5.    IPM."},
           {22, 1, "6.    RPM."},
       },
       {1, 2, 4, 6, 8, 13, 16, 23, 24, 25}},
      {"page three and its farewell",
       {
           {2, 3, "The program generates diameter increments of .015 up to 1 inch from"},
           {3, 3, "1 to 2 inches the increment is .03"},
           {5, 3, "The only known flaw is that you can not specify an increment of more"},
           {6, 3, "that 1 inch at a time, if you do the program will not function correctly."},
           {10, 29, "Thanks for using TOOLRATE.EXE"},
           {11, 34, "I hope it works for you."},
       },
       {1, 4, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
  };
  ScreensFixture f;
  showInformationPages(f.screen, f.pauser);
  // Stops the test on a wrong count, because the loop below indexes the snapshots by page.
  ASSERT_EQ(f.pauser.snapshots.size(), std::size(pages));
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE(pages[i].name);
    expectPlaced(f.pauser.snapshots[i], pages[i].lines);
    EXPECT_EQ(blankRows(f.pauser.snapshots[i]), pages[i].blankRows);
  }
}

// The pause tests no break: one pressed during page one's pause ends the run at page two's
// first line, on a screen already cleared.
TEST(InformationPages, BreakDuringAPauseTakesEffectAtTheNextText) {
  ScreensFixture f;
  f.pauser.breakDuringPause = true;
  try {
    showInformationPages(f.screen, f.pauser);
    FAIL() << "the break was not acted on";
  } catch (const RunEnding& ending) {
    EXPECT_EQ(ending.kind, RunEnding::Kind::Break);
  }
  // The pauser would ask for a break in every pause; a single snapshot shows that page two never
  // got as far as its own.
  EXPECT_EQ(f.pauser.snapshots.size(), 1u);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    EXPECT_EQ(f.screen.rowText(row), std::string(80, ' ')) << "row " << row;
  }
}

TEST(ClosingScreen, RedOnLightGreyWithTheCreditsOnRowSeven) {
  ScreensFixture f;
  // Neither number is the 4 in the low digit of the expected 0x74, so the red has to be set by the
  // closing screen itself.
  f.screen.setColors(7, 9);
  f.report.openReport("NULL:");
  f.hooks.report = &f.report;

  const RunEnding ending = f.closingScreen();
  EXPECT_EQ(ending.kind, RunEnding::Kind::Normal);

  ASSERT_EQ(f.pauser.snapshots.size(), 1u);
  const Snapshot& screen = f.pauser.snapshots[0];
  EXPECT_EQ(screen.count, 10000u);
  EXPECT_EQ(screen.attributes, std::vector<std::uint8_t>(std::size_t{25} * 80, 0x74));
  expectPlaced(screen, {{7, 22, "Programmed by Dana Eld Porter 9/90"}});
  // With 24 of the 25 rows blank, the credits are the only text.
  EXPECT_EQ(blankRows(screen).size(), 24u);

  ASSERT_EQ(f.tones.tones.size(), 1u);
  // The fixture's sequence is fresh, so its first value sets the tone: about 0.96862 * 1000 + 50 =
  // 1018.62, rounded to 1019.
  EXPECT_EQ(f.tones.tones[0].frequency, 1019);
  EXPECT_EQ(f.tones.tones[0].duration.toDouble(), 2.0);
}

// The report is complete on disk only once the credits line is on the screen.
TEST(ClosingScreen, ClosesTheReportAfterTheCreditsLine) {
  ScreensFixture f;
  f.report.openReport("NULL:");
  f.hooks.report = &f.report;
  f.closingScreen();
  ASSERT_FALSE(f.hooks.reportOpenAtLineEnd.empty());
  // The last line to end is the credits on row 7, with the report still open; the pause that
  // follows finds it closed. The closing must therefore happen between the two.
  const std::pair<int, bool> creditsLineEnd = f.hooks.reportOpenAtLineEnd.back();
  EXPECT_EQ(creditsLineEnd, std::make_pair(7, true));
  EXPECT_FALSE(f.pauser.snapshots.at(0).reportOpen);
}

// A tone that fails is reported at the closing tone's step.
TEST(ClosingScreen, AFailingToneIsReportedAtItsStep) {
  // Throws before anything is recorded, as a refused tone would. The error is raised without a
  // location, so the one checked below has to be added on its way out of the closing screen.
  class RefusingTones : public RecordingTones {
   public:
    void playTone(std::int16_t, Extended) override { raiseRunError(RunError::InvalidArgument); }
  };
  ScreensFixture f;
  RefusingTones tones;
  const RunEnding ending = f.closingScreen(tones);
  EXPECT_EQ(ending.kind, RunEnding::Kind::Error);
  EXPECT_EQ(ending.code, 5);
  EXPECT_EQ(ending.location, location::kClosingTone);
}

// Each run's closing tone comes from the next value of the never-seeded sequence.
TEST(ClosingScreen, ToneFrequencyFromTheNextValueOfTheSequence) {
  RandomSequence random;
  // 1000 * r + 50 for the first three values: 1018.62..., 251.71... and 569.52...
  for (const int expected : {1019, 252, 570}) EXPECT_EQ(closingFrequency(random), expected);
}

}  // namespace
}  // namespace toolrate
