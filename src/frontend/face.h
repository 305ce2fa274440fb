// A face whose display and keyboard share one device (a terminal, a console, a page): one
// object that is both. The run takes the two apart (app/whole_run.h), so a face may as well
// be two objects.
#pragma once

#include "frontend/display.h"
#include "keys/keyboard.h"

namespace toolrate {

class Face : public Display, public Keyboard {};

}  // namespace toolrate
