// The number field reader against a slow reference written from the reading rules: the exact
// decimal it reads, and the float it rounds to (by hand, with big integers, ties to even),
// compared by bit pattern.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "editor/field_readers.h"
#include "fuzz_check.h"
#include "slow_big_integer.h"

namespace toolrate::fuzzing {
namespace {

// ---- Reading, from the rules ---------------------------------------------------------------

struct Cursor {
  const std::string& text;
  std::size_t at = 0;
  int peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
  bool isDigit() const { return peek() >= '0' && peek() <= '9'; }
};

ExactDecimal positiveZero() {
  return {};
}

ExactDecimal readBased(Cursor& in) {
  ++in.at;  // &
  int base = 8;
  switch (in.peek()) {
    case 'H':
    case 'h':
      base = 16;
      ++in.at;
      break;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
      base = 8;
      ++in.at;
      break;
    case 'B':
    case 'b':
      base = 2;
      ++in.at;
      break;
    default:
      break;
  }
  auto digit = [&]() -> int {
    const int c = in.peek();
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
  };
  if (digit() < 0) return positiveZero();
  long value = 0;
  for (int d = digit(); d >= 0; d = digit()) {
    value = value * base + d;
    if (value > 65535) return positiveZero();
    ++in.at;
  }
  const long pattern = value >= 32768 ? value - 65536 : value;
  return {pattern < 0, static_cast<std::uint64_t>(std::labs(pattern)), 0};
}

ExactDecimal readDecimal(Cursor& in) {
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') negative = in.text[in.at++] == '-';
  std::string digits;
  int fractionDigits = 0;
  while (in.isDigit()) digits += in.text[in.at++];
  if (in.peek() == '.') {
    ++in.at;
    for (; in.isDigit(); ++fractionDigits) digits += in.text[in.at++];
  }
  if (digits.empty()) return positiveZero();
  long exponent = 0;
  const int letter = in.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    ++in.at;
    bool exponentNegative = false;
    if (in.peek() == '+' || in.peek() == '-') exponentNegative = in.text[in.at++] == '-';
    if (!in.isDigit()) return positiveZero();
    bool tooLarge = false;
    while (in.isDigit()) {
      exponent = exponent * 10 + (in.text[in.at++] - '0');
      tooLarge = tooLarge || exponent > 324;
      if (tooLarge) exponent = 1000;  // keeps reading without overflowing
    }
    if (tooLarge) return positiveZero();
    if (exponentNegative) exponent = -exponent;
  }
  if (digits.size() > 18) return positiveZero();
  const long effective = exponent - fractionDigits;
  if (effective < -306 || effective > 306) return positiveZero();
  return {negative, std::stoull(digits), static_cast<int>(effective)};
}

ExactDecimal referenceRead(const std::string& reply) {
  Cursor in{reply};
  while (in.peek() == ' ' || in.peek() == '\t' || in.peek() == '\n') ++in.at;
  return in.peek() == '&' ? readBased(in) : readDecimal(in);
}

// ---- Rounding to float, by hand ------------------------------------------------------------

// floor(log2(numerator / denominator)) for a non-zero quotient.
int floorLog2(const SlowBigInteger& numerator, const SlowBigInteger& denominator) {
  int guess = numerator.bitLength() - denominator.bitLength();
  auto atLeast = [&](int power) {  // numerator / denominator >= 2^power
    return power >= 0 ? compare(numerator, denominator.shiftedLeft(power)) >= 0
                      : compare(numerator.shiftedLeft(-power), denominator) >= 0;
  };
  while (!atLeast(guess)) --guess;
  while (atLeast(guess + 1)) ++guess;
  return guess;
}

float referenceRound(const ExactDecimal& value) {
  if (value.significand == 0) return value.negative ? -0.0f : 0.0f;
  SlowBigInteger numerator(value.significand);
  for (int i = 0; i < value.exponent; ++i) numerator.multiply(10);
  const SlowBigInteger denominator =
      SlowBigInteger::powerOfTen(value.exponent < 0 ? -value.exponent : 0);

  const int power = floorLog2(numerator, denominator);
  if (power > 127) return value.negative ? -INFINITY : INFINITY;
  // 24 significant bits for a normal float; denormals keep their bits down to 2^-149.
  const int unit = std::max(power - 23, -149);
  SlowBigInteger scaledNumerator = unit < 0 ? numerator.shiftedLeft(-unit) : numerator;
  const SlowBigInteger scaledDenominator = unit > 0 ? denominator.shiftedLeft(unit) : denominator;
  std::uint64_t quotient = scaledNumerator.divideSmallQuotient(scaledDenominator, 26);
  const int half = compare(scaledNumerator.shiftedLeft(1), scaledDenominator);
  if (half > 0 || (half == 0 && (quotient & 1) != 0)) ++quotient;
  const float magnitude = std::ldexp(static_cast<float>(quotient), unit);  // exact, or infinite
  return value.negative ? -magnitude : magnitude;
}

std::string describe(const ExactDecimal& value) {
  return std::string(value.negative ? "-" : "+") + std::to_string(value.significand) + "E" +
         std::to_string(value.exponent);
}

}  // namespace
}  // namespace toolrate::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toolrate;
  using namespace toolrate::fuzzing;
  const std::string typed = textOf(data, size, ReplyLine::kMaxLength);

  ReplyLine reply(typed);
  const ExactDecimal read = takeNumberField(reply);
  const ExactDecimal expected = referenceRead(typed);
  expectEqual("the exact number read", typed, describe(expected), describe(read));
  expectEqual("the float it rounds to", typed, bitsOf(referenceRound(expected)),
              bitsOf(roundToSingle(read)));
  return 0;
}
