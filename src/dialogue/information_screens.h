// The three information pages and the closing screen.
#pragma once

#include <cstdint>

#include "console/pauser.h"
#include "console/random_sequence.h"
#include "console/text_screen.h"
#include "console/tone_queue.h"
#include "report/report_file.h"

namespace toolrate {

// The closing tone's frequency in hertz from the next value r of the sequence: 1000 * r + 50
// in extended precision, rounded to the nearest whole number, ties to even.
std::int16_t closingFrequency(RandomSequence& random);

void showInformationPages(TextScreen& screen, Pauser& pauser);
// Ends the run normally (throws RunEnding) after the credits line and the last pause.
[[noreturn]] void showClosingScreen(TextScreen& screen, ToneQueue& tones, RandomSequence& random,
                                    ReportFile& report, Pauser& pauser);

}  // namespace toolrate
