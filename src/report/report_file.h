// The report channel: opened once by the name the operator typed, written through at once
// (no buffering anywhere), closed on the closing screen or by the end of the run.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "report/report_devices.h"
#include "report/report_target.h"
#include "runtime/run_control.h"
#include "runtime/run_ending.h"

namespace toolrate {

class ReportFile {
 public:
  // `control` is the run's, checked while a serial line keeps the report waiting; `devices`
  // are where the report goes (tests make their calls fail).
  ReportFile(const RunControl& control, ReportDevices devices);
  ~ReportFile();

  void openReport(std::string_view typed);
  void writeText(std::string_view text);
  // A whole line: each item in turn, as writeText writes it, then the line end.
  void writeLine(std::initializer_list<std::string_view> items);
  void writeNumber(float value);
  void nextZone();
  void endLine();
  void closeReport();  // a failure to close ends the run
  // The end of a run that `ending` cut short: closes the channel if it is open and ignores a
  // failure to close, but for one: the ending (error 53, with the system's words) when the
  // report was a disk file that no name in the file system reaches any more (removed during
  // the run), a loss that no ending may hide.
  std::optional<RunEnding> closeQuietly(const RunEnding& ending);
  bool isOpen() const { return target_ != nullptr; }
  // The path of the disk file that this run's report was created as; empty when the report
  // went to a device or was never opened.
  const std::string& diskPath() const { return diskPath_; }
  // What became of the report, for the operator once the run is over, with `shownPath` for
  // the disk file's path: "report written to PATH" when closeReport() closed it whole,
  // "report in PATH cut short by a break" (error N, signal N, the end of input) when the
  // run ended before, "LPT1: request id is OFFICE-12" for a print job; empty when there is
  // nothing to say (no report, a screen, a serial line).
  std::string closingLine(std::string_view shownPath) const;

 private:
  ReportTarget& target();
  // Runs `step` on the channel; a run-time error it raises names the channel's file or device.
  template <class Step>
  void onChannel(Step&& step);
  void noteClosed(const ReportTarget& closed, std::string cutBy);

  const RunControl& control_;
  ReportDevices devices_;
  std::unique_ptr<ReportTarget> target_;
  std::string subject_;  // the file or device, for the messages on standard error
  std::string diskPath_;
  bool closed_ = false;  // a report was opened and has been closed
  std::string cutBy_;    // what cut it short ("a break"), empty when it was closed whole
  std::string requestId_;
};

}  // namespace toolrate
