#include "dialogue/report_layout.h"

#include "format/mask_format.h"

namespace toolrate {

void writeReportHeader(ReportFile& report, const RunState& state) {
  report.writeText("    ");
  report.writeText(state.materialOperation);
  report.writeText("                             FPM = ");
  report.writeNumber(state.surfaceSpeed);
  report.endLine();

  report.writeText("");
  report.endLine();

  report.writeText("         DIA.");
  report.writeText("      SPEED");
  report.writeText("     FEED");
  report.nextZone();
  report.writeText("     (SPD. = RPM      FD.= IPM)");
  report.endLine();

  report.writeText("         _____");
  report.writeText("     _____");
  report.writeText("     _____");
  report.endLine();
}

void writeReportRow(ReportFile& report, const TableRow& row) {
  report.writeText(formatMask("##########.###", row.diameter));
  report.writeText(formatMask("##########", row.rowRpm));
  report.writeText(formatMask(" #######.#", row.rowIpm));
  report.endLine();
}

}  // namespace toolrate
