/*
 * Turns the arguments into an answer for the caller to act on: run the dialogue, or write a text
 * and end with a status. Nothing is written here. The first argument chooses the answer, and a
 * second one turns an accepted choice into a refusal.
 */
#include "runtime/command_line.h"

namespace toolrate {
namespace {

constexpr int kUsageStatus = 2;

constexpr std::string_view kUsage =
    R"(Usage: toolrate [--help | -h | --version]

A speed-and-feed calculator for the machine shop: for a surface speed and one or
more tool-diameter ranges it writes a table of spindle speeds and feed rates to
a report. It takes no options: every setting is a reply in its dialogue.

Keys in a reply:
  Enter              ends the reply
  Backspace, Left    erases the last character
  Esc                erases the whole reply
  Ctrl+\             Ctrl+Break: ends the run; the report keeps what it has

The report goes to the file named, or to a device: SCRN: (the screen), NULL:,
KYBD:, LPT1: to LPT3: (printers), COM1: and COM2: (/dev/ttyS0, /dev/ttyS1),
such as "COM1:9600,N,8,1,CS,LF".

Unattended, with standard input not a terminal, each line is a reply and
standard output receives a plain transcript:
  printf '0\n1\nSTEEL\nreport.txt\n80\n.125\n.002\n0\n' | toolrate

Exit status: 0 done or Ctrl+Break; 1 input ended at a question; 2 a bad
argument; the error code (5 to 76) after a run-time error; 128 + the signal
after SIGHUP or SIGTERM.

The whole of it: man toolrate
)";

// runDialogue stays false and output stays empty, so a refusal carries only its error text and
// status.
CommandLineAnswer refused(std::string_view argument, std::string_view why) {
  CommandLineAnswer answer;
  answer.error = "toolrate: " + std::string(why) + " '" + std::string(argument) +
                 "' (toolrate --help shows the usage)\n";
  answer.exitStatus = kUsageStatus;
  return answer;
}

}  // namespace

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments,
                                    std::string_view version) {
  CommandLineAnswer answer;
  if (arguments.empty()) {
    answer.runDialogue = true;
    return answer;
  }
  const std::string_view first = arguments[0];
  if (first == "--help" || first == "-h") {
    answer.output = kUsage;
  } else if (first == "--version") {
    answer.output = "toolrate " + std::string(version) + "\n";
  } else {
    return refused(first, "unknown argument");
  }
  // Tested after the first argument, so "x y" is refused for x and "--help y" for y. The help text
  // already stored is dropped with `answer`.
  if (arguments.size() > 1) return refused(arguments[1], "unexpected argument");
  return answer;
}

}  // namespace toolrate
