#include "dialogue/information_screens.h"
#include "runtime/run_ending.h"
// PLACEHOLDER: the information and closing screens are being built.
namespace toolrate {
void showInformationPages(TextScreen&, Pauser&) {}
void showClosingScreen(TextScreen&, ToneQueue&, RandomSequence&, ReportFile& report, Pauser&) {
  report.closeReport();
  throw RunEnding::normal();
}
}  // namespace toolrate
