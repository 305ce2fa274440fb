/*
 * Shows the fixed text around the calculation: the help pages before the job's questions, and the
 * credits that end the run. Each page is a constant table of lines, drawn by one shared helper and
 * held on the screen by a counted pause. The closing sequence also draws a random tone and closes
 * the report, then leaves by exception, so nothing after it in the dialogue runs.
 */
#include "dialogue/information_screens.h"

#include <span>
#include <string_view>

#include "dialogue/locations.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

using Lines = std::span<const std::string_view>;

// Trailing spaces are part of the texts.
constexpr std::string_view kPageOne[] = {
    "        \tKestavon Machine & Tool Co. INC.",
    "\t\t\t318 Tarrow Street",
    "\t\t\t\tHolbrecht,VT 05999",
    "\t\t\t\t\tVoice(555) 555-0142",
    "\t\t\t\t\t\tFax (555) 555-0178",
    "",
    "\t\t\t\t\tProgrammed by",
    "\t\t\t\tDana Eld Porter 9/90",
    "",
    "\t\t\tToolrate.EXE",
    "",
    "Press [CTRL BREAK] to Exit",
};

constexpr std::string_view kPageTwo[] = {
    "",
    "",
    "                  This program is a speed and feed calculator.",
    "",
    "                  It is based on the Machining Data Handbook.  ",
    "",
    "The input required for program operation is.",
    "",
    "1.    A copy of the Machining Data Handbook. ",
    "2.    FPM required.",
    "3.    IPR required.",
    "4.    Tool Dia increment.",
    "",
    "      With that information the operator can produce an output that consists",
    "      of...",
    "",
    "1.    Material name.",
    "2.    Machining operation.",
    "3.    FPM.",
    "4.    Dia.",
    "5.    IPM.",
    "6.    RPM.",
};

// The steps are rounded for the reader: the table adds 0.015625 and 0.03125 inch, and changes over
// just above 1 inch.
constexpr std::string_view kPageThree[] = {
    "",
    "  The program generates diameter increments of .015 up to 1 inch from",
    "  1 to 2 inches the increment is .03",
    " ",
    "  The only known flaw is that you can not specify an increment of more",
    "  that 1 inch at a time, if you do the program will not function correctly.",
    "",
    "",
    "",
    "                            Thanks for using TOOLRATE.EXE ",
    "                                 I hope it works for you. ",
};

constexpr std::string_view kCredits = "                     Programmed by Dana Eld Porter 9/90";
constexpr int kBlankLinesBeforeCredits = 6;

constexpr std::uint32_t kPageOnePause = 100000;
constexpr std::uint32_t kPagePause = 450000;
constexpr std::uint32_t kClosingPause = 10000;

// Takes a span, so tables of different lengths share it without a stored count.
void showPage(TextScreen& screen, Lines lines) {
  screen.clearScreen();
  for (std::string_view line : lines) showLine(screen, line);
}

}  // namespace

std::int16_t closingFrequency(RandomSequence& random) {
  // A tie goes to the even side: r = 0.0625 gives 112.5 and so 112, not 113.
  const Extended frequency = (Extended(1000) * random.nextRandom() + 50).nearestEvenInteger();
  return static_cast<std::int16_t>(frequency.toInteger());
}

void showInformationPages(TextScreen& screen, Pauser& pauser) {
  showPage(screen, kPageOne);
  pauser.countedPause(kPageOnePause);
  showPage(screen, kPageTwo);
  pauser.countedPause(kPagePause);
  showPage(screen, kPageThree);
  // Without this pause the dialogue would clear the last page at once.
  pauser.countedPause(kPagePause);
}

void showClosingScreen(TextScreen& screen, ToneQueue& tones, RandomSequence& random,
                       ReportFile& report, Pauser& pauser) {
  screen.clearScreen();
  atStep(location::kClosingColors, [&] { screen.setColors(4, 15); });
  // Cleared again because the colours have changed since the first clear.
  screen.clearScreen();
  atStep(location::kClosingTone, [&] { tones.playTone(closingFrequency(random), 2); });
  for (int i = 0; i < kBlankLinesBeforeCredits; ++i) showLine(screen, "");
  showLine(screen, kCredits);
  // Closed before the pause, so a run broken off while the credits stand already has its report
  // closed; a failure here ends the run at this step, with the credits already written.
  atStep(location::kCloseReport, [&] { report.closeReport(); });
  pauser.countedPause(kClosingPause);
  throw RunEnding::normal();
}

}  // namespace toolrate
