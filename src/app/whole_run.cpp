#include "app/whole_run.h"

#include <memory>
#include <utility>

#include "app/end_of_run.h"
#include "app/error_line.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "frontend/run_keys.h"
#include "report/report_file.h"
#include "screen/text_screen.h"

namespace toolrate {

RunResult runWhole(RunParts parts) {
  RunKeys keys(parts.keyboard, parts.display, parts.control);
  ToneQueue& tones = parts.tones;
  TextScreen screen(parts.display, {[&tones] { tones.playBeep(); }, [&keys] { keys.testBreak(); }});
  LineInput input(screen, keys);
  ReportFile report(parts.control, withScreenTarget(std::move(parts.devices), screen));
  RandomSequence random;
  const std::unique_ptr<Pauser> pauser = makeCountedPauser(keys, std::move(parts.pauseClock));
  DialogueServices services{screen, input, report, tones, random, *pauser, parts.control};

  const RunOutcome outcome = runProgram(services);
  RunResult result{outcome.exitStatus, {}, {}, {}, {}};
  // What could not be put back is no success either.
  if (!parts.display.putBack() && result.exitStatus == 0) result.exitStatus = 1;
  if (std::string notice = parts.display.closingNotice(); !notice.empty()) {
    result.closingLines.push_back(std::move(notice));
  }
  if (!outcome.errorLine.empty()) result.closingLines.push_back(outcome.errorLine);
  // A report that was removed is nowhere to be found; the line before said so.
  if (outcome.exitStatus != errorNumber(RunError::FileNotFound)) {
    result.reportPath = report.diskPath();
    const std::string& path = result.reportPath;
    result.reportLine = report.closingLine(parts.shownPath ? parts.shownPath(path) : path);
  }
  // The transcript is lost, not the report: the run went on, and says so now.
  if (const std::string lost = parts.display.transcriptError(); !lost.empty()) {
    result.transcriptLine = standardErrorLine("standard output", lost);
    if (result.exitStatus == 0) result.exitStatus = 1;
  }
  return result;
}

}  // namespace toolrate
