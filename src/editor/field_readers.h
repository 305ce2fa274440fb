// The reply buffer of a question and the two field readers that take a number or a text from
// its start. Pure functions of the reply's bytes: no screen, no keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolrate {

// One typed reply: up to 255 bytes, and where the next field starts.
class ReplyLine {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ReplyLine() = default;
  // A reply as if typed and ended; longer text is cut at the limit, as the editor would.
  explicit ReplyLine(std::string_view typed);

  void clear();
  void append(std::uint8_t character);  // ignored when full
  void removeLast();                    // ignored when empty
  void rewind() { readPosition_ = 0; }  // the reply has ended: read from its start

  bool empty() const { return characters_.empty(); }
  bool full() const { return characters_.size() >= kMaxLength; }
  std::size_t length() const { return characters_.size(); }
  const std::string& characters() const { return characters_; }

  // Reading, for the field readers.
  std::size_t readPosition() const { return readPosition_; }
  std::size_t countLeft() const { return characters_.size() - readPosition_; }
  std::optional<std::uint8_t> peek() const;
  void advance() {
    if (readPosition_ < characters_.size()) ++readPosition_;
  }
  void skipBlanks();  // space, tab and line feed

 private:
  std::string characters_;
  std::size_t readPosition_ = 0;
};

// A number exactly as read: (-1 if negative) * significand * 10^exponent. Held wider than
// float, and without any rounding yet, so that rounding to float happens once.
struct ExactDecimal {
  bool negative = false;
  std::uint64_t significand = 0;  // at most 18 decimal digits
  int exponent = 0;               // -306 to 306
  bool operator==(const ExactDecimal&) const = default;
};

// The number at the read position: a decimal number, or an &-based integer. A reply that is
// not a number, or a number past the reader's limits, gives positive zero.
ExactDecimal takeNumberField(ReplyLine& reply);

// The text at the read position: quoted, or up to the first comma.
std::string takeTextField(ReplyLine& reply);

// Rounds to the nearest float, ties to even, denormals included. Infinite (with the value's
// sign) when the magnitude is too large for a float.
float roundToSingle(const ExactDecimal& value);

}  // namespace toolrate
