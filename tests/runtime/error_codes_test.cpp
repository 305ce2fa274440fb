// The run-time errors as the manual page lists them: the same numbers, no more and no fewer.
#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace toolrate {
namespace {

constexpr bool ascending() {
  for (std::size_t i = 1; i < kAllRunErrors.size(); ++i)
    if (errorNumber(kAllRunErrors[i - 1]) >= errorNumber(kAllRunErrors[i])) return false;
  return true;
}
static_assert(ascending(), "each error once, in the order of the manual page");

// The numbers that the manual page's ERRORS section sets in bold, one a paragraph.
std::set<int> manualErrorNumbers() {
  const std::filesystem::path manual = TOOLRATE_MANUAL_PAGE;
  std::ifstream in(manual);
  EXPECT_TRUE(in) << "cannot read " << manual;
  const std::regex heading(R"(^\.SH\s+(.*)$)");
  const std::regex entry(R"(^\.B\s+(\d+)\s*$)");
  std::set<int> numbers;
  bool inErrors = false;
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, match, heading))
      inErrors = match[1] == "ERRORS";
    else if (inErrors && std::regex_match(line, match, entry))
      numbers.insert(std::stoi(match[1]));
  }
  return numbers;
}

TEST(ErrorCodesTest, ManualPageListsEveryErrorAndNoOther) {
  std::set<int> enumerated;
  for (RunError error : kAllRunErrors) enumerated.insert(errorNumber(error));
  const std::set<int> listed = manualErrorNumbers();
  ASSERT_FALSE(listed.empty()) << "no ERRORS section with numbered entries";
  EXPECT_EQ(listed, enumerated);
}

}  // namespace
}  // namespace toolrate
