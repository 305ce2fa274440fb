// The system's own words for a Windows error code, for standard error.
#pragma once

#include <windows.h>

#include <string>

namespace toolrate {

// In UTF-8, without the full stop and line end they come with; the number where the system
// has no words for it.
std::string systemText(DWORD error);

}  // namespace toolrate
