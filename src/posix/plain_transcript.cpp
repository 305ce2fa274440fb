#include "posix/plain_transcript.h"

#include <cstring>

#include "charset/code_page.h"
#include "posix/input_wait.h"

namespace toolrate {

std::string transcriptCodes(const TextScreen& screen, int row) {
  std::string codes = screen.rowText(row);
  const auto last = codes.find_last_not_of(std::string_view(" \0", 2));
  codes.erase(last == std::string::npos ? 0 : last + 1);
  return codes;
}

void PlainTranscript::write(std::string_view codes) {
  if (!lostError_.empty()) return;
  const std::string line = utf8Of(codes) + "\n";
  // A transcript that takes no more is given up; the run itself goes on, for the report.
  const WriteResult result = writeAll(fd_, line.data(), line.size(), control_);
  if (result.error != 0) lostError_ = std::strerror(result.error);
  // Cut short by a signal that ends the run: it ends here, not at some later question.
  if (!result) control_.checkInterruption();
}

}  // namespace toolrate
