// The report channel over a file system in memory: one write request per operation, the
// zone jump, line ends, and what each refusal of the file system ends the run with.
#include "report/report_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "devices/system_devices.h"
#include "dialogue/screen_target.h"
#include "report/recording_file_system.h"
#include "report/run_error.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

using testing::RecordingFileSystem;
using testing::runErrorOf;
using Writes = std::vector<std::string>;

// Pins the bytes a ReportFile sends to the file system and the way it ends a run when a call is
// refused. An open goes through open, lock and truncate; after that each operation becomes
// requests that RecordingFileSystem keeps in `writes` and, as far as they are taken, in
// `contents`. Tests set a fault, a capacity or a link count on `files`, then read the resulting
// error code through runErrorOf, where nullopt means that no error came out. `report` is declared
// last because it is built from the members above it and may still close its file when destroyed.
class ReportFileTest : public ::testing::Test {
 protected:
  ScreenHooks hooks;
  TextScreen screen{hooks};
  RecordingFileSystem files;
  SignalArrivals signals;
  RunControl control{signals};
  ReportFile report{control, withScreenTarget(systemReportDevicesWith(files), screen)};
};

TEST_F(ReportFileTest, EachOperationIsOneWriteOfExactlyItsBytes) {
  report.openReport("report.txt");
  report.writeText("AB");
  report.writeText("");  // nothing at all reaches the file system
  report.writeNumber(300);
  report.nextZone();  // column 2 + 5: seven spaces to column 14
  report.endLine();
  report.writeText("");
  report.endLine();
  report.closeReport();

  // Seven operations give five requests: the two empty texts leave no entry, and CR and LF travel
  // together in one.
  EXPECT_EQ(files.writes, (Writes{"AB", " 300 ", "       ", "\r\n", "\r\n"}));
  EXPECT_EQ(files.contents, "AB 300        \r\n\r\n");  // no byte 26 or other trailer
  EXPECT_EQ(files.closes, 1);
  EXPECT_FALSE(report.isOpen());
}

TEST_F(ReportFileTest, NextZoneFillsToTheNextMultipleOfFourteen) {
  struct Case {
    std::size_t column;
    // A column already on a multiple of 14 still moves a whole zone, so 14 needs 14 spaces and not
    // 0. Column 250 goes to 252, which also shows that a disk line does not wrap at the screen's
    // 80 columns.
    std::size_t spaces;
  } cases[] = {{0, 14}, {13, 1}, {14, 14}, {27, 1}, {28, 14}, {33, 9}, {250, 2}};
  for (const Case& c : cases) {
    // Reopening closes the previous round's file and empties `contents`, so each case starts from
    // nothing.
    report.openReport("zones");
    report.writeText(std::string(c.column, 'x'));
    report.nextZone();
    report.writeText("|");
    EXPECT_EQ(files.contents, std::string(c.column, 'x') + std::string(c.spaces, ' ') + "|")
        << "column " << c.column;
  }
}

TEST_F(ReportFileTest, LineEndStartsTheColumnAgain) {
  report.openReport("zones");
  report.writeText("12345");
  report.endLine();
  report.nextZone();
  // Had the column stayed at 5 after the line end, the jump would be 9 spaces.
  EXPECT_EQ(files.writes.back(), std::string(14, ' '));
}

TEST_F(ReportFileTest, ReopeningReplacesTheFileAndStartsAtColumnZero) {
  report.openReport("first");
  report.writeText("12345");
  report.openReport("second");
  report.nextZone();
  EXPECT_EQ(files.opened, (Writes{"FIRST", "SECOND"}));
  EXPECT_EQ(files.contents, std::string(14, ' '));
  // Two opens with one file left open means the first was closed on the way. A leftover column of
  // 5 would have shown as 9 spaces above.
  EXPECT_EQ(files.openFiles, 1);
}

TEST_F(ReportFileTest, RefusedCreateEndsTheRunWithItsCodeAndTheSystemsWords) {
  using enum FileFault;
  struct Case {
    FileFault fault;
    std::uint16_t code;
  } cases[] = {{NotFound, 76},     {AccessDenied, 75},  {ReadOnly, 70},
               {TooManyFiles, 67}, {OutOfMemory, 7},    {DiskFull, 61},
               {DeviceError, 57},  {NotSameDevice, 74}, {Other, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    files.openFault = c.fault;
    // Caught by hand, since the system's words and the name are checked as well as the code.
    try {
      report.openReport("report.txt");
      ADD_FAILURE() << "the report was opened";
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.code, c.code);
      EXPECT_EQ(ending.systemText, RecordingFileSystem::kWords);
      EXPECT_EQ(ending.subject, "REPORT.TXT");
    }
    EXPECT_FALSE(report.isOpen());
  }
}

TEST_F(ReportFileTest, FileIsEmptiedOnlyOnceItsLockIsHeld) {
  files.contents = "old";
  report.openReport("report.txt");
  // Truncating before the lock is held would wipe the rows of another run that is still writing to
  // the same file.
  EXPECT_EQ(files.calls, (Writes{"open REPORT.TXT", "lock", "truncate"}));
  EXPECT_EQ(files.contents, "");
}

TEST_F(ReportFileTest, ReportThatAnotherRunHoldsIsError55AndLeftAsItWas) {
  files.contents = "the other run's rows";
  files.lockFault = FileFault::Locked;
  EXPECT_EQ(runErrorOf([&] { report.openReport("report.txt"); }), 55);
  // The refused lock is followed by a close and no truncate, so the handle is given back and the
  // other run's bytes stay.
  EXPECT_EQ(files.calls, (Writes{"open REPORT.TXT", "lock", "close"}));
  EXPECT_EQ(files.contents, "the other run's rows");
  EXPECT_TRUE(files.writes.empty());
  EXPECT_FALSE(report.isOpen());
}

TEST_F(ReportFileTest, RefusedLockOrTruncateEndsTheRunWithItsCode) {
  using enum FileFault;
  struct Case {
    FileFault lockFault;
    FileFault truncateFault;
    std::uint16_t code;
  } cases[] = {
      {Other, None, 51}, {None, DeviceError, 57}, {None, AccessDenied, 75}, {None, DiskFull, 61}};
  for (const Case& c : cases) {
    files.lockFault = c.lockFault;
    files.truncateFault = c.truncateFault;
    EXPECT_EQ(runErrorOf([&] { report.openReport("report.txt"); }), c.code);
    // By this point the open has succeeded, so a refusal in a later step has to give the handle
    // back itself.
    EXPECT_EQ(files.openFiles, 0) << "the descriptor is closed again";
  }
}

TEST_F(ReportFileTest, ReportRemovedWhileWrittenIsError53AtClose) {
  report.openReport("report.txt");
  report.writeText("rows");
  // From here linkCount answers NotFound. At close that becomes 53, whereas the same fault from an
  // open is 76.
  files.links = 0;
  EXPECT_EQ(runErrorOf([&] { report.closeReport(); }), 53);
  EXPECT_EQ(files.closes, 1);
  EXPECT_FALSE(report.isOpen());
}

TEST_F(ReportFileTest, RemovedReportAtTheEndOfARunIsClosedQuietlyButSaysSo) {
  report.openReport("report.txt");
  files.links = 0;
  std::optional<RunEnding> lost;
  // closeQuietly returns the loss as a value and throws nothing, so the ending already under way
  // is not replaced by a second one.
  EXPECT_EQ(runErrorOf([&] { lost = report.closeQuietly(RunEnding::breakKey()); }), std::nullopt);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->code, 53);
  EXPECT_EQ(lost->systemText, "no such file") << "the system's words for a file not found";
  EXPECT_EQ(files.closes, 1);
}

// A print job that takes everything, named as the service would name it.
class AcceptingJob : public PrintJob {
 public:
  void send(std::string_view) override {}
  void finish(bool) override {}
  // The closing line quotes this id in place of a path.
  std::string requestId() const override { return "OFFICE-3"; }
};

// The line after the run: "written" only for a report closed whole.
TEST_F(ReportFileTest, ClosingLineSaysWhatBecameOfTheReport) {
  const struct {
    const char* name;
    const char* typed;
    std::optional<RunEnding> cutBy;  // none: the closing screen closes it
    FileFault closeFault;
    const char* line;
  } cases[] = {
      {"whole file", "r.txt", {}, FileFault::None, "report written to /w/R.TXT"},
      {"error", "r.txt", RunEnding::error(RunError::DiskFull), FileFault::None,
       "report in /w/R.TXT cut short by error 61"},
      {"break", "r.txt", RunEnding::breakKey(), FileFault::None,
       "report in /w/R.TXT cut short by a break"},
      {"signal", "r.txt", RunEnding::terminated(SIGTERM), FileFault::None,
       "report in /w/R.TXT cut short by signal 15"},
      {"input ended", "r.txt", RunEnding::endOfInput(), FileFault::None,
       "report in /w/R.TXT cut short by the end of input"},
      {"failed close",
       "r.txt",
       {},
       FileFault::DeviceError,
       "report in /w/R.TXT cut short by error 57"},
      {"whole print job", "lpt1:", {}, FileFault::None, "LPT1: request id is OFFICE-3"},
      {"print job cut short", "LPT2:X", RunEnding::breakKey(), FileFault::None,
       "LPT2: request id is OFFICE-3 (cut short by a break)"},
      {"screen", "SCRN:", {}, FileFault::None, ""},
      {"nowhere", "NULL:", {}, FileFault::None, ""},
  };
  ReportDevices devices = withScreenTarget(systemReportDevicesWith(files), screen);
  // Replaces just the print job factory, so the LPT names need no print service while the disk,
  // screen and null names keep their usual targets.
  devices.startPrintJob = [](int, const RunControl&) { return std::make_unique<AcceptingJob>(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh channel per case, so no line can come from the outcome of an earlier report.
    ReportFile channel(control, devices);
    channel.openReport(c.typed);
    channel.writeText("row");
    // Set after the open and the row have succeeded, so that the close is the one step that fails.
    files.closeFault = c.closeFault;
    if (c.cutBy) {
      channel.closeQuietly(*c.cutBy);
    } else {
      // The error is dropped on purpose: in the failed close case closeReport throws 57, and the
      // line must still be readable afterwards.
      runErrorOf([&] { channel.closeReport(); });
    }
    files.closeFault = FileFault::None;
    // The path passed in appears for disk reports alone. Print jobs go by their port, so "LPT2:X"
    // is named LPT2, and the screen and null targets have no line.
    EXPECT_EQ(channel.closingLine("/w/R.TXT"), c.line);
  }
}

TEST_F(ReportFileTest, ClosingLineIsEmptyForAReportNeverOpenedOrStillOpen) {
  files.openFault = FileFault::NotFound;
  runErrorOf([&] { report.openReport("missing/r.txt"); });
  // A refused open leaves no report to speak of, so the line is empty and not "cut short by error
  // 76".
  EXPECT_EQ(report.closingLine("/w/R.TXT"), "");
  files.openFault = FileFault::None;
  report.openReport("r.txt");
  EXPECT_EQ(report.closingLine("/w/R.TXT"), "");
}

// A name that already names a device, FIFO or socket is the system's own, used as typed;
// every other name has its last part upper-cased.
TEST_F(ReportFileTest, ADeviceNameIsUsedAsTyped) {
  // The match is on the exact typed path. "/dev/NULL" is not listed, so it takes the ordinary
  // route, where upper-casing its last part changes nothing.
  files.specialFiles = {"/dev/null", "out/fifo"};
  const struct {
    const char* typed;
    const char* opened;
  } cases[] = {
      {"/dev/null", "/dev/null"},
      {"out/fifo", "out/fifo"},
      {"out/report", "out/REPORT"},
      {"/dev/NULL", "/dev/NULL"},
  };
  for (const auto& c : cases) {
    report.openReport(c.typed);
    EXPECT_EQ(files.opened.back(), c.opened);
    EXPECT_EQ(report.diskPath(), c.opened);
    report.closeQuietly(RunEnding::breakKey());
  }
}

// A write that a signal cut short (a FIFO whose reader stopped) ends the run for that signal.
TEST_F(ReportFileTest, AWriteCutShortByAnEndingSignalEndsTheRunForIt) {
  report.openReport("report.txt");
  files.writeFault = FileFault::Interrupted;
  // An interrupted write is normally asked again. The signal recorded beforehand is what turns
  // this one into an ending; the fault stays set, so a retry would just be refused again.
  signals.recordTermination(SIGTERM);
  bool terminated = false;
  try {
    report.writeText("row");
  } catch (const RunEnding& ending) {
    terminated = ending.kind == RunEnding::Kind::Signal && ending.signal == SIGTERM;
  }
  EXPECT_TRUE(terminated);
  // One request shows that the write was not retried once the signal was seen.
  EXPECT_EQ(files.writes.size(), 1u);
}

TEST_F(ReportFileTest, LinkCountThatCannotBeReadEndsTheRunWithItsCode) {
  report.openReport("report.txt");
  files.statFault = FileFault::DeviceError;
  EXPECT_EQ(runErrorOf([&] { report.closeReport(); }), 57);
  // The handle is closed even though the check before it failed.
  EXPECT_EQ(files.closes, 1);
}

TEST_F(ReportFileTest, ShortWriteIsError61AndKeepsWhatFitted) {
  report.openReport("full");
  report.writeText("header");
  report.endLine();
  // "header" and its line end take 8 bytes, which leaves room for 4 of the 10 that follow.
  files.capacity = 12;
  EXPECT_EQ(runErrorOf([&] { report.writeText("0123456789"); }), 61);
  EXPECT_EQ(files.contents, "header\r\n0123");

  files.capacity = files.contents.size() + 1;  // room for the CR only
  // The channel is still open after the failed write, so a further operation reaches the disk and
  // fails in its own right.
  EXPECT_EQ(runErrorOf([&] { report.endLine(); }), 61);
  EXPECT_EQ(files.contents, "header\r\n0123\r");
}

// A line's requests come from one loop; one that is not taken whole is finished and the line
// goes on from there, each request as a lone write would have made it.
TEST_F(ReportFileTest, LineGoesOnFromARequestNotTakenWhole) {
  using Scripted = RecordingFileSystem::ScriptedWrite;
  struct Case {
    const char* what;
    std::size_t request;  // 0 "AB", 1 "CD", 2 "EF", 3 the line end
    Scripted answer;
    Writes writes;
    // Empty when the line is finished in spite of the scripted answer.
    std::optional<std::uint16_t> code;
    std::string contents;
  } cases[] = {
      {"taken whole", 1, {}, {"AB", "CD", "EF", "\r\n"}, {}, "ABCDEF\r\n"},
      {"a part mid-line",
       1,
       {FileFault::None, 1},
       {"AB", "CD", "D", "EF", "\r\n"},
       {},
       "ABCDEF\r\n"},
      {"interrupted mid-line",
       1,
       {FileFault::Interrupted},
       {"AB", "CD", "CD", "EF", "\r\n"},
       {},
       "ABCDEF\r\n"},
      {"a part of the line end",
       3,
       {FileFault::None, 1},
       {"AB", "CD", "EF", "\r\n", "\n"},
       {},
       "ABCDEF\r\n"},
      {"nothing taken mid-line", 2, {FileFault::None, 0}, {"AB", "CD", "EF"}, 61, "ABCD"},
      {"refused mid-line", 1, {FileFault::DeviceError}, {"AB", "CD"}, 57, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    report.openReport("line");
    // Scripted answers are keyed by place in `writes`, and opening does not reset that list, so it
    // is emptied here to make the line's first request number 0.
    files.writes.clear();
    files.scriptedWrites = {{c.request, c.answer}};
    // The empty item makes no request, so "CD" is number 1. When one byte of it is taken, "D" is
    // asked for as number 2, which has no script and passes whole. An answer of 0 bytes is not
    // asked again but ends the run with 61.
    EXPECT_EQ(runErrorOf([&] { report.writeLine({"AB", "", "CD", "EF"}); }), c.code);
    EXPECT_EQ(files.writes, c.writes);
    EXPECT_EQ(files.contents, c.contents);
    report.closeQuietly(RunEnding::breakKey());
  }
}

TEST_F(ReportFileTest, RefusedWriteEndsTheRunWithItsCode) {
  struct Case {
    FileFault fault;
    std::uint16_t code;
  } cases[] = {{FileFault::DiskFull, 61}, {FileFault::DeviceError, 57}, {FileFault::Other, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    report.openReport("refused");
    files.writeFault = c.fault;
    EXPECT_EQ(runErrorOf([&] { report.writeText("row"); }), c.code);
    // A zone jump writes at least one space whatever the column, so it is sure to meet the fault.
    EXPECT_EQ(runErrorOf([&] { report.nextZone(); }), c.code);
    EXPECT_EQ(runErrorOf([&] { report.endLine(); }), c.code);
    files.writeFault = FileFault::None;
  }
}

TEST_F(ReportFileTest, FailedCloseEndsTheRunButTheChannelIsClosed) {
  report.openReport("closing");
  files.closeFault = FileFault::DeviceError;
  EXPECT_EQ(runErrorOf([&] { report.closeReport(); }), 57);
  EXPECT_FALSE(report.isOpen());
  report.closeQuietly(RunEnding::breakKey());  // the end of that run: nothing is closed twice
  EXPECT_EQ(files.closes, 1);
}

TEST_F(ReportFileTest, CloseAtTheEndOfARunIgnoresAFailure) {
  report.openReport("closing");
  files.closeFault = FileFault::DeviceError;
  // The same fault gives 57 from closeReport; here it is swallowed, yet the channel still counts
  // as closed.
  EXPECT_EQ(runErrorOf([&] { report.closeQuietly(RunEnding::breakKey()); }), std::nullopt);
  EXPECT_FALSE(report.isOpen());
  EXPECT_EQ(files.closes, 1);
}

TEST_F(ReportFileTest, ClosingAClosedChannelDoesNothing) {
  report.closeReport();
  report.closeQuietly(RunEnding::breakKey());
  // Nothing was opened, so neither way of closing may reach the file system.
  EXPECT_EQ(files.closes, 0);
}

TEST_F(ReportFileTest, ChannelDestroyedOpenStillClosesTheFile) {
  {
    ReportFile abandoned(control, withScreenTarget(systemReportDevicesWith(files), screen));
    abandoned.openReport("left.txt");
  }
  // The fixture's own channel was not opened, so this count belongs to the abandoned one, whose
  // destructor ran at the end of the block.
  EXPECT_EQ(files.openFiles, 0);
}

TEST_F(ReportFileTest, NumberWithoutFreeFormatTextIsError6) {
  report.openReport("numbers");
  EXPECT_EQ(runErrorOf([&] { report.writeNumber(std::numeric_limits<float>::infinity()); }), 6);
  EXPECT_EQ(runErrorOf([&] { report.writeNumber(std::numeric_limits<float>::quiet_NaN()); }), 6);
  // The number is turned into text before any request is made, so a value with no text leaves the
  // file untouched.
  EXPECT_TRUE(files.writes.empty());
}

}  // namespace
}  // namespace toolrate
