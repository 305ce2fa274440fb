#include "dialogue/dialogue.h"

#include <string_view>

#include "dialogue/cutting_table.h"
#include "dialogue/information_screens.h"
#include "dialogue/locations.h"
#include "dialogue/report_layout.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// Hands each row of the table to the report as the table produces it.
class ReportRows : public RowSink {
 public:
  ReportRows(ReportFile& report, TextScreen& screen, const RunControl& control)
      : report_(report), screen_(screen), control_(control) {}
  void writeReportRow(const TableRow& row) override {
    // A long table writes nothing on the screen, so a SIGTERM or a break signal is looked
    // for here too (a typed break waits for the next question), and the screen is given its
    // chance to show the last reply's line end.
    control_.checkInterruption();
    screen_.working();
    atStep(location::kReportRow, [&] { toolrate::writeReportRow(report_, row); });
  }

 private:
  ReportFile& report_;
  TextScreen& screen_;
  const RunControl& control_;
};

class Dialogue {
 public:
  explicit Dialogue(DialogueServices& services) : s_(services) {}

  [[noreturn]] void run() {
    state_.fineStep = 0.015625f;
    s_.screen.setTextMode();
    showLine("Type [1] for Program Information and Help");
    showBlankLine();
    state_.menuChoice = number(location::kMenuChoice, "Type [0] To continue with the program");
    if (state_.menuChoice == 1) showInformationPages(s_.screen, s_.pauser);

    atStep(location::kDialogueColors, [&] { s_.screen.setColors(7, 9); });
    s_.screen.clearScreen();
    state_.diameter = 0.015625f;
    state_.previousEndFeed = 0;
    askJob();
    atStep(location::kReportHeader, [&] { writeReportHeader(s_.report, state_); });
    runRanges();
    showClosingScreen(s_.screen, s_.tones, s_.random, s_.report, s_.pauser);
  }

 private:
  void showLine(std::string_view text) { toolrate::showLine(s_.screen, text); }
  void showBlankLine() { showLine(""); }

  // A reply too large for a Single is reported at the step that stores it.
  Single number(std::uint32_t storeLocation, std::string_view prompt) {
    return atStep(storeLocation, [&] { return s_.input.promptNumber(prompt); });
  }

  // The job's questions: the machine's limit, the material, the report file and the FPM.
  void askJob() {
    showBlankLine();
    showLine("Machine RPM Range 0-4000 Type [1]");
    showBlankLine();
    const Single rpmRangeReply =
        number(location::kRpmRangeReply, "Machine RPM Range 0-6000 Type [0]");
    // Below 0.1 is the 6000 RPM machine, 0.1 and above the 4000 RPM one; the second test
    // holds for every reply that reaches it.
    if (rpmRangeReply < 0.1) {
      state_.maxRpm = 6000;
    } else if (rpmRangeReply > 0) {
      state_.maxRpm = 4000;
    }

    showBlankLine();
    state_.materialOperation =
        s_.input.promptText("Enter the Material Name and Machining Operation");
    showBlankLine();
    state_.outputFileName = s_.input.promptText("Enter the Name of the Output File");
    atStep(location::kOpenReport, [&] { s_.report.openReport(state_.outputFileName); });
    showBlankLine();
    state_.surfaceSpeed = number(location::kSurfaceSpeed, "Enter the FPM You Wish to Use");
    showBlankLine();
  }

  void runRanges() {
    ReportRows rows(s_.report, s_.screen, s_.control);
    for (;;) {
      showBlankLine();
      state_.segmentEndDiameter =
          number(location::kSegmentEndDiameter,
                 "Enter the DIA Increment from the Machining Data HandBook");
      showBlankLine();
      state_.segmentEndFeed =
          number(location::kSegmentEndFeed, "Enter the IPR Associated with that Increment");
      runRange(state_, rows);
      state_.continueChoice =
          number(location::kContinueChoice, "If You are Done Type [0] to Quit or [1] to cont.");
      if (state_.continueChoice == 0) return;
      prepareNextRange(state_);
    }
  }

  DialogueServices& s_;
  RunState state_;
};

}  // namespace

void runDialogue(DialogueServices& services) {
  Dialogue(services).run();
}

}  // namespace toolrate
