// One line for standard error in the form of the system's own tools, for a script or a log:
//   toolrate: REPORT.TXT: No such file or directory (error 76 at 112)
//   toolrate: overflow (error 6 at 205)
//   toolrate: standard output: No space left on device
// The screen keeps its own error line; this is the one that standard error receives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolrate {

// A run-time error's number and the step of the program where it ended the run.
struct RunErrorPlace {
  std::uint16_t code = 0;
  std::uint32_t location = 0;
};

// "toolrate: ", then `subject` and ": " unless it is empty (the file or device the failure is
// about), then `systemText` (the system's own words for the failure) unless it is empty, else
// the meaning of the error's code, then " (error N at L)" for a run-time error. No newline,
// no trailing blank; control characters of the subject are shown as '?'.
std::string standardErrorLine(std::string_view subject, std::string_view systemText,
                              std::optional<RunErrorPlace> error = {});

// What a run-time error's code means, in a few words: "overflow", "disk full".
std::string_view errorMeaning(std::uint16_t code);

}  // namespace toolrate
