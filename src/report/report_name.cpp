#include "report/report_name.h"

#include <cstddef>

#include "charset/code_page.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kDeviceNameLength = 5;

struct Device {
  std::string_view name;
  ReportTargetKind kind;
  int unit;
};

// Tested in this order; the first match wins.
constexpr Device kDevices[] = {
    {"KYBD:", ReportTargetKind::Keyboard, 0}, {"SCRN:", ReportTargetKind::Screen, 0},
    {"NULL:", ReportTargetKind::Null, 0},     {"LPT1:", ReportTargetKind::Printer, 1},
    {"LPT2:", ReportTargetKind::Printer, 2},  {"LPT3:", ReportTargetKind::Printer, 3},
    {"COM1:", ReportTargetKind::Serial, 1},   {"COM2:", ReportTargetKind::Serial, 2},
};

// Linux names are case-sensitive: only the file's own name is upper-cased, so that the
// directories before it stay reachable as typed. Linux names are UTF-8 text, so the code
// page text goes to the file system as the UTF-8 of the characters it shows: a typed ü is
// the ü of the name that ls lists.
std::string diskPath(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  return utf8Of(std::string(name.substr(0, base)) + upperCased(name.substr(base)));
}

}  // namespace

std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& byte : upper) {
    byte = static_cast<char>(upperCasedCode(static_cast<std::uint8_t>(byte)));
  }
  return upper;
}

ReportName parseReportName(std::string_view typed) {
  const std::string_view name = typed.substr(0, kMaxNameLength);
  if (name.empty()) raiseRunError(RunError::BadName);
  const std::string upper = upperCased(name);
  const std::string_view head = std::string_view(upper).substr(0, kDeviceNameLength);
  for (const Device& device : kDevices) {
    if (head == device.name) {
      return {device.kind, device.unit, upper, upper.substr(kDeviceNameLength), {}};
    }
  }
  if (name.find('\0') != std::string_view::npos) raiseRunError(RunError::BadName);
  return {ReportTargetKind::Disk, 0, diskPath(name), {}, utf8Of(name)};
}

}  // namespace toolrate
