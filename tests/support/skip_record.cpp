// Linked into every unit test program: each skipped test is added, with the reason it gave, to
// the file that TOOLRATE_SKIP_LOG names, so that the test command can count the skips of all
// its runs (ctest only shows which tests skipped, not why).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string skipReason(const testing::TestResult& result) {
  std::string reason;
  for (int i = 0; i < result.total_part_count(); ++i) {
    const testing::TestPartResult& part = result.GetTestPartResult(i);
    if (part.skipped() && part.message() != nullptr) reason = part.message();
  }
  for (char& c : reason) {
    if (c == '\n') c = ' ';
  }
  return reason;
}

class SkipRecorder : public testing::EmptyTestEventListener {
 public:
  explicit SkipRecorder(const char* path) : path_(path) {}

  void OnTestEnd(const testing::TestInfo& test) override {
    if (!test.result()->Skipped()) return;
    // One short append per line, so that tests running side by side do not mix their lines.
    std::string line = std::string(test.test_suite_name()) + "." + test.name() + ": " +
                       skipReason(*test.result()) + "\n";
    if (std::FILE* log = std::fopen(path_.c_str(), "a")) {
      std::fputs(line.c_str(), log);
      std::fclose(log);
    }
  }

 private:
  std::string path_;
};

[[maybe_unused]] const bool kSkipRecorderInstalled = [] {
  const char* path = std::getenv("TOOLRATE_SKIP_LOG");
  if (path == nullptr || *path == '\0') return false;
  testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder(path));
  return true;
}();

}  // namespace
