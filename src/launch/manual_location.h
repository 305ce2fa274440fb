// Where a reader of the usage finds the manual page.
#pragma once

#include <string>

namespace toolrate {

// "man toolrate" for an installed program; for one run from its build tree, whose page is not
// installed, "man -l" and the page in the source tree that the build tree was made from
// (relative to the working directory where that is shorter: "man -l docs/toolrate.1").
std::string manualCommand();

}  // namespace toolrate
