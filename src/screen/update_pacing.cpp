/*
 * Starts the frame's wait at the first unseen change.
 */
#include "screen/update_pacing.h"

namespace toolrate {

bool UpdatePacing::changed(Clock::time_point now) {
  changedSinceWork_ = true;
  // Later changes must not restart the wait.
  if (!firstUnseen_) firstUnseen_ = now;
  return due(now);
}

}  // namespace toolrate
