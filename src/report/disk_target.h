// The report as a disk file: each item one write request of exactly its bytes, CR LF line
// ends, the column counted in bytes since the last line end.
#pragma once

#include <memory>
#include <string>

#include "report/file_system.h"
#include "report/report_target.h"

namespace toolrate {

// Creates the file empty (replacing one of that name); a refusal ends the run.
std::unique_ptr<ReportTarget> openDiskTarget(FileSystem& files, const std::string& path);

}  // namespace toolrate
