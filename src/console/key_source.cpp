/*
 * Takes in waiting keys first, then turns a requested break into a thrown ending.
 */
#include "console/key_source.h"

#include "runtime/run_ending.h"

namespace toolrate {

void testBreak(KeySource& keys) {
  keys.pump();
  if (breakRequested.exchange(false)) {
    keys.discardPending();
    throw RunEnding::breakKey();
  }
}

}  // namespace toolrate
