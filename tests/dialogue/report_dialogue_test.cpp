// The report that a whole dialogue leaves behind, byte for byte: the complete table, the
// targets chosen by name, and what each way of ending the run early keeps in the file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dialogue_harness.h"
#include "support/temp_dir.h"

namespace toolrate {
namespace {

using testing::DialogueRun;
using testing::kBreakKey;
using testing::readFile;
using testing::TempDir;

// Lines end in CR LF, and the FPM line keeps a blank after the number. The file comparisons are
// byte for byte, so that blank counts; the screen test trims it.
const std::string kHeader =
    "    4140 STEEL DRILL                             FPM =  80 \r\n"
    "\r\n"
    "         DIA.      SPEED     FEED              (SPD. = RPM      FD.= IPM)\r\n"
    "         _____     _____     _____\r\n";
// Eight steps of 1/64 inch up to 0.125. The figures fit RPM = 12 * FPM / (pi * diameter), held to
// 4000: at 0.0625 that would be 4889, so 4000 stands, while at 0.125 it is 2445. The feed per turn
// grows evenly to the replied 0.002, so the first row has 4000 * 0.002 / 8 = 1.0.
const std::string kFirstRange =
    "         0.016      4000       1.0\r\n"
    "         0.031      4000       2.0\r\n"
    "         0.047      4000       3.0\r\n"
    "         0.063      4000       4.0\r\n"
    "         0.078      3911       4.9\r\n"
    "         0.094      3259       4.9\r\n"
    "         0.109      2794       4.9\r\n"
    "         0.125      2445       4.9\r\n";
const std::string kSecondRange =
    "         0.141      2173       4.9\r\n"
    "         0.156      1956       4.9\r\n"
    "         0.172      1778       4.9\r\n"
    "         0.188      1630       4.9\r\n"
    "         0.203      1504       4.9\r\n"
    "         0.219      1397       4.9\r\n"
    "         0.234      1304       4.9\r\n"
    "         0.250      1222       4.9\r\n";

class ReportDialogueTest : public ::testing::Test {
 protected:
  // The replies up to the first diameter question.
  void replyUpToTheTable(DialogueRun& run, const std::string& name,
                         const std::string& material = "4140 STEEL DRILL") {
    // "0" passes over the information pages, "1" picks the 4000 RPM limit and "80" is the FPM; the
    // expected rows depend on the last two.
    run.keys.replies({"0", "1", material, name, "80"});
  }
  // The tests reply with a lower-case name, but the file is created with its last part in
  // capitals, so that is the name to read on a file system that tells case apart.
  std::string report() const { return readFile(dir.file("REPORT.TXT")); }

  TempDir dir;
};

TEST_F(ReportDialogueTest, CompleteReportOfTwoRanges) {
  DialogueRun run;
  replyUpToTheTable(run, dir.file("report.txt"));
  // End diameter and feed of the first range, "1" to continue, the same pair for the second range,
  // then "0" to quit.
  run.keys.replies({"0.125", "0.002", "1", "0.25", "0.004", "0"});
  const RunOutcome outcome = run.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.errorLine, "");
  EXPECT_FALSE(run.report.isOpen());
  EXPECT_EQ(report(), kHeader + kFirstRange + kSecondRange);
}

// A long table writes nothing on the screen, so a display must hear of the work at each row
// to show the last reply's line end while it runs.
TEST_F(ReportDialogueTest, EveryRowOfAReportLetsTheDisplayCatchUp) {
  DialogueRun run;
  replyUpToTheTable(run, dir.file("report.txt"));
  run.keys.replies({"0.125", "0.002", "1", "0.25", "0.004", "0"});
  run.run();
  // Eight rows in each of the two ranges.
  EXPECT_EQ(run.display.workNotices, 16);
}

TEST_F(ReportDialogueTest, MaterialTypedWithACommaIsCutThere) {
  DialogueRun run;
  replyUpToTheTable(run, dir.file("report.txt"), "4140 STEEL, DRILL");
  run.keys.replies({"0.125", "0.002", "0"});
  run.run();
  // The comma and everything after it are gone from the heading, and FPM follows after the same
  // gap as with the full name, so it moves left instead of keeping its column.
  EXPECT_EQ(report().substr(0, report().find("\r\n")),
            "    4140 STEEL                             FPM =  80 ");
}

TEST_F(ReportDialogueTest, ScreenTargetShowsTheReportBetweenTheQuestions) {
  DialogueRun run;
  // Typed in small letters, the device name is still recognised.
  replyUpToTheTable(run, "scrn:");
  run.keys.replies({"0.125", "0.002"});  // the input ends at the continue question
  EXPECT_EQ(run.run().exitStatus, 1);
  const std::vector<std::string> expected = {
      "Enter the FPM You Wish to Use? 80",
      "",
      "    4140 STEEL DRILL                             FPM =  80",
      "",
      "         DIA.      SPEED     FEED              (SPD. = RPM      FD.= IPM)",
      "         _____     _____     _____",
      "",
      "Enter the DIA Increment from the Machining Data HandBook? 0.125",
      "",
      "Enter the IPR Associated with that Increment? 0.002",
      "         0.016      4000       1.0",
      "         0.031      4000       2.0",
      "         0.047      4000       3.0",
      "         0.063      4000       4.0",
      "         0.078      3911       4.9",
      "         0.094      3259       4.9",
      "         0.109      2794       4.9",
      "         0.125      2445       4.9",
      "If You are Done Type [0] to Quit or [1] to cont.?",
  };
  // Nineteen lines ending on row 24 begin on row 6. The FPM question is first written on row 10,
  // which would put the last line on row 28, so the screen has scrolled up four rows by then.
  const int first = 25 - static_cast<int>(expected.size());
  for (int row = first; row <= 24; ++row) {
    std::string text = run.screen.rowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, expected[row - first]) << "row " << row;
  }
  // The report went to the screen alone; no file of that name was made.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ReportDialogueTest, RefusedNameEndsTheRunAtTheFileNameQuestion) {
  // Made in capitals because the reply "sub" is capitalised before it is opened.
  std::filesystem::create_directory(dir.file("SUB"));
  struct Case {
    std::string name;
    int code;
    std::string errorLine;  // for standard error
  } cases[] = {
      {"", 64, "toolrate: bad name or setting (error 64 at 112)"},
      {dir.file("missing/report.txt"), 76,
       "toolrate: " + dir.file("missing/REPORT.TXT") +
           ": No such file or directory (error 76 at 112)"},
      {dir.file("sub"), 75, "toolrate: " + dir.file("SUB") + ": Is a directory (error 75 at 112)"},
  };
  for (const Case& c : cases) {
    DialogueRun run;
    replyUpToTheTable(run, c.name);
    const RunOutcome outcome = run.run();
    EXPECT_EQ(outcome.exitStatus, c.code) << c.name;
    EXPECT_EQ(outcome.errorLine, c.errorLine);
    // The same code and location go to the screen, on the row where the cursor is left.
    const std::string screenLine = "Error " + std::to_string(c.code) + "  at pgm-ctr: 112";
    EXPECT_EQ(run.screen.rowText(run.screen.cursorRow()).substr(0, screenLine.size()), screenLine);
    EXPECT_FALSE(run.report.isOpen()) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  // SUB is still the only entry: no refused name left a file or a directory behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The keyboard is accepted as a name at the file question, location 112, and refuses only when the
// heading is written, at 115.
TEST_F(ReportDialogueTest, KeyboardTargetEndsTheRunAtTheFirstHeaderWrite) {
  DialogueRun run;
  replyUpToTheTable(run, "KYBD:");
  run.keys.replies({"0.125"});
  const RunOutcome outcome = run.run();
  EXPECT_EQ(outcome.exitStatus, 54);
  EXPECT_EQ(outcome.errorLine, "toolrate: KYBD: the keyboard takes no output (error 54 at 115)");
  EXPECT_FALSE(run.keys.empty());  // the diameter question was never asked
}

TEST_F(ReportDialogueTest, EarlyEndingKeepsTheHeaderAndEveryCompleteRow) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*replies)(DialogueRun&);
    int exitStatus;
  } cases[] = {
      {"break at the continue question",
       [](DialogueRun& run) {
         run.keys.replies({"0.125", "0.002"});
         run.keys.press(kBreakKey);
       },
       0},
      {"division by zero in the second range",
       [](DialogueRun& run) {
         // The second range ends at the same 0.125 as the first, so it has no width to divide by.
         // The fault comes before any of its rows is written, which leaves the same report as the
         // other two cases.
         run.keys.replies({"0.125", "0.002", "1", "0.125", "0.004"});
       },
       11},
      {"end of input at the continue question",
       [](DialogueRun& run) {
         // The same replies as in the first case, but with no key after them: running out of input
         // gives status 1, where the break gives 0.
         run.keys.replies({"0.125", "0.002"});
       },
       1},
  };
  for (const Case& c : cases) {
    DialogueRun run;
    replyUpToTheTable(run, dir.file("report.txt"));
    c.replies(run);
    EXPECT_EQ(run.run().exitStatus, c.exitStatus) << c.name;
    EXPECT_FALSE(run.report.isOpen()) << c.name;
    EXPECT_EQ(report(), kHeader + kFirstRange) << c.name;
  }
}

TEST_F(ReportDialogueTest, DiskFillingUpMidTableKeepsWhatFitted) {
  // In a child process, so that the file-size limit stays there; a write past the limit
  // comes up short, and the next one fails with EFBIG instead of raising SIGXFSZ.
  const std::size_t limit =
      kHeader.size() + std::size_t{3} * 36 + 20;  // inside the fourth row's RPM
  const pid_t child = ::fork();
  if (child == 0) {
    // Set before the limit is lowered, since the signal's default action would kill the child
    // before it could report the error.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    DialogueRun run;
    replyUpToTheTable(run, dir.file("report.txt"));
    run.keys.replies({"0.125", "0.002", "0"});
    const RunOutcome outcome = run.run();
    // Test failures recorded in the child would not reach the parent, so the message check is
    // folded into the exit status: 61 only if the text matches, otherwise 1. Leaving by _exit
    // skips the destructors, so the child does not tear down the directory object that the parent
    // still uses.
    const std::string line =
        "toolrate: " + dir.file("REPORT.TXT") + ": File too large (error 61 at 208)";
    ::_exit(outcome.errorLine == line ? outcome.exitStatus : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit status means something only if the child exited by itself and was not killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 61);
  // The file holds exactly the bytes that fitted, cut in the middle of a row.
  EXPECT_EQ(report(), (kHeader + kFirstRange).substr(0, limit));
}

}  // namespace
}  // namespace toolrate
