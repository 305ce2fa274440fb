#include "screen/live_row.h"

#include "charset/code_page.h"

namespace toolrate {

std::string LiveRow::show(std::string_view codes, int width) {
  // One column stays free: a character in the last one could make the terminal wrap.
  if (width > 0 && codes.size() >= static_cast<std::size_t>(width)) {
    codes.remove_prefix(codes.size() - static_cast<std::size_t>(width - 1));
  }
  if (codes == shown_) return {};
  // Drawn whole, not just the key typed, so that a line that something else wrote on meanwhile
  // (a transcript reader that was late) is mended at the next key.
  std::string bytes = codes.size() < shown_.size() ? erase() : "\r";
  bytes += utf8Of(codes);
  shown_ = codes;
  return bytes;
}

std::string LiveRow::erase() {
  if (shown_.empty()) return {};
  std::string bytes = "\r" + std::string(shown_.size(), ' ') + "\r";
  shown_.clear();
  return bytes;
}

std::string LiveRow::keep(std::string_view codes) {
  std::string bytes = show(codes, 0) + "\r\n";
  shown_.clear();
  return bytes;
}

}  // namespace toolrate
