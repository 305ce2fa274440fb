// The lines that the program writes on standard error about a run, in the usual form of a
// command's complaint: `toolrate: standard output: No space left on device`.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

// "toolrate: ", what the line is about, ": " and what happened to it.
std::string standardErrorLine(std::string_view subject, std::string_view what);

}  // namespace toolrate
