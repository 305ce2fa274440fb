/*
 * Joins the two texts as given, even empty ones, without a closing newline.
 */
#include "app/standard_error_line.h"

namespace toolrate {

std::string standardErrorLine(std::string_view subject, std::string_view what) {
  std::string line = "toolrate: ";
  line += subject;
  line += ": ";
  line += what;
  return line;
}

}  // namespace toolrate
