// The command line: what each form prints, where, and the status it ends with.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolrate {
namespace {

// What a case expects. Dialogue and Refusal both leave the output empty; runDialogue, the status
// and the error text tell them apart.
enum class Answer { Dialogue, Usage, Version, Refusal };

// Compared as a whole, so its version must be the one the test passes to answerCommandLine.
constexpr const char* kVersionText =
    "toolrate 3.1.4\n"
    "Copyright (C) 2026 the toolrate authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// A refusal is two lines, the reason and the pointer to --help, each with its line end; the cases
// spell out only the reason.
std::string refusal(const std::string& why) {
  return "toolrate: " + why + "\nTry 'toolrate --help' for more information.\n";
}

// The cases also fix which argument wins: a help option beats whatever stands before or after it,
// even a refusal, but after -- it is an operand like any other.
TEST(CommandLine, EachFormAndItsAnswer) {
  const struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    Answer answer;
    std::string error;  // for a refusal
  } cases[] = {
      {"no argument", {}, Answer::Dialogue, ""},
      {"--help", {"--help"}, Answer::Usage, ""},
      {"-h", {"-h"}, Answer::Usage, ""},
      {"--version", {"--version"}, Answer::Version, ""},
      {"abbreviated --version", {"--vers"}, Answer::Version, ""},
      {"abbreviated --help", {"--h"}, Answer::Usage, ""},
      {"--help wins over a later option", {"--help", "--bogus"}, Answer::Usage, ""},
      {"--help wins over an earlier refusal", {"--bogus", "--help"}, Answer::Usage, ""},
      {"--help wins over --version", {"--version", "--help"}, Answer::Usage, ""},
      {"--help wins over an operand", {"report.txt", "-h"}, Answer::Usage, ""},
      {"-- ends the options", {"--version", "--"}, Answer::Version, ""},
      {"after --, --help is an operand",
       {"--", "--help"},
       Answer::Refusal,
       refusal("unexpected argument '--help'")},
      {"unknown long option",
       {"--verbose"},
       Answer::Refusal,
       refusal("unrecognized option '--verbose'")},
      {"unknown short option", {"-x"}, Answer::Refusal, refusal("invalid option -- 'x'")},
      {"a value for an option that takes none",
       {"--version=2"},
       Answer::Refusal,
       refusal("option '--version' takes no value")},
      {"a file name is no option",
       {"report.txt"},
       Answer::Refusal,
       refusal("unexpected argument 'report.txt'")},
      {"an empty argument", {""}, Answer::Refusal, refusal("unexpected argument ''")},
      {"more after --version",
       {"--version", "now"},
       Answer::Refusal,
       refusal("unexpected argument 'now'")},
  };
  for (const Case& c : cases) {
    const CommandLineAnswer answer = answerCommandLine(c.arguments, "3.1.4");
    EXPECT_EQ(answer.runDialogue, c.answer == Answer::Dialogue) << c.name;
    EXPECT_EQ(answer.exitStatus, c.answer == Answer::Refusal ? 2 : 0) << c.name;
    // The error is empty in every row but the refusals, so this also proves that --bogus followed
    // by --help leaves no complaint behind.
    EXPECT_EQ(answer.error, c.error) << c.name;
    switch (c.answer) {
      case Answer::Usage:
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix.
        EXPECT_EQ(answer.output.rfind("Usage: toolrate", 0), 0u) << c.name;
        break;
      case Answer::Version:
        EXPECT_EQ(answer.output, kVersionText) << c.name;
        break;
      case Answer::Dialogue:
      case Answer::Refusal:
        EXPECT_EQ(answer.output, "") << c.name;
        break;
    }
  }
}

TEST(CommandLine, UsageNamesWhatAFirstTimeUserNeeds) {
  // The function passed here supplies the manual command, which must come back in the last line of
  // the usage.
  const std::string usage = answerCommandLine(std::vector<std::string_view>{"-h"}, "1", [] {
                              return "man -l docs/toolrate.1";
                            }).output;
  // Looks for each text anywhere in the usage, so its layout and order may change freely.
  for (const char* needed :
       {"-h, --help", "--version", "reply", "Ctrl+\\", "Ctrl+Break", "SCRN:", "NULL:", "KYBD:",
        "LPT1:", "COM1:", "\"COM1:9600,N,8,1,CS,LF\"", "| toolrate", "Exit status"}) {
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  }
  EXPECT_TRUE(usage.ends_with("\nThe whole of it: man -l docs/toolrate.1\n")) << usage;
  std::size_t lineStart = 0;
  for (std::size_t end; (end = usage.find('\n', lineStart)) != std::string::npos;) {
    // The length leaves out the line end, so a line may hold 79 bytes at most.
    EXPECT_LT(end - lineStart, 80u) << usage.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
  // The loop measures only lines that end in a line feed. Text after the last one would escape the
  // length check, and here leaves lineStart short of the size.
  EXPECT_EQ(lineStart, usage.size()) << "the usage ends with a line end";
}

}  // namespace
}  // namespace toolrate
