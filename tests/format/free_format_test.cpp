// The free format: fixed point, exponent form, whole numbers and the error report's numbers.
#include "format/free_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// The `typed` text is only a label for the trace and is never parsed, so it may be words such as
// "negative zero". The input is `value`, already rounded to a float by the compiler.
struct FreeCase {
  const char* typed;
  float value;
  // Compared whole, spaces included: the first position holds the minus or a space, and one space
  // follows the number.
  const char* text;
};

// The expected digits are those of the float, not of the literal. Near 12345678901 floats lie 1024
// apart, so 12345678848 is written. 0.1f is stored slightly above 0.1 and so stays in fixed point.
// 1234.567f is exactly 1234.5670166015625, a tie at the sixteenth digit, and the expected text
// keeps the 2.
TEST(FreeFormat, WritesTheStoredValue) {
  const FreeCase cases[] = {
      {"350", 350.0f, " 350 "},
      {"82.5", 82.5f, " 82.5 "},
      {"82.3", 82.3f, " 82.30000305175781 "},
      {"1234567", 1234567.0f, " 1234567 "},
      {"12345678", 12345678.0f, " 12345678 "},
      {"1E8", 1e8f, " 100000000 "},
      {"12345678901", 12345678901.0f, " 12345678848 "},
      {"-3", -3.0f, "-3 "},
      {"0", 0.0f, " 0 "},
      {"negative zero", -0.0f, " 0 "},
      {"0.5", 0.5f, " .5 "},
      {"-0.5", -0.5f, "-.5 "},
      {"0.1", 0.1f, " .1000000014901161 "},
      {"1234.567", 1234.567f, " 1234.567016601562 "},
      {"0.015625", 0.015625f, " 1.5625E-002 "},
      {"0.05", 0.05f, " 5.000000074505806E-002 "},
      {"0.0001", 0.0001f, " 9.999999747378752E-005 "},
      {"1E16", 1e16f, " 1.000000027256422E+016 "},
      // Below 0.1 the exponent form takes over, decided on all 16 digits.
      {"float below 0.1", std::nextafter(0.1f, 0.0f), " 9.999999403953552E-002 "},
      {"0.25", 0.25f, " .25 "},
      {"-1.5", -1.5f, "-1.5 "},
      {"largest fraction", 8388607.5f, " 8388607.5 "},
      {"-1E-20", -1e-20f, "-9.999999682655225E-021 "},
      {"largest float", std::numeric_limits<float>::max(), " 3.402823466385289E+038 "},
      {"smallest float", std::numeric_limits<float>::denorm_min(), " 1.401298464324817E-045 "},
      {"2^64", 18446744073709551616.0f, " 1.844674407370955E+019 "},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(formatFree(c.value), c.text);
  }
}

TEST(FreeFormat, WritesTheWholeNumbersOfTheErrorReport) {
  EXPECT_EQ(formatFreeWhole(6), " 6 ");
  EXPECT_EQ(formatFreeWhole(76), " 76 ");
  EXPECT_EQ(formatFreeWhole(0), " 0 ");
  // No float holds this number, the nearest being 4294967296, so the digits must not pass through
  // one.
  EXPECT_EQ(formatFreeWhole(4294967295u), " 4294967295 ");
  // Sixteen nines, the largest number written out in full; one more needs a seventeenth digit and
  // takes the exponent form.
  EXPECT_EQ(formatFreeWhole(9'999'999'999'999'999), " 9999999999999999 ");
  // Beyond what the report needs, but still rounded rather than cut.
  EXPECT_EQ(formatFreeWhole(10'000'000'000'000'000), " 1E+016 ");
}

TEST(FreeFormat, HasNoTextForAnInfinityOrANaN) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    try {
      formatFree(value);
      // Reached only when a text came back instead of the run error.
      ADD_FAILURE() << "no run error";
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.kind, RunEnding::Kind::Error);
      EXPECT_EQ(ending.code, 6);
    }
  }
}

}  // namespace
}  // namespace toolrate
