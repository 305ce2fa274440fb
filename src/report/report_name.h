// What the name typed for the report selects: one of the device names, tested on the first
// five bytes of the upper-cased name, or a disk file and the path to create it under.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

enum class ReportTargetKind { Keyboard, Screen, Null, Printer, Serial, Disk };

struct ReportName {
  ReportTargetKind kind = ReportTargetKind::Disk;
  int unit = 0;          // printer 1-3 or serial port 1-2
  std::string name;      // upper-cased; for a disk file the path as it is created, in UTF-8
  std::string settings;  // what follows the colon (a serial port's settings)
  std::string typed;     // for a disk file, the path as typed, in UTF-8
};

// Letters a to z become A to Z; every other byte stays.
std::string upperCased(std::string_view text);

// Ends the run with error 64 for an empty name, and for a file name holding a byte 0, which
// no file can be named and which must not silently stand for a shorter name.
ReportName parseReportName(std::string_view typed);

}  // namespace toolrate
