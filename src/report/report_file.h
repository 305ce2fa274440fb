// The report channel: opened once by the name the operator typed, written through at once
// (no buffering anywhere), closed on the closing screen or by the end of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_screen.h"
#include "report/file_system.h"
#include "report/report_target.h"
#include "runtime/run_control.h"

namespace toolrate {

class ReportFile {
 public:
  // `control` is the run's, checked while a serial line keeps the report waiting.
  ReportFile(TextScreen& screen, const RunControl& control);
  // `files` stands in for the real file system (tests make its calls fail).
  ReportFile(TextScreen& screen, const RunControl& control, FileSystem& files);
  ~ReportFile();

  void openReport(std::string_view name);
  void writeText(std::string_view text);
  void writeNumber(float value);
  void nextZone();
  void endLine();
  void closeReport();  // a failure to close ends the run
  // The end of a run: closes the channel if it is open and ignores a failure to close.
  void closeQuietly();
  bool isOpen() const { return target_ != nullptr; }

 private:
  ReportTarget& target();

  TextScreen& screen_;
  const RunControl& control_;
  FileSystem& files_;
  std::unique_ptr<ReportTarget> target_;
};

}  // namespace toolrate
