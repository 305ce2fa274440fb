#include "screen/transcript_text.h"

#include "charset/code_page.h"

namespace toolrate {

std::string transcriptCodes(const TextScreen& screen, int row, int columns) {
  std::string codes = screen.rowText(row).substr(0, static_cast<std::size_t>(columns));
  const auto last = codes.find_last_not_of(std::string_view(" \0", 2));
  codes.erase(last == std::string::npos ? 0 : last + 1);
  return codes;
}

std::string TranscriptText::finished(std::string_view codes) {
  std::string line;
  if (codes.starts_with(started_)) {
    codes.remove_prefix(started_.size());
  } else {
    line = "\n";  // the row changed under its start (a cursor code): the start stands alone
  }
  started_.clear();
  return line + utf8Of(codes) + "\n";
}

std::string TranscriptText::started(std::string_view codes) {
  if (codes.size() <= started_.size() || !codes.starts_with(started_)) return {};
  std::string bytes = utf8Of(codes.substr(started_.size()));
  started_ = codes;
  return bytes;
}

// The question is the row up to the cursor, without the blank after the question mark: an
// empty reply leaves the row without it.
void TranscriptText::follow(const TextScreen& screen) {
  if (screen.cursorVisible() && !inReply_) {
    question_ = transcriptCodes(screen, screen.cursorRow(), screen.cursorColumn() - 1);
  }
  inReply_ = screen.cursorVisible();
}

std::string TranscriptText::waitingQuestion() {
  return inReply_ ? started(question_) : std::string();
}

}  // namespace toolrate
