// The line that standard error receives for a failure, in the system's own form.
#include "app/error_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"

namespace toolrate {
namespace {

// Fixes whole error lines, so that a change of wording, punctuation or order shows up here, and
// then checks that the words behind the error numbers can be told apart.
TEST(StandardErrorLine, Forms) {
  struct Case {
    const char* name;
    const char* subject;
    // Text given here takes the place of the error's own meaning; when it is empty, error 24
    // supplies "device timeout" instead. An empty subject drops out together with its colon.
    const char* systemText;
    std::optional<RunErrorPlace> error;
    std::string line;
  } cases[] = {
      {"a file error in the system's words", "REPORT.TXT", "No such file or directory",
       RunErrorPlace{76, 112}, "toolrate: REPORT.TXT: No such file or directory (error 76 at 112)"},
      {"a device error without them", "LPT1", "", RunErrorPlace{24, 115},
       "toolrate: LPT1: device timeout (error 24 at 115)"},
      {"an arithmetic error", "", "", RunErrorPlace{6, 205}, "toolrate: overflow (error 6 at 205)"},
      {"the system's words without a run-time error", "standard output", "No space left on device",
       std::nullopt, "toolrate: standard output: No space left on device"},
      {"control characters of a name", "a\x1b[2Jb\n", "Permission denied", RunErrorPlace{75, 112},
       "toolrate: a?[2Jb?: Permission denied (error 75 at 112)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(standardErrorLine(c.subject, c.systemText, c.error), c.line) << c.name;
  }
}

TEST(StandardErrorLine, EveryErrorHasAMeaningOfItsOwn) {
  // The set keeps views, not copies, so errorMeaning must return text that outlives the call.
  std::set<std::string_view> meanings;
  for (RunError error : kAllRunErrors) {
    const std::string_view meaning = errorMeaning(errorNumber(error));
    // No listed error may read just "failure", and a meaning used twice fails at the insert below.
    EXPECT_NE(meaning, "failure") << errorNumber(error);
    EXPECT_TRUE(meanings.insert(meaning).second) << meaning;
  }
}

}  // namespace
}  // namespace toolrate
