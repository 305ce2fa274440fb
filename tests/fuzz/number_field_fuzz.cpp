// The number field reader on any reply: what it reads is within its limits and reads back the
// same from its own decimal form, and the float it rounds to matches a slow reference (by
// hand, with big integers, ties to even), compared by bit pattern. The reading rule itself is
// the reader's, held to its cases by the unit tests.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "editor/field_readers.h"
#include "fuzz_check.h"
#include "slow_big_integer.h"

namespace toolrate::fuzzing {
namespace {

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
  expectTrue(read.significand < 1'000'000'000'000'000'000u, "a significand of 18 digits at most",
             typed);
  expectTrue(read.exponent >= -306 && read.exponent <= 306, "an exponent within 306", typed);
  expectTrue(reply.readPosition() <= typed.size(), "a read position within the reply", typed);
  ReplyLine written(describe(read));
  expectEqual("the number read back from its decimal form", typed, describe(read),
              describe(takeNumberField(written)));
  expectEqual("the float it rounds to", typed, bitsOf(referenceRound(read)),
              bitsOf(roundToSingle(read)));
  return 0;
}
