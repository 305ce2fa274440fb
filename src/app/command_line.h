// The command line, by the GNU conventions. With no argument the program runs its dialogue;
// --help (-h) and --version answer on standard output and end it, --help winning over
// anything else; an unambiguous abbreviation of a long option stands for it, and "--" ends
// the options. Anything else is refused with status 2. Arguments in, texts and status out.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace toolrate {

struct CommandLineAnswer {
  bool runDialogue = false;
  std::string output;  // for standard output
  std::string error;   // for standard error
  int exitStatus = 0;
};

// `arguments` leaves out the program's own name; `manualCommand` gives what the usage names
// for reading the manual ("man toolrate"), asked only for the usage.
CommandLineAnswer answerCommandLine(
    std::span<const std::string_view> arguments, std::string_view version,
    const std::function<std::string()>& manualCommand = [] { return "man toolrate"; });

}  // namespace toolrate
