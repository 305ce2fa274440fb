/*
 * Pumps before testing, so a break still unread can end the run now.
 */
#include "keys/key_source.h"

#include "runtime/run_ending.h"

namespace toolrate {

void testBreak(KeySource& keys) {
  keys.pump();
  if (keys.control().takeBreak()) {
    keys.discardPending();
    throw RunEnding::breakKey();
  }
}

}  // namespace toolrate
