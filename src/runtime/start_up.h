// The start-up checks: the system version and the memory for the run.
#pragma once

namespace toolrate {

// Returns only when both checks pass; on Linux they always do.
void checkStartUp();

}  // namespace toolrate
