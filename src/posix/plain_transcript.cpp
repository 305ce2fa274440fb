#include "posix/plain_transcript.h"

#include <cstring>

#include "charset/code_page.h"
#include "posix/input_wait.h"

namespace toolrate {

std::string transcriptCodes(const TextScreen& screen, int row, int columns) {
  std::string codes = screen.rowText(row).substr(0, static_cast<std::size_t>(columns));
  const auto last = codes.find_last_not_of(std::string_view(" \0", 2));
  codes.erase(last == std::string::npos ? 0 : last + 1);
  return codes;
}

void PlainTranscript::write(std::string_view codes) {
  std::string line;
  if (codes.starts_with(started_)) {
    codes.remove_prefix(started_.size());
  } else {
    line = "\n";  // the row changed under its start (a cursor code): the start stands alone
  }
  started_.clear();
  send(line + utf8Of(codes) + "\n");
}

void PlainTranscript::showStart(std::string_view codes) {
  if (codes.size() <= started_.size() || !codes.starts_with(started_)) return;
  send(utf8Of(codes.substr(started_.size())));
  started_ = codes;
}

void PlainTranscript::send(const std::string& bytes) {
  if (!lostError_.empty()) return;
  // A transcript that takes no more is given up; the run itself goes on, for the report.
  const WriteResult result = writeAll(fd_, bytes.data(), bytes.size(), control_);
  if (result.error != 0) lostError_ = std::strerror(result.error);
  // Cut short by a signal that ends the run: it ends here, not at some later question.
  if (!result) control_.checkInterruption();
}

}  // namespace toolrate
