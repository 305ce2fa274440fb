// The text field reader against a reference written from the rules: blanks skipped, then a
// quoted text up to the next double quote, or a plain one up to the first comma.
#include <cstdint>
#include <string>

#include "editor/field_readers.h"
#include "fuzz_check.h"

namespace {

std::string referenceText(const std::string& reply) {
  std::size_t at = reply.find_first_not_of(" \t\n");
  if (at == std::string::npos) return {};
  if (reply[at] == '"') {
    const std::size_t close = reply.find('"', at + 1);
    return reply.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  }
  const std::size_t comma = reply.find(',', at);
  return reply.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toolrate;
  using namespace toolrate::fuzzing;
  const std::string typed = textOf(data, size, ReplyLine::kMaxLength);

  ReplyLine reply(typed);
  const std::string text = takeTextField(reply);
  expectEqual("the text field", typed, referenceText(typed), text);
  expectTrue(text.size() <= ReplyLine::kMaxLength, "a text holds at most 255 bytes", typed);
  return 0;
}
