#include "report/report_file.h"

#include <string>
#include <utility>

#include "format/free_format.h"
#include "report/device_targets.h"
#include "report/disk_target.h"
#include "report/printer_target.h"
#include "report/report_name.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr std::uint16_t kZoneWidth = 14;

std::unique_ptr<ReportTarget> openTarget(const ReportName& name, const RunControl& control,
                                         const ReportDevices& devices) {
  switch (name.kind) {
    case ReportTargetKind::Keyboard:
      return openKeyboardTarget();
    case ReportTargetKind::Screen:
      return devices.openScreen();
    case ReportTargetKind::Null:
      return openNullTarget();
    case ReportTargetKind::Printer:
      return makePrinterTarget([start = devices.startPrintJob, printer = name.unit, &control] {
        return start(printer, control);
      });
    case ReportTargetKind::Serial:
      return devices.openSerial(name.unit, name.settings, control);
    case ReportTargetKind::Disk:
      break;
  }
  return openDiskTarget(devices.files, name.name, control);
}

// What ended the run before the report was whole, in a few words.
std::string cutShortBy(const RunEnding& ending) {
  switch (ending.kind) {
    case RunEnding::Kind::Break:
      return "a break";
    case RunEnding::Kind::Error:
      return "error " + std::to_string(ending.code);
    case RunEnding::Kind::EndOfInput:
      return "the end of input";
    case RunEnding::Kind::Signal:
      return "signal " + std::to_string(ending.signal);
    case RunEnding::Kind::Normal:
      break;
  }
  return "the end of the run";
}

// A device by its name without the colon and settings ("COM1"), a disk file by its path.
std::string subjectOf(const ReportName& name) {
  if (name.kind == ReportTargetKind::Disk) return name.name;
  return name.name.substr(0, name.name.find(':'));
}

}  // namespace

ReportFile::ReportFile(const RunControl& control, ReportDevices devices)
    : control_(control), devices_(std::move(devices)) {}
ReportFile::~ReportFile() = default;

void ReportFile::openReport(std::string_view typed) {
  ReportName name = parseReportName(typed);
  // A device node, FIFO or socket is taken by the name typed, which is the system's own
  // (/dev/null, /dev/stdout): upper-cased it would be a new file beside it.
  if (name.kind == ReportTargetKind::Disk && devices_.files.isSpecialFile(name.typed)) {
    name.name = name.typed;
  }
  subject_ = subjectOf(name);
  closed_ = false;
  diskPath_.clear();
  onChannel([&] { target_ = openTarget(name, control_, devices_); });
  if (name.kind == ReportTargetKind::Disk) diskPath_ = name.name;
}

void ReportFile::writeText(std::string_view text) {
  onChannel([&] { target().write(text); });
}

void ReportFile::writeLine(std::initializer_list<std::string_view> items) {
  onChannel([&] { target().writeLine(items); });
}

void ReportFile::writeNumber(float value) {
  writeText(formatFree(value));
}

void ReportFile::nextZone() {
  const auto spaces = static_cast<std::size_t>(kZoneWidth - target().column() % kZoneWidth);
  writeText(std::string(spaces, ' '));
}

void ReportFile::endLine() {
  onChannel([&] { target().endLine(); });
}

void ReportFile::closeReport() {
  // The channel counts as closed even when closing fails and ends the run.
  std::unique_ptr<ReportTarget> closing = std::move(target_);
  if (!closing) return;
  try {
    onChannel([&] { closing->close(false); });
  } catch (const RunEnding& failed) {
    noteClosed(*closing, cutShortBy(failed));
    throw;
  }
  noteClosed(*closing, "");
}

std::optional<RunEnding> ReportFile::closeQuietly(const RunEnding& ending) {
  std::unique_ptr<ReportTarget> closing = std::move(target_);
  if (!closing) return std::nullopt;
  noteClosed(*closing, cutShortBy(ending));
  try {
    closing->close(false);
  } catch (const RunEnding& failed) {
    if (failed.kind == RunEnding::Kind::Error &&
        failed.code == errorNumber(RunError::FileNotFound)) {
      return failed;
    }
  } catch (...) {
  }
  return std::nullopt;
}

void ReportFile::noteClosed(const ReportTarget& closed, std::string cutBy) {
  closed_ = true;
  cutBy_ = std::move(cutBy);
  requestId_ = closed.requestId();
}

std::string ReportFile::closingLine(std::string_view shownPath) const {
  if (!closed_) return "";
  const std::string cut = cutBy_.empty() ? "" : " cut short by " + cutBy_;
  if (!diskPath_.empty()) {
    if (cut.empty()) return "report written to " + std::string(shownPath);
    return "report in " + std::string(shownPath) + cut;
  }
  if (requestId_.empty()) return "";
  return subject_ + ": request id is " + requestId_ +
         (cut.empty() ? "" : " (" + cut.substr(1) + ")");
}

template <class Step>
void ReportFile::onChannel(Step&& step) {
  try {
    step();
  } catch (RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Error && ending.subject.empty()) ending.subject = subject_;
    throw;
  }
}

ReportTarget& ReportFile::target() {
  // Writing to a channel that is not open is a fault of the caller; the run ends rather than
  // touching a target that is not there.
  if (!target_) raiseRunError(RunError::OtherFailure);
  return *target_;
}

}  // namespace toolrate
