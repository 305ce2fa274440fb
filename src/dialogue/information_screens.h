// The three information pages and the closing screen.
#pragma once

#include <cstdint>

#include "dialogue/random_sequence.h"
#include "frontend/pauser.h"
#include "report/report_file.h"
#include "screen/text_screen.h"
#include "tones/tone_queue.h"

namespace toolrate {

// The closing tone's frequency in hertz from the next value r of the sequence: 1000 * r + 50
// in extended precision, rounded to the nearest whole number, ties to even.
std::int16_t closingFrequency(RandomSequence& random);

void showInformationPages(TextScreen& screen, Pauser& pauser);
// Ends the run normally (throws RunEnding) after the credits line and the last pause.
[[noreturn]] void showClosingScreen(TextScreen& screen, ToneQueue& tones, RandomSequence& random,
                                    ReportFile& report, Pauser& pauser);

}  // namespace toolrate
