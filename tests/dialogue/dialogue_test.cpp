// The main dialogue run whole, in-process: its questions and lines on the screen, the tests
// of its three choices, and how each way of ending leaves the screen and the report.
#include "dialogue/dialogue.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/system_devices.h"
#include "dialogue/screen_target.h"
#include "frontend/counted_pause.h"
#include "frontend/face.h"
#include "frontend/run_keys.h"
#include "report/recording_file_system.h"
#include "support/dialogue_harness.h"
#include "support/temp_dir.h"

namespace toolrate {
namespace {

using testing::DialogueRun;
using testing::kBreakKey;
using testing::readFile;
using testing::TempDir;

std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::vector<std::string> screenRows(const TextScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 24; ++row) rows.push_back(trimmed(screen.rowText(row)));
  return rows;
}

class DialogueTest : public ::testing::Test {
 protected:
  std::string reportName() const { return dir.file("report.txt"); }
  std::string reportBytes() const { return readFile(dir.file("REPORT.TXT")); }
  std::vector<std::string> reportLines() const {
    std::vector<std::string> lines;
    const std::string bytes = reportBytes();
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // The replies up to the first diameter question, with a limit reply and an FPM.
  void replyUpToTheTable(DialogueRun& run, const std::string& limit, const std::string& fpm) {
    run.keys.replies({"0", limit, "4140 STEEL DRILL", reportName(), fpm});
  }

  TempDir dir;
};

TEST_F(DialogueTest, OpeningQuestionStandsAtTheTopOfAnEmptyScreen) {
  DialogueRun run;
  const RunOutcome outcome = run.run();  // the input ends at the first question
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(trimmed(run.screen.rowText(1)), "Type [1] for Program Information and Help");
  EXPECT_EQ(trimmed(run.screen.rowText(2)), "");
  EXPECT_EQ(trimmed(run.screen.rowText(3)), "Type [0] To continue with the program?");
  EXPECT_EQ(run.screen.cell(3, 1).attr, 0x07);
}

TEST_F(DialogueTest, QuestionsFollowOnABlueScreen) {
  DialogueRun run;
  replyUpToTheTable(run, "1", "80");
  run.keys.replies({"0.125", "0.002"});
  run.run();
  const std::vector<std::string> expected = {
      "",
      "Machine RPM Range 0-4000 Type [1]",
      "",
      "Machine RPM Range 0-6000 Type [0]? 1",
      "",
      "Enter the Material Name and Machining Operation? 4140 STEEL DRILL",
      "",
      "Enter the Name of the Output File? " + reportName(),
      "",
      "Enter the FPM You Wish to Use? 80",
      "",
      "",
      "Enter the DIA Increment from the Machining Data HandBook? 0.125",
      "",
      "Enter the IPR Associated with that Increment? 0.002",
      "If You are Done Type [0] to Quit or [1] to cont.?",
  };
  const std::vector<std::string> rows = screenRows(run.screen);
  ASSERT_GE(rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.screen.cell(row, 80).attr, 0x17) << row;
}

TEST_F(DialogueTest, MenuChoiceShowsTheInformationPagesOnlyForOne) {
  struct Case {
    const char* reply;
    std::size_t pauses;  // three page pauses, then the closing pause
  } cases[] = {{"1", 4}, {"0", 1}, {"2", 1}, {"0.5", 1}, {"", 1}, {"y", 1}, {"1.0", 4}};
  for (const Case& c : cases) {
    DialogueRun run;
    run.keys.replies({c.reply, "1", "STEEL", "NULL:", "80", "0.125", "0.002", "0"});
    EXPECT_EQ(run.run().exitStatus, 0) << c.reply;
    EXPECT_EQ(run.pauser.counts.size(), c.pauses) << "reply " << c.reply;
  }
}

TEST_F(DialogueTest, RpmRangeReplyChoosesTheLimit) {
  // At 100000 FPM every row of the first range runs at the machine's limit.
  struct Case {
    const char* reply;
    const char* rpm;
  } cases[] = {{"0", "6000"},    {"1", "4000"},   {"7", "4000"}, {"-1", "6000"},
               {"0.09", "6000"}, {"0.1", "4000"}, {"", "6000"},  {"abc", "6000"}};
  for (const Case& c : cases) {
    DialogueRun run;
    replyUpToTheTable(run, c.reply, "100000");
    run.keys.replies({"0.03125", "0.002", "0"});
    ASSERT_EQ(run.run().exitStatus, 0) << c.reply;
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 6u) << c.reply;
    EXPECT_EQ(lines[4].substr(14, 10), std::string("      ") + c.rpm) << "reply " << c.reply;
  }
}

TEST_F(DialogueTest, QuitOrContinue) {
  struct Case {
    const char* reply;
    bool anotherRange;
  } cases[] = {{"0", false},   {"", false}, {"y", false}, {"n", false},
               {"yes", false}, {"1", true}, {"2", true},  {"-1", true}};
  for (const Case& c : cases) {
    DialogueRun run;
    replyUpToTheTable(run, "1", "80");
    run.keys.replies({"0.125", "0.002", c.reply});
    if (c.anotherRange) run.keys.replies({"0.25", "0.004", "0"});
    EXPECT_EQ(run.run().exitStatus, 0) << c.reply;
    EXPECT_EQ(reportLines().size(), c.anotherRange ? 20u : 12u) << "reply " << c.reply;
    EXPECT_TRUE(run.keys.empty()) << "reply " << c.reply;
  }
}

TEST_F(DialogueTest, ReportIsCreatedAsSoonAsItIsNamed) {
  DialogueRun run;
  run.keys.replies({"0", "1", "STEEL", reportName()});
  run.keys.press(kBreakKey);
  EXPECT_EQ(run.run().exitStatus, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("REPORT.TXT")));
  EXPECT_EQ(reportBytes(), "");
}

TEST_F(DialogueTest, BreakAtAQuestionEndsAtOnceWithoutANewLine) {
  DialogueRun run;
  run.keys.replies({"0", "1"});
  run.keys.type("STE");
  run.keys.press(kBreakKey);
  run.keys.replies({"never read"});
  const RunOutcome outcome = run.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.errorLine, "");
  EXPECT_EQ(run.screen.cursorRow(), 6);
  EXPECT_EQ(trimmed(run.screen.rowText(6)), "Enter the Material Name and Machining Operation? STE");
  EXPECT_FALSE(run.control.breakPending());
}

TEST_F(DialogueTest, BreakWhileRowsAreWrittenEndsAtTheFollowingPrompt) {
  DialogueRun run;
  replyUpToTheTable(run, "1", "80");
  run.keys.replies({"0.125"});
  run.keys.type("0.002");
  // Ctrl+\ pressed after Enter: the rows are written, then the next prompt ends the run.
  run.keys.press('\r');
  run.keys.press(kBreakKey);
  EXPECT_EQ(run.run().exitStatus, 0);
  EXPECT_EQ(reportLines().size(), 12u);
  EXPECT_EQ(trimmed(run.screen.rowText(run.screen.cursorRow())),
            "If You are Done Type [0] to Quit or [1] to cont.?");
}

TEST_F(DialogueTest, BreakDuringAPauseTakesEffectAtTheNextText) {
  struct Case {
    int pause;
    int pausesRun;
    const char* topRow;  // what the screen shows when the run ends
    std::uint8_t attribute;
  } cases[] = {
      {1, 1, "", 0x07},  // page 2's screen is cleared, its first line never written
      {3, 3, "", 0x17},  // the dialogue's blue screen, before its first blank line
      {4, 4, "", 0x74},  // after the last pause the run ends normally anyway
  };
  for (const Case& c : cases) {
    DialogueRun run;
    run.pauser.breakDuringPause = c.pause;
    run.keys.replies({"1", "1", "STEEL", "NULL:", "80", "0.125", "0.002", "0"});
    EXPECT_EQ(run.run().exitStatus, 0);
    EXPECT_EQ(run.pauser.counts.size(), static_cast<std::size_t>(c.pausesRun));
    EXPECT_EQ(trimmed(run.screen.rowText(1)), c.topRow) << "break in pause " << c.pause;
    EXPECT_EQ(run.screen.cell(1, 1).attr, c.attribute) << "break in pause " << c.pause;
  }
}

TEST_F(DialogueTest, ArithmeticFaultEndsTheRunWithTheHeaderKept) {
  DialogueRun run;
  replyUpToTheTable(run, "1", "80");
  run.keys.replies({"0", "0.002"});
  const RunOutcome outcome = run.run();
  EXPECT_EQ(outcome.exitStatus, 11);
  EXPECT_EQ(outcome.errorLine.substr(0, 39), "toolrate: division by zero (error 11 at");
  EXPECT_EQ(reportLines().size(), 4u);
}

TEST_F(DialogueTest, OversizedReplyIsError6BelowTheReply) {
  DialogueRun run;
  run.keys.replies({"0", "1", "STEEL", "NULL:", "1E39"});
  const RunOutcome outcome = run.run();
  EXPECT_EQ(outcome.exitStatus, 6);
  EXPECT_EQ(outcome.errorLine, "toolrate: overflow (error 6 at 113)");
  // The reply's new line comes first, then the report's own carriage return.
  const int row = run.screen.cursorRow();
  EXPECT_EQ(trimmed(run.screen.rowText(row)), "Error 6  at pgm-ctr: 113");
  EXPECT_EQ(trimmed(run.screen.rowText(row - 1)), "");
  EXPECT_EQ(trimmed(run.screen.rowText(row - 2)), "Enter the FPM You Wish to Use? 1E39");
}

// A face that gives the keys of a script and then, where a real one would block for more
// input, has the signal arrive instead, recorded as a handler records it.
class SignalAtTheWait : public Face {
 public:
  SignalAtTheWait(SignalArrivals& signals, std::string_view keys, int signal)
      : signals_(signals), keys_(keys.begin(), keys.end()), signal_(signal) {}

  bool putBack() override { return true; }
  void leaveTextMode(const TextScreen&) override { ++textModesLeft; }
  void discardPending() override { keys_.clear(); }

  int textModesLeft = 0;

  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const auto key = static_cast<std::uint8_t>(keys_.front());
    keys_.pop_front();
    return key;
  }
  // Without a signal to send, the script's end is the end of input.
  bool inputEnded() const override { return keys_.empty() && signal_ == 0; }
  void awaitInput() override { signals_.recordTermination(signal_); }
  void awaitRest(std::chrono::milliseconds most) override { std::this_thread::sleep_for(most); }

 private:
  SignalArrivals& signals_;
  std::deque<char> keys_;
  int signal_;
};

// The real counted pause, with the signal arriving as it begins.
class SignalDuringThePause : public Pauser {
 public:
  SignalDuringThePause(SignalArrivals& signals, Pauser& pause, int signal)
      : signals_(signals), pause_(pause), signal_(signal) {}
  void countedPause(std::uint32_t count) override {
    ++pausesBegun;
    if (signal_ != 0) signals_.recordTermination(signal_);
    pause_.countedPause(count);
  }
  int pausesBegun = 0;

 private:
  SignalArrivals& signals_;
  Pauser& pause_;
  int signal_;
};

// SIGTERM or SIGHUP during a run in this process: the run ends through the end-of-run path
// at once, with the report closed, the tones waited for and the screen restored.
TEST(TerminatingSignal, EndsTheRunThroughTheEndOfRunPath) {
  enum class Where { KeyWait, Pause };
  const struct Case {
    const char* name;
    Where where;
    int signal;
    const char* keys;
    bool reportOpened;
  } cases[] = {
      {"SIGTERM at a key wait", Where::KeyWait, SIGTERM, "0\r1\rSTEEL\rREPORT.TXT\r", true},
      {"SIGHUP at a key wait", Where::KeyWait, SIGHUP, "0\r1\rSTEEL\rREPORT.TXT\r", true},
      {"SIGTERM in a page's pause", Where::Pause, SIGTERM, "1\r", false},
      {"SIGHUP in a page's pause", Where::Pause, SIGHUP, "1\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignalArrivals signals;
    RunControl control(signals);
    SignalAtTheWait face(signals, c.keys, c.where == Where::KeyWait ? c.signal : 0);
    RunKeys keys(face, face, control);
    TextScreen screen(face);
    LineInput input(screen, keys);
    testing::RecordingFileSystem files;
    ReportFile report(control, withScreenTarget(systemReportDevicesWith(files), screen));
    testing::RecordingTones tones;
    RandomSequence random;
    const std::unique_ptr<Pauser> sleeping =
        makeCountedPauser(keys, [] { return std::chrono::steady_clock::now().time_since_epoch(); });
    SignalDuringThePause pauser(signals, *sleeping, c.where == Where::Pause ? c.signal : 0);
    DialogueServices services{screen, input, report, tones, random, pauser, control};

    const RunOutcome outcome = runProgram(services);
    EXPECT_EQ(outcome.exitStatus, 128 + c.signal);
    EXPECT_EQ(outcome.errorLine, "");
    EXPECT_EQ(pauser.pausesBegun, c.where == Where::Pause ? 1 : 0) << "the pause ran out";
    EXPECT_EQ(files.opened.size(), c.reportOpened ? 1u : 0u);
    EXPECT_EQ(files.openFiles, 0) << "the report was left open";
    EXPECT_FALSE(report.isOpen());
    EXPECT_GE(tones.waits, 1);
    EXPECT_EQ(face.textModesLeft, 1);
  }
}

}  // namespace
}  // namespace toolrate
