// The report channel: opened once by the name the operator typed, written through at once
// (no buffering anywhere), closed on the closing screen or by the end of the run.
#pragma once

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
  void writeNumber(float value);
  void nextZone();
  void endLine();
  void closeReport();  // a failure to close ends the run
  // The end of a run: closes the channel if it is open and ignores a failure to close, but
  // for one: the ending (error 53, with the system's words) when the report was a disk file
  // that no name in the file system reaches any more (removed during the run), a loss that
  // no ending may hide.
  std::optional<RunEnding> closeQuietly();
  bool isOpen() const { return target_ != nullptr; }
  // The path of the disk file that this run's report was created as; empty when the report
  // went to a device or was never opened.
  const std::string& diskPath() const { return diskPath_; }

 private:
  ReportTarget& target();
  // Runs `step` on the channel; a run-time error it raises names the channel's file or device.
  template <class Step>
  void onChannel(Step&& step);

  const RunControl& control_;
  ReportDevices devices_;
  std::unique_ptr<ReportTarget> target_;
  std::string subject_;  // the file or device, for the messages on standard error
  std::string diskPath_;
};

}  // namespace toolrate
