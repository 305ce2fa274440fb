// The command line. With no argument the program runs its dialogue; --help (-h) and --version
// answer on standard output and end it; anything else is refused with status 2. Pure:
// arguments in, texts and status out.
#pragma once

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

// `arguments` leaves out the program's own name.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments,
                                    std::string_view version);

}  // namespace toolrate
