// What the run makes sure of at start: its standard descriptors, the system version and the
// memory for the run.
#pragma once

namespace toolrate {

// Opens each of standard input, output and error that the program was started without on
// /dev/null. Called first, before any descriptor is made: otherwise the next one made (the
// keyboard's own pipes, a sound card's, the report) would take the closed number, and the
// run would wait for keys on its own pipe or write its screen into it. A closed standard
// input is then one that has ended.
void openClosedStandardDescriptors();

// Returns only when both checks pass; on Linux they always do.
void checkStartUp();

}  // namespace toolrate
