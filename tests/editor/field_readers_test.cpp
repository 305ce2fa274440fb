// The number and text fields taken from a reply, and the rounding of a number to float.
#include "editor/field_readers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace toolrate {
namespace {

using namespace std::string_view_literals;

constexpr float kInfinite = std::numeric_limits<float>::infinity();

float readNumber(std::string_view typed) {
  ReplyLine reply(typed);
  return roundToSingle(takeNumberField(reply));
}

std::string readText(std::string_view typed) {
  ReplyLine reply(typed);
  return takeTextField(reply);
}

// Bit patterns, so that a negative zero is told apart from zero.
std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

struct NumberCase {
  std::string_view typed;
  float expected;  // infinite: the number is too large for a float (error 6)
};

const NumberCase kNumberCases[] = {
    {""sv, 0.0f},
    {"0"sv, 0.0f},
    {"1"sv, 1.0f},
    {" 1 "sv, 1.0f},
    {"\t\n 7"sv, 7.0f},
    {"6000"sv, 6000.0f},
    {".5"sv, 0.5f},
    {"1."sv, 1.0f},
    {"2.5E-1"sv, 0.25f},
    {"1.5E2"sv, 150.0f},
    {"1.5e+2"sv, 150.0f},
    {"1D2"sv, 100.0f},
    {"1d2"sv, 100.0f},
    {"1E0000000001"sv, 10.0f},
    {"abc"sv, 0.0f},
    {"12abc"sv, 12.0f},
    {"12E"sv, 0.0f},
    {"12easy"sv, 0.0f},
    {"12E+"sv, 0.0f},
    {"12E-x"sv, 0.0f},
    {"12 easy"sv, 12.0f},
    {"1 000"sv, 1.0f},
    {"1,2"sv, 1.0f},
    {"6,000"sv, 6.0f},
    {"1/2"sv, 1.0f},
    {"12.5.3"sv, 12.5f},
    {"5!"sv, 5.0f},
    {"5#"sv, 5.0f},
    {"-3"sv, -3.0f},
    {"+3"sv, 3.0f},
    {"- 3"sv, 0.0f},
    {"+-3"sv, 0.0f},
    {"-"sv, 0.0f},
    {"."sv, 0.0f},
    {".E5"sv, 0.0f},
    {"-.5"sv, -0.5f},
    {"-0"sv, -0.0f},
    {"-0.00"sv, -0.0f},
    {"12\0"
     "3"sv,
     12.0f},
    // Based integers.
    {"&H1F"sv, 31.0f},
    {"&h1f"sv, 31.0f},
    {"&17"sv, 15.0f},
    {"&O17"sv, 15.0f},
    {"&q17"sv, 15.0f},
    {"&B101"sv, 5.0f},
    {"&B102"sv, 2.0f},
    {"&HFFFF"sv, -1.0f},
    {"&H8000"sv, -32768.0f},
    {"&H7FFF"sv, 32767.0f},
    {"&H0000FFFF"sv, -1.0f},
    {"&H10000"sv, 0.0f},
    {"&177777"sv, -1.0f},
    {"&200000"sv, 0.0f},
    {"&9"sv, 0.0f},
    {"&HG"sv, 0.0f},
    {"&"sv, 0.0f},
    {"-&H1F"sv, 0.0f},
    // The limits of a decimal number.
    {"100000000000000000"sv, 1e17f},
    {"1000000000000000000"sv, 0.0f},
    {"1.000000000000000000"sv, 0.0f},
    {"000000000000000001"sv, 1.0f},
    {"0000000000000000001"sv, 0.0f},
    {"123456789012345678"sv, 123456789012345678.0f},
    {"3E38"sv, 3e38f},
    {"-3E38"sv, -3e38f},
    {"1E39"sv, kInfinite},
    {"-1E39"sv, -kInfinite},
    {"1E306"sv, kInfinite},
    {"1E307"sv, 0.0f},
    {"-1E307"sv, 0.0f},
    {"1E324"sv, 0.0f},
    {"1E400"sv, 0.0f},
    {"-1E400"sv, 0.0f},
    {"1.00000000000000000E323"sv, kInfinite},  // effective exponent 306
    {"1.00000000000000000E324"sv, 0.0f},       // effective exponent 307
    {"1E-306"sv, 0.0f},
    {"1E-307"sv, 0.0f},
    {"1000E-309"sv, 0.0f},  // 1E-306 written with a larger mantissa
    {"1E-50"sv, 0.0f},
    {"-1E-50"sv, -0.0f},
    // Rounding at the top of the float range: the halfway point to 2^128 is
    // 3.40282356779733661637...E38; below it stays the largest float, above it is too large.
    {"340282356779733661E21"sv, std::numeric_limits<float>::max()},
    {"340282356779733662E21"sv, kInfinite},
    // Denormals round without error.
    {"1E-45"sv, std::numeric_limits<float>::denorm_min()},
    {"1.17549421E-38"sv, std::bit_cast<float>(std::uint32_t{0x007FFFFF})},
};

TEST(NumberField, ReadsAndRoundsEveryCase) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(::testing::Message() << "reply \"" << c.typed << "\"");
    EXPECT_EQ(bits(readNumber(c.typed)), bits(c.expected))
        << "read " << readNumber(c.typed) << ", expected " << c.expected;
  }
}

TEST(NumberField, ZerosOfTheLimitsArePositiveWhateverTheSign) {
  for (std::string_view typed : {"-1E400"sv, "-1E307"sv, "-12E"sv, "-1000000000000000000"sv}) {
    SCOPED_TRACE(typed);
    ReplyLine reply(typed);
    EXPECT_EQ(takeNumberField(reply), ExactDecimal{});
  }
}

TEST(NumberField, KeepsTheExactDecimalUntilRounding) {
  ReplyLine reply("-12.50E3");
  EXPECT_EQ(takeNumberField(reply), (ExactDecimal{true, 1250, 1}));
}

// A value just above the halfway point between two floats: going through double first
// lands exactly on the halfway point, which then rounds to even, the wrong way.
TEST(NumberField, RoundsOnceNotThroughDouble) {
  constexpr std::string_view typed = "1.00000005960464478";  // 18 digits
  const float viaDouble = static_cast<float>(std::strtod(std::string(typed).c_str(), nullptr));
  ASSERT_EQ(viaDouble, 1.0f) << "the case no longer shows double rounding";
  EXPECT_EQ(readNumber(typed), std::nextafter(1.0f, 2.0f));
}

TEST(NumberField, LeavesTheFloatingPointFlagsAlone) {
  std::feclearexcept(FE_ALL_EXCEPT);
  readNumber("1E39");
  readNumber("1E-50");
  readNumber("0.1");
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

struct TextCase {
  std::string_view typed;
  std::string_view expected;
};

const TextCase kTextCases[] = {
    {"STEEL"sv, "STEEL"sv},
    {"STEEL, ROUGH"sv, "STEEL"sv},
    {"\"STEEL, ROUGH\""sv, "STEEL, ROUGH"sv},
    {"  STEEL ROUGH  "sv, "STEEL ROUGH  "sv},
    {"\t\nSTEEL"sv, "STEEL"sv},
    {"\" STEEL \""sv, " STEEL "sv},
    {"\"STEEL"sv, "STEEL"sv},
    {"\""sv, ""sv},
    {"\"\""sv, ""sv},
    {"\"A\"B"sv, "A"sv},
    {"A\"B\""sv, "A\"B\""sv},
    {",STEEL"sv, ""sv},
    {""sv, ""sv},
    {"   "sv, ""sv},
    {"AB\0C"sv, "AB\0C"sv},
    {"A\x03\x07Z"sv, "A\x03\x07Z"sv},
    {"\xe1\x9b, x"sv, "\xe1\x9b"sv},
};

TEST(TextField, ReadsEveryCase) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(::testing::Message() << "reply \"" << c.typed << "\"");
    EXPECT_EQ(readText(c.typed), c.expected);
  }
}

TEST(TextField, HoldsAWholeFullReply) {
  const std::string letters(ReplyLine::kMaxLength, 'Q');
  EXPECT_EQ(readText(letters), letters);
}

TEST(ReplyLineBuffer, TakesNoMoreThan255Characters) {
  ReplyLine reply;
  for (int i = 0; i < 300; ++i) reply.append('x');
  EXPECT_EQ(reply.length(), 255u);
  EXPECT_TRUE(reply.full());
  reply.removeLast();
  EXPECT_EQ(reply.length(), 254u);
  EXPECT_EQ(ReplyLine(std::string(300, 'y')).length(), 255u);
}

}  // namespace
}  // namespace toolrate
