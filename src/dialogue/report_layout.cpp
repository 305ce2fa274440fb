#include "dialogue/report_layout.h"
// PLACEHOLDER: the report layout is being built.
namespace toolrate {
void writeReportHeader(ReportFile&, const RunState&) {}
void writeReportRow(ReportFile&, const TableRow&) {}
}  // namespace toolrate
