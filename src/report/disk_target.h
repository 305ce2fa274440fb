// The report as a disk file: each item one write request of exactly its bytes, CR LF line
// ends, the column counted in bytes since the last line end. The file is locked exclusively
// while the run holds it, so that two runs never write into one report.
#pragma once

#include <memory>
#include <string>

#include "report/file_system.h"
#include "report/report_target.h"
#include "runtime/run_control.h"

namespace toolrate {

// Opens the file, takes its lock and only then empties it (replacing the contents of a file
// of that name). A refusal ends the run; a file that another run holds ends it with error 55
// and is left as it was. A write that a signal cut short asks `control` whether the run ends.
std::unique_ptr<ReportTarget> openDiskTarget(FileSystem& files, const std::string& path,
                                             const RunControl& control);

}  // namespace toolrate
