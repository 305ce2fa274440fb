// The end-of-run path: the error report's bytes on the screen, the exit status of each
// ending, the order of its steps, and exceptions that are not run endings.
#include "app/end_of_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/error_line.h"
#include "dialogue/locations.h"
#include "support/dialogue_harness.h"
#include "support/temp_dir.h"

namespace toolrate {
namespace {

using testing::DialogueRun;
using testing::RecordingTones;
using testing::TempDir;

// Tones that note, at each wait for them to finish, whether the screen shows an error report.
class ScreenWatchingTones : public RecordingTones {
 public:
  explicit ScreenWatchingTones(const TextScreen& screen) : screen_(screen) {}
  void waitForTones() override {
    bool reportShown = false;
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      reportShown = reportShown || screen_.rowText(row).find("Error") != std::string::npos;
    }
    reportShownAtWait.push_back(reportShown);
  }
  std::vector<bool> reportShownAtWait;

 private:
  const TextScreen& screen_;
};

TEST(ErrorReport, Text) {
  EXPECT_EQ(errorReportText(11, 20), "Error 11  at pgm-ctr: 20 ");
  EXPECT_EQ(errorReportText(6, 113), "Error 6  at pgm-ctr: 113 ");
}

TEST(ErrorReport, StandsOnAFreshRowInLightGreyOnBlackWithoutALineEnd) {
  struct Case {
    int rowsBefore;  // lines written before the error
    int reportRow;
  } cases[] = {{0, 2}, {5, 7}, {23, 24}, {30, 24}};
  for (const Case& c : cases) {
    DialogueRun run;
    ScreenWatchingTones tones(run.screen);
    DialogueServices services{run.screen, run.input,  run.report, tones,
                              run.random, run.pauser, run.control};
    run.screen.setTextMode();
    run.screen.setColors(7, 9);
    for (int i = 0; i < c.rowsBefore; ++i) run.screen.putChars("line\r");
    run.screen.putChars("tail");
    const RunOutcome outcome = endRun(RunEnding::error(RunError::PathNotFound, 112), services);
    EXPECT_EQ(outcome.exitStatus, 76);
    EXPECT_EQ(outcome.errorLine, "toolrate: path not found (error 76 at 112)");
    const std::string expected = "Error 76  at pgm-ctr: 112 ";
    EXPECT_EQ(run.screen.rowText(c.reportRow).substr(0, 27), expected + " ")
        << "after " << c.rowsBefore << " rows";
    EXPECT_EQ(run.screen.cell(c.reportRow, 1).attr, 0x07);
    EXPECT_EQ(run.screen.cursorRow(), c.reportRow);
    EXPECT_EQ(run.screen.cursorColumn(), static_cast<int>(expected.size()) + 1);
    EXPECT_EQ(run.screen.rowText(c.reportRow - 1).substr(0, 4), "tail");
    // The tones have finished before the error report appears.
    ASSERT_FALSE(tones.reportShownAtWait.empty());
    EXPECT_FALSE(tones.reportShownAtWait.front());
    EXPECT_TRUE(run.screen.cursorVisible());
  }
}

TEST(EndOfRun, ExitStatusOfEachEnding) {
  struct Case {
    RunEnding ending;
    int status;
    bool stderrLine;
  } cases[] = {
      {RunEnding::normal(), 0, false},
      {RunEnding::breakKey(), 0, false},
      {RunEnding::error(RunError::DiskFull, 208), 61, true},
      {RunEnding::endOfInput(), 1, true},
      {RunEnding::terminated(15), 143, false},
      {RunEnding::terminated(1), 129, false},
  };
  for (const Case& c : cases) {
    DialogueRun run;
    run.screen.setTextMode();
    const RunOutcome outcome = endRun(c.ending, run.services);
    EXPECT_EQ(outcome.exitStatus, c.status);
    EXPECT_EQ(!outcome.errorLine.empty(), c.stderrLine) << outcome.errorLine;
  }
}

// A break that a signal from outside asked for ends with that signal's status; the break key
// (no signal) with 0.
TEST(EndOfRun, ABreakSignalEndsWithItsStatus) {
  for (int signal : {SIGINT, SIGQUIT}) {
    DialogueRun run;
    run.signals.recordBreak(signal);
    run.signals.recordBreak(SIGQUIT + SIGINT - signal);  // only the first one counts
    run.screen.setTextMode();
    EXPECT_EQ(endRun(RunEnding::breakKey(), run.services).exitStatus, 128 + signal);
  }
}

// A tone thread that failed while the run ended well: its error is the run's, with its line;
// an error that came first keeps its own.
TEST(EndOfRun, AThreadFailureDuringTheEndFailsARunThatEndedWell) {
  const struct {
    RunEnding ending;
    int status;
    const char* line;
  } cases[] = {
      {RunEnding::normal(), 7, "toolrate: out of memory (error 7 at 403)"},
      {RunEnding::error(RunError::DiskFull, 208), 61, "toolrate: disk full (error 61 at 208)"},
  };
  for (const auto& c : cases) {
    DialogueRun run;
    run.signals.recordThreadFailure(7);
    run.screen.setTextMode();
    const RunOutcome outcome = endRun(c.ending, run.services);
    EXPECT_EQ(outcome.exitStatus, c.status);
    EXPECT_EQ(outcome.errorLine, c.line);
  }
}

// The report removed during the run is lost whatever ended it: 53, with its line, unless an
// error came first.
TEST(EndOfRun, ARemovedReportIsError53OverABreakASignalOrTheEndOfInput) {
  struct Case {
    const char* name;
    RunEnding ending;
    int status;
  } cases[] = {
      {"the break key", RunEnding::breakKey(), 53},
      {"SIGTERM", RunEnding::terminated(SIGTERM), 53},
      {"the end of input", RunEnding::endOfInput(), 53},
      {"an error that came first", RunEnding::error(RunError::DiskFull, 208), 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DialogueRun run;
    run.screen.setTextMode();
    run.report.openReport(dir.file("gone.txt"));
    std::filesystem::remove(dir.file("GONE.TXT"));
    const RunOutcome outcome = endRun(c.ending, run.services);
    EXPECT_EQ(outcome.exitStatus, c.status);
    EXPECT_EQ(outcome.errorLine.find("GONE.TXT: No such file or directory (error 53") !=
                  std::string::npos,
              c.status == 53)
        << outcome.errorLine;
  }
}

TEST(EndOfRun, AReportStillThereKeepsTheEndingsStatus) {
  TempDir dir;
  DialogueRun run;
  run.screen.setTextMode();
  run.report.openReport(dir.file("kept.txt"));
  const RunOutcome outcome = endRun(RunEnding::breakKey(), run.services);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.errorLine, "");
}

TEST(EndOfRun, BreakWritesNothing) {
  DialogueRun run;
  run.screen.setTextMode();
  run.screen.putChars("question? ");
  endRun(RunEnding::breakKey(), run.services);
  EXPECT_EQ(run.screen.cursorRow(), 1);
  EXPECT_EQ(run.screen.rowText(2), std::string(80, ' '));
}

TEST(EndOfRun, ClosesAnOpenReport) {
  DialogueRun run;
  run.screen.setTextMode();
  run.report.openReport("NULL:");
  endRun(RunEnding::breakKey(), run.services);
  EXPECT_FALSE(run.report.isOpen());
}

// Tones whose queue fails in a way of its own, not as a run ending.
class FailingTones : public testing::RecordingTones {
 public:
  explicit FailingTones(std::function<void()> fail) : fail_(std::move(fail)) {}
  void playTone(std::int16_t, Extended) override { fail_(); }

 private:
  std::function<void()> fail_;
};

// A pause of the information pages that fails the same way, outside every step of the table.
class FailingPauser : public Pauser {
 public:
  explicit FailingPauser(std::function<void()> fail) : fail_(std::move(fail)) {}
  void countedPause(std::uint32_t) override { fail_(); }

 private:
  std::function<void()> fail_;
};

struct ForeignFailure {
  const char* name;
  std::function<void()> fail;
  std::uint16_t code;
};

const ForeignFailure kForeignFailures[] = {
    {"out of memory", [] { throw std::bad_alloc(); }, 7},
    {"a library's error",
     [] { throw std::system_error(std::make_error_code(std::errc::io_error)); }, 51},
    {"not even a std::exception", [] { throw 42; }, 51},
};

TEST(EndOfRun, AnExceptionInAStepEndsTheRunAsAnErrorThere) {
  for (const ForeignFailure& failure : kForeignFailures) {
    SCOPED_TRACE(failure.name);
    DialogueRun run;
    FailingTones tones(failure.fail);
    DialogueServices services{run.screen, run.input,  run.report, tones,
                              run.random, run.pauser, run.control};
    run.keys.replies({"0", "1", "STEEL", "NULL:", "80", "0.125", "0.002", "0"});
    const RunOutcome outcome = runProgram(services);  // fails at the closing tone
    const std::string line = errorReportText(failure.code, location::kClosingTone);
    EXPECT_EQ(outcome.exitStatus, failure.code);
    EXPECT_EQ(outcome.errorLine,
              standardErrorLine("", "", RunErrorPlace{failure.code, location::kClosingTone}));
    EXPECT_EQ(run.screen.rowText(run.screen.cursorRow()).substr(0, line.size()), line);
    EXPECT_EQ(tones.waits, 2);
    EXPECT_FALSE(run.report.isOpen());
    EXPECT_TRUE(run.screen.cursorVisible());  // the screen is put back
  }
}

TEST(EndOfRun, AFailureWithinTheEndOfRunIsPassedOver) {
  struct TonesThatCannotWait : testing::RecordingTones {
    void waitForTones() override { throw std::bad_alloc(); }
  };
  DialogueRun run;
  TonesThatCannotWait tones;
  DialogueServices services{run.screen, run.input,  run.report, tones,
                            run.random, run.pauser, run.control};
  run.screen.setTextMode();
  run.report.openReport("NULL:");
  const RunOutcome outcome = endRun(RunEnding::error(RunError::DiskFull, 208), services);
  EXPECT_EQ(outcome.exitStatus, 61);
  EXPECT_EQ(outcome.errorLine, "toolrate: disk full (error 61 at 208)");
  EXPECT_FALSE(run.report.isOpen());
  EXPECT_TRUE(run.screen.cursorVisible());
}

TEST(EndOfRun, AnExceptionOutsideEveryStepHasNoLocation) {
  for (const ForeignFailure& failure : kForeignFailures) {
    SCOPED_TRACE(failure.name);
    DialogueRun run;
    FailingPauser pauser(failure.fail);
    DialogueServices services{run.screen, run.input, run.report, run.tones,
                              run.random, pauser,    run.control};
    run.keys.replies({"1"});  // the information pages, and their first pause
    const RunOutcome outcome = runProgram(services);
    EXPECT_EQ(outcome.exitStatus, failure.code);
    EXPECT_EQ(outcome.errorLine, standardErrorLine("", "", RunErrorPlace{failure.code, 0}));
    EXPECT_TRUE(run.screen.cursorVisible());
  }
}

}  // namespace
}  // namespace toolrate
