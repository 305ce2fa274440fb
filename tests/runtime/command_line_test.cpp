// The command line: what each form prints, where, and the status it ends with.
#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolrate {
namespace {

// Each row is one call, judged on all parts of its answer. The dialogue runs only for an empty
// argument list; a refused argument gives status 2, with its message in error and nothing in
// output. A known option does not excuse what follows it: "--version now" is refused for "now" and
// prints no version.
TEST(CommandLine, EachFormAndItsAnswer) {
  const struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    bool runDialogue;
    int exitStatus;
    // When set, the row's output string is not compared; only the start of the usage is.
    bool usageOut;  // the usage on standard output
    std::string output;
    std::string error;
  } cases[] = {
      {"no argument", {}, true, 0, false, "", ""},
      {"--help", {"--help"}, false, 0, true, "", ""},
      {"-h", {"-h"}, false, 0, true, "", ""},
      {"--version", {"--version"}, false, 0, false, "toolrate 3.1.4\n", ""},
      {"unknown option",
       {"--verbose"},
       false,
       2,
       false,
       "",
       "toolrate: unknown argument '--verbose' (toolrate --help shows the usage)\n"},
      {"a file name is no option either",
       {"report.txt"},
       false,
       2,
       false,
       "",
       "toolrate: unknown argument 'report.txt' (toolrate --help shows the usage)\n"},
      {"an empty argument",
       {""},
       false,
       2,
       false,
       "",
       "toolrate: unknown argument '' (toolrate --help shows the usage)\n"},
      {"more after a known option",
       {"--version", "now"},
       false,
       2,
       false,
       "",
       "toolrate: unexpected argument 'now' (toolrate --help shows the usage)\n"},
  };
  for (const Case& c : cases) {
    // The version is passed in by the caller, so the "3.1.4" here and in the --version row must
    // change together.
    const CommandLineAnswer answer = answerCommandLine(c.arguments, "3.1.4");
    EXPECT_EQ(answer.runDialogue, c.runDialogue) << c.name;
    EXPECT_EQ(answer.exitStatus, c.exitStatus) << c.name;
    EXPECT_EQ(answer.error, c.error) << c.name;
    if (c.usageOut) {
      // rfind from position 0 can match only at the very start, so this is a prefix test and
      // leaves the rest of the wording free.
      EXPECT_EQ(answer.output.rfind("Usage: toolrate", 0), 0u) << c.name;
    } else {
      EXPECT_EQ(answer.output, c.output) << c.name;
    }
  }
}

TEST(CommandLine, UsageNamesWhatAFirstTimeUserNeeds) {
  const std::string usage = answerCommandLine(std::vector<std::string_view>{"-h"}, "1").output;
  for (const char* needed :
       {"reply", "Ctrl+\\", "Ctrl+Break", "SCRN:", "NULL:", "KYBD:", "LPT1:", "COM1:",
        "\"COM1:9600,N,8,1,CS,LF\"", "| toolrate", "Exit status", "man toolrate"}) {
    EXPECT_NE(usage.find(needed), std::string::npos) << needed;
  }
  // Each pass measures one line without its line end, in bytes, and allows exactly 80. lineStart
  // then moves past the line end.
  std::size_t lineStart = 0;
  for (std::size_t end; (end = usage.find('\n', lineStart)) != std::string::npos;) {
    EXPECT_LE(end - lineStart, 80u) << usage.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
  // lineStart now stands just after the last line end, so it equals the size only when no
  // unfinished line follows.
  EXPECT_EQ(lineStart, usage.size()) << "the usage ends with a line end";
}

}  // namespace
}  // namespace toolrate
