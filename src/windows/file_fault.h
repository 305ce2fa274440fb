// The classes of file-system failure that the report tells apart, whatever system reports
// them. (The shared seam of the report's file system brings its own; this stands in until then.)
#pragma once

#include <cstdint>

namespace toolrate {

enum class FileFault : std::uint8_t {
  None,
  NotFound,
  AccessDenied,
  ReadOnly,
  DiskFull,
  DeviceError,
  TooManyFiles,
  OutOfMemory,
  NotSameDevice,
  Locked,
  Interrupted,
  Other
};

}  // namespace toolrate
