// The report's file system on Windows: CreateFileW with the name in UTF-16, the long form for
// long paths, the report locked while the run holds it, and the names Windows keeps for its
// devices opened as those devices.
#pragma once

#include "report/file_system.h"

namespace toolrate {

FileSystem& windowsFileSystem();

}  // namespace toolrate
