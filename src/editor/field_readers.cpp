#include "editor/field_readers.h"

#include <cfenv>
#include <cstdlib>

#include "charset/code_page.h"

namespace toolrate {

// ---- The reply buffer ----------------------------------------------------------------------

ReplyLine::ReplyLine(std::string_view typed) : characters_(typed.substr(0, kMaxLength)) {}

void ReplyLine::clear() {
  characters_.clear();
  readPosition_ = 0;
}

void ReplyLine::append(std::uint8_t character) {
  if (!full()) characters_.push_back(static_cast<char>(character));
}

void ReplyLine::removeLast() {
  if (empty()) return;
  characters_.pop_back();
  if (readPosition_ > characters_.size()) readPosition_ = characters_.size();
}

std::optional<std::uint8_t> ReplyLine::peek() const {
  if (readPosition_ >= characters_.size()) return std::nullopt;
  return static_cast<std::uint8_t>(characters_[readPosition_]);
}

void ReplyLine::skipBlanks() {
  for (auto c = peek(); c == ' ' || c == '\t' || c == '\n'; c = peek()) advance();
}

namespace {

constexpr int kMaxMantissaDigits = 18;
constexpr int kMaxExponent = 324;  // the exponent's digits may never make more than this
constexpr int kMaxEffectiveExponent = 306;

// ---- Character classes (ASCII only: bytes above 127 are never digits or letters here) ------

std::optional<int> digitValue(std::optional<std::uint8_t> c, int base) {
  if (!c) return std::nullopt;
  int value = base;  // invalid unless set below
  if (*c >= '0' && *c <= '9') value = *c - '0';
  if (*c >= 'A' && *c <= 'F') value = *c - 'A' + 10;
  if (*c >= 'a' && *c <= 'f') value = *c - 'a' + 10;
  if (value >= base) return std::nullopt;
  return value;
}

bool isDecimalDigit(std::optional<std::uint8_t> c) {
  return digitValue(c, 10).has_value();
}

// Takes an optional sign; true for a minus.
bool takeSign(ReplyLine& reply) {
  const auto c = reply.peek();
  if (c != '+' && c != '-') return false;
  reply.advance();
  return c == '-';
}

// ---- Decimal numbers -----------------------------------------------------------------------

struct Mantissa {
  std::uint64_t digits = 0;  // the value of all digits, while there are at most 18
  int count = 0;             // every digit, leading and trailing zeros included
  int fractionCount = 0;     // digits after the decimal point
};

void takeDigits(ReplyLine& reply, Mantissa& mantissa, bool afterPoint) {
  for (; isDecimalDigit(reply.peek()); reply.advance()) {
    if (++mantissa.count <= kMaxMantissaDigits) {
      mantissa.digits = mantissa.digits * 10 + (*reply.peek() - '0');
    }
    if (afterPoint) ++mantissa.fractionCount;
  }
}

// The exponent straight after a mantissa: 0 when there is none; nothing when the letter has
// no digits after it or its digits grow above the limit at any point.
std::optional<int> takeExponent(ReplyLine& reply) {
  const auto letter = reply.peek();
  if (!letter || (upperCasedCode(*letter) != 'E' && upperCasedCode(*letter) != 'D')) return 0;
  reply.advance();
  const bool negative = takeSign(reply);
  if (!isDecimalDigit(reply.peek())) return std::nullopt;
  int value = 0;
  bool tooLarge = false;
  for (; isDecimalDigit(reply.peek()); reply.advance()) {
    if (!tooLarge) value = value * 10 + (*reply.peek() - '0');
    tooLarge = tooLarge || value > kMaxExponent;
  }
  if (tooLarge) return std::nullopt;
  return negative ? -value : value;
}

ExactDecimal takeDecimal(ReplyLine& reply) {
  const bool negative = takeSign(reply);
  Mantissa mantissa;
  takeDigits(reply, mantissa, false);
  if (reply.peek() == '.') {
    reply.advance();
    takeDigits(reply, mantissa, true);
  }
  if (mantissa.count == 0) return {};
  const std::optional<int> exponent = takeExponent(reply);
  if (!exponent || mantissa.count > kMaxMantissaDigits) return {};
  const int effective = *exponent - mantissa.fractionCount;
  if (effective < -kMaxEffectiveExponent || effective > kMaxEffectiveExponent) return {};
  return {negative, mantissa.digits, effective};
}

// ---- Based integers ------------------------------------------------------------------------

// The base letter after the ampersand, taken when it is one; any other character leaves
// base 8 and stays to be read as the first digit.
int takeBase(ReplyLine& reply) {
  const auto letter = reply.peek();
  if (!letter) return 8;
  switch (upperCasedCode(*letter)) {
    case 'H':
      reply.advance();
      return 16;
    case 'O':
    case 'Q':
      reply.advance();
      return 8;
    case 'B':
      reply.advance();
      return 2;
    default:
      return 8;
  }
}

ExactDecimal takeBased(ReplyLine& reply) {
  reply.advance();  // the ampersand
  const int base = takeBase(reply);
  if (!digitValue(reply.peek(), base)) return {};
  std::uint32_t value = 0;
  bool tooLarge = false;
  for (auto digit = digitValue(reply.peek(), base); digit; digit = digitValue(reply.peek(), base)) {
    if (!tooLarge) value = value * base + *digit;
    tooLarge = tooLarge || value > 0xFFFF;
    reply.advance();
  }
  if (tooLarge) return {};
  // The 16-bit pattern read as a signed integer: 32768-65535 are -32768 to -1.
  const int pattern = value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
  return {pattern < 0, static_cast<std::uint64_t>(pattern < 0 ? -pattern : pattern), 0};
}

// ---- Texts ---------------------------------------------------------------------------------

// The characters up to the terminator or the end of the reply; the terminator is taken too.
std::string takeUntil(ReplyLine& reply, std::uint8_t terminator) {
  std::string text;
  for (auto c = reply.peek(); c && *c != terminator; c = reply.peek()) {
    text.push_back(static_cast<char>(*c));
    reply.advance();
  }
  reply.advance();
  return text;
}

}  // namespace

ExactDecimal takeNumberField(ReplyLine& reply) {
  reply.skipBlanks();
  if (reply.peek() == '&') return takeBased(reply);
  return takeDecimal(reply);
}

std::string takeTextField(ReplyLine& reply) {
  reply.skipBlanks();
  if (reply.peek() != '"') return takeUntil(reply, ',');
  reply.advance();
  return takeUntil(reply, '"');
}

float roundToSingle(const ExactDecimal& value) {
  // strtof rounds the exact decimal value once, correctly; handed only digits and an
  // exponent, it never meets a locale's decimal point.
  const std::string text = (value.negative ? "-" : "") + std::to_string(value.significand) + "E" +
                           std::to_string(value.exponent);

  // The flags that reading raises (inexact, underflow, overflow) belong to no step of the
  // calculation, so they are kept out of the caller's environment.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  const float result = std::strtof(text.c_str(), nullptr);
  std::fesetenv(&environment);
  return result;
}

}  // namespace toolrate
