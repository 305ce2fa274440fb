#include "dialogue/cutting_table.h"
// PLACEHOLDER: the cutting table is being built.
namespace toolrate {
void runRange(RunState&, RowSink&) {}
void prepareNextRange(RunState&) {}
}  // namespace toolrate
