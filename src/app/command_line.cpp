/*
 * Turns the arguments into one answer: run the dialogue, or print a text and end with a status.
 * parse lets getopt_long scan the whole command line and only records what it meets;
 * answerCommandLine then chooses by a fixed order: help, the first refusal, the first operand,
 * version, the dialogue. The scan works through getopt's global variables, so two calls must not
 * overlap.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <string>
#include <vector>

namespace toolrate {
namespace {

constexpr int kUsageStatus = 2;

// The text stops in mid-line: answerCommandLine adds the manual's command and the newline.
constexpr std::string_view kUsage =
    R"(Usage: toolrate [OPTION]

A speed-and-feed calculator for the machine shop: for a surface speed and one
or more tool-diameter ranges it writes a table of spindle speeds and feed rates
to a report. Every setting is a reply in its dialogue.

Options:
  -h, --help     show this help and exit
      --version  show the version, copyright and licence and exit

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

The whole of it: )";

constexpr std::string_view kVersionNotice =
    "Copyright (C) 2026 the toolrate authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// getopt_long returns these values as its codes. 'V' is missing from the short options given to
// it, so -V is refused.
enum Option { Help = 'h', Version = 'V' };

// The null third field makes getopt_long return the fourth; the zero entry marks the table's end.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {nullptr, 0, nullptr, 0},
};

CommandLineAnswer refused(const std::string& why) {
  CommandLineAnswer answer;
  answer.error = "toolrate: " + why + "\nTry 'toolrate --help' for more information.\n";
  answer.exitStatus = kUsageStatus;
  return answer;
}

// What getopt_long refused in `argument`, whose option character is `optionCode` (0 for a
// long option that is not known).
std::string refusal(std::string_view argument, int optionCode) {
  const std::string typed(argument);
  // For "--help=x" with code 'h' the text is "option '--help' takes no value", cut at the '='; for
  // "-x" it is "invalid option -- 'x'".
  if (typed.rfind("--", 0) != 0)
    return "invalid option -- '" + std::string(1, static_cast<char>(optionCode)) + "'";
  if (optionCode != 0) return "option '" + typed.substr(0, typed.find('=')) + "' takes no value";
  return "unrecognized option '" + typed + "'";
}

struct Parsed {
  bool help = false;
  bool version = false;
  std::string firstRefusal;  // empty when every option was known
  std::vector<std::string> operands;
};

Parsed parse(std::span<const std::string_view> arguments) {
  // getopt_long skips the first element as the program's name. The copies give it writable,
  // NUL-terminated text, which a string_view does not promise.
  std::vector<std::string> texts{"toolrate"};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  // These pointers lead into the strings of texts, which must not grow or change from here on.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  Parsed parsed;
  opterr = 0;  // the refusals are worded here
  optind = 0;  // a fresh scan, whatever an earlier one left
  const int argc = static_cast<int>(texts.size());
  for (int code; (code = getopt_long(argc, argv.data(), "h", kLongOptions, nullptr)) != -1;) {
    if (code == Help) {
      parsed.help = true;
    } else if (code == Version) {
      parsed.version = true;
    } else if (parsed.firstRefusal.empty()) {
      // Later refusals are dropped, but the scan goes on, so a --help after a bad option is still
      // seen.
      parsed.firstRefusal = refusal(argv[optind - 1], optopt);
    }
  }
  // getopt_long moves operands behind the options unless POSIXLY_CORRECT is set, so they start at
  // optind. They are copied because texts ends with this function.
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
  return parsed;
}

}  // namespace

CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments,
                                    std::string_view version,
                                    const std::function<std::string()>& manualCommand) {
  const Parsed parsed = parse(arguments);
  CommandLineAnswer answer;
  if (parsed.help) {
    answer.output = std::string(kUsage) + manualCommand() + "\n";
  } else if (!parsed.firstRefusal.empty()) {
    // Tested before version, so "--version --bogus" prints no version and ends with status 2.
    return refused(parsed.firstRefusal);
  } else if (!parsed.operands.empty()) {
    return refused("unexpected argument '" + parsed.operands.front() + "'");
  } else if (parsed.version) {
    answer.output = "toolrate " + std::string(version) + "\n" + std::string(kVersionNotice);
  } else {
    answer.runDialogue = true;
  }
  return answer;
}

}  // namespace toolrate
