// The report's content: four header lines, then one 34-character line per table row.
#pragma once

#include "dialogue/run_state.h"
#include "report/report_file.h"

namespace toolrate {

void writeReportHeader(ReportFile& report, const RunState& state);
void writeReportRow(ReportFile& report, const TableRow& row);

}  // namespace toolrate
