// The printer's own 80-character line over a recording print job, the job started at the
// first byte, and the failure of that byte when no print service answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "print/cups_job.h"
#include "report/printer_target.h"
#include "report/run_error.h"

namespace toolrate {
namespace {

using testing::runErrorOf;

// Runs the printer target over a job that only notes what it is given. The target calls the
// starter it was made with when the first byte is due, keeps the job that this returns, and passes
// it the text and line ends and, on close, the quiet flag. The job writes into the fixture's
// vectors by reference, so the tests can look at them while the target holds the job. The last
// test puts the real startCupsJob in the same place and checks at which call its failure surfaces.
class RecordingJob : public PrintJob {
 public:
  RecordingJob(std::vector<std::string>& sends, std::vector<bool>& finishes)
      : sends_(sends), finishes_(finishes) {}
  void send(std::string_view bytes) override { sends_.emplace_back(bytes); }
  void finish(bool quietly) override { finishes_.push_back(quietly); }
  std::string requestId() const override { return "LPT1-7"; }

 private:
  std::vector<std::string>& sends_;
  std::vector<bool>& finishes_;
};

class PrinterLineTest : public ::testing::Test {
 protected:
  std::string printed() const {
    std::string bytes;
    for (const std::string& piece : sends) bytes += piece;
    return bytes;
  }

  std::vector<std::string> sends;
  std::vector<bool> finishes;
  int starts = 0;
  // Last, so that it and its job are destroyed before the vectors that the job refers to.
  std::unique_ptr<ReportTarget> printer = makePrinterTarget([this] {
    ++starts;
    return std::make_unique<RecordingJob>(sends, finishes);
  });
};

std::string run(char c, std::size_t n) {
  // Not {n, c}: that would be the string of those two characters.
  return std::string(n, c);  // NOLINT(modernize-return-braced-init-list)
}

TEST_F(PrinterLineTest, ItemsAtTheLineWidth) {
  // An item that does not fit goes to a new line if 80 columns can hold it; a longer one starts
  // where the printer stands. So 81 characters at column 5 give 75, a line end and 6. Reaching
  // column 80 sends the line end at once and leaves column 0.
  struct Case {
    const char* name;
    std::size_t column;  // where the printer stands before the item
    std::string item;
    std::string expected;  // what the item sends
    std::uint16_t columnAfter;
  } cases[] = {
      {"fits", 10, "ABC", "ABC", 13},
      {"fills the line exactly", 70, run('b', 10), run('b', 10) + "\r\n", 0},
      {"does not fit: new line first", 70, run('b', 11), "\r\n" + run('b', 11), 11},
      {"80 long at column 5", 5, run('b', 80), "\r\n" + run('b', 80) + "\r\n", 0},
      {"81 long: no new line first, broken at 80", 5, run('b', 81),
       run('b', 75) + "\r\n" + run('b', 6), 6},
      {"200 long from the start", 0, run('b', 200),
       run('b', 80) + "\r\n" + run('b', 80) + "\r\n" + run('b', 40), 40},
      {"empty", 30, "", "", 30},
  };
  for (const Case& c : cases) {
    printer->endLine();
    printer->write(run('a', c.column));
    // Drops the bytes that only moved the printer to the column.
    sends.clear();
    printer->write(c.item);
    EXPECT_EQ(printed(), c.expected) << c.name;
    EXPECT_LE(sends.size(), 1u) << c.name << ": an item goes to the job as one piece";
    EXPECT_EQ(printer->column(), c.columnAfter) << c.name;
  }
}

TEST_F(PrinterLineTest, EndLineAfterAFullLineLeavesAnEmptyLine) {
  printer->write(run('x', 80));
  // The full line has already sent its own line end.
  printer->endLine();
  EXPECT_EQ(printed(), run('x', 80) + "\r\n\r\n");
  EXPECT_EQ(printer->column(), 0);
}

TEST_F(PrinterLineTest, ColumnCarriesAcrossItemsUntilTheLineEnd) {
  printer->write("         DIA.");
  printer->write("      SPEED");
  printer->write("     FEED");
  // The items have 13, 11 and 9 characters, with nothing padded between them.
  EXPECT_EQ(printer->column(), 33);
  printer->endLine();
  EXPECT_EQ(printer->column(), 0);
  EXPECT_EQ(printed(), "         DIA.      SPEED     FEED\r\n");
}

TEST_F(PrinterLineTest, JobStartsAtTheFirstByteAndOnlyOnce) {
  printer->write("");
  EXPECT_EQ(starts, 0);
  printer->write("A");
  printer->endLine();
  printer->write("B");
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(printed(), "A\r\nB");
}

TEST_F(PrinterLineTest, CloseFinishesTheJobAsAsked) {
  printer->write("A");
  printer->close(true);
  printer->close(false);
  // The extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(finishes, (std::vector<bool>{true, false}));
}

TEST_F(PrinterLineTest, ReportThatSentNothingLeavesNoJob) {
  // Close does not start a job just to finish it.
  printer->close(false);
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(finishes.empty());
}

// Points the print service's library, loaded when a printer opens, at a socket where nothing
// listens.
class NoPrintService : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CUPS_SERVER", "/nonexistent/toolrate-test/cups.sock", 1); }
  void TearDown() override { unsetenv("CUPS_SERVER"); }
};

TEST_F(NoPrintService, EveryPrinterOpensAndIs24AtItsFirstByte) {
  SignalArrivals signals;
  const RunControl control(signals);
  for (int unit : {1, 2, 3}) {
    std::unique_ptr<ReportTarget> printer;
    EXPECT_EQ(runErrorOf([&] {
                // Only stored here: the starter first runs in the write below, so the failure is
                // the write's and opening raises nothing.
                printer = makePrinterTarget([&, unit] { return startCupsJob(unit, control); });
              }),
              std::nullopt);
    EXPECT_EQ(runErrorOf([&] { printer->write("x"); }), 24) << "LPT" << unit << ":";
    EXPECT_EQ(runErrorOf([&] { printer->close(false); }), std::nullopt) << "LPT" << unit << ":";
  }
}

}  // namespace
}  // namespace toolrate
