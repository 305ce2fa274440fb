#include "posix/plain_transcript.h"

#include <cstring>

#include "posix/input_wait.h"

namespace toolrate {

void PlainTranscript::write(std::string_view codes) {
  send(text_.finished(codes));
}

void PlainTranscript::showWaitingQuestion() {
  const std::string bytes = text_.waitingQuestion();
  if (!bytes.empty()) send(bytes);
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
