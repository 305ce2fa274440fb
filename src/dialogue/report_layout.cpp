/*
 * Lays out the report as text on a ReportFile. The header takes the material text and surface
 * speed from the run state, so both must be set first. Rows then go through masks whose widths
 * match the header's underlines.
 */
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

  // The underlines end at columns 14, 24 and 34, where the row masks of 14, 10 and 10 characters
  // end; change both together.
  report.writeText("         _____");
  report.writeText("     _____");
  report.writeText("     _____");
  report.endLine();
}

namespace {

// Read once for every row.
constexpr DigitMask kDiameterMask("##########.###");
constexpr DigitMask kRpmMask("##########");
constexpr DigitMask kIpmMask(" #######.#");

}  // namespace

void writeReportRow(ReportFile& report, const TableRow& row) {
  // A room for each field: the three texts stand until the line is written.
  MaskRoom diameter;
  MaskRoom rpm;
  MaskRoom ipm;
  // All three fields are formatted before writeLine starts, so an error thrown while formatting
  // leaves no partial row.
  report.writeLine({formatMask(kDiameterMask, row.diameter, diameter),
                    formatMask(kRpmMask, row.rowRpm, rpm), formatMask(kIpmMask, row.rowIpm, ipm)});
}

}  // namespace toolrate
