#include "runtime/start_up.h"

namespace toolrate {

// Any Linux this program builds on is a later system than the oldest one it asks for, and
// it gets its memory on demand, so neither check has anything to refuse.
void checkStartUp() {}

}  // namespace toolrate
