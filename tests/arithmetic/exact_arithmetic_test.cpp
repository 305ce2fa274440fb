// One numeric step: stored as the float nearest its extended value, and each kind of
// arithmetic fault turned into its error code at the step's location.
#include "arithmetic/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr std::uint32_t kSomeStep = 4242;
constexpr Extended kInfinity = Extended::infinity();
constexpr Extended kLargest = Extended::largest();
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// The values come through a volatile, as a run's values come from memory, so that nothing
// is worked out while compiling.
Extended opaque(double value) {
  volatile double held = value;
  return {held};
}
Extended opaque(Extended value) {
  return value;
}

std::optional<std::uint16_t> faultOf(float (*step)()) {
  try {
    step();
  } catch (const RunEnding& ending) {
    EXPECT_EQ(ending.kind, RunEnding::Kind::Error);
    EXPECT_EQ(ending.location, kSomeStep);
    return ending.code;
  }
  return std::nullopt;
}

TEST(ExactArithmeticTest, FaultsGiveTheirCodesAtTheStep) {
  struct Case {
    const char* name;
    float (*step)();
    std::uint16_t code;
  };
  const Case cases[] = {
      {"x / 0", [] { return storeQuotient(kSomeStep, opaque(1), opaque(0)); }, 11},
      {"-x / -0", [] { return storeQuotient(kSomeStep, opaque(-3), opaque(-0.0)); }, 11},
      {"0 / 0", [] { return storeQuotient(kSomeStep, opaque(0), opaque(0)); }, 11},
      {"quotient too large for a float",
       [] { return storeQuotient(kSomeStep, opaque(1), opaque(1e-40)); }, 6},
      {"sum too large for a float", [] { return storeSingle(kSomeStep, opaque(3e38) + 1e38); }, 6},
      {"negative sum too large", [] { return storeSingle(kSomeStep, opaque(-3e38) - 1e38); }, 6},
      {"extended overflow", [] { return storeSingle(kSomeStep, opaque(kLargest) * 2); }, 6},
      {"inf - inf", [] { return storeSingle(kSomeStep, opaque(kInfinity) - kInfinity); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(faultOf(c.step), c.code);
  }
}

TEST(ExactArithmeticTest, UnderflowAndInexactResultsPassSilently) {
  struct Case {
    const char* name;
    Extended value;
    float stored;
  };
  const Case cases[] = {
      {"below the smallest float", opaque(1e-30) * 1e-30, 0.0f},
      {"a denormal float", opaque(1e-20) * 1e-20, 1e-40f},
      {"inexact", opaque(1) / 3, 1.0f / 3.0f},
      {"just above the largest float", opaque(kLargestFloat) + 1e20, kLargestFloat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(storeSingle(kSomeStep, c.value), c.stored) << c.name;
  }
  EXPECT_EQ(storeQuotient(kSomeStep, opaque(1e-30), opaque(1e20)), 0.0f);
}

TEST(ExactArithmeticTest, StoresTheFloatNearestTheExtendedValueNotTheDoubleOne) {
  // 2^24 + 1 + 2^-30 is a hair above a tie between two floats: rounded through a double
  // first, it becomes the tie and then goes to the even float below.
  const Extended value = opaque(16777217.0) + 0x1p-30;
  EXPECT_EQ(storeSingle(kSomeStep, value), 16777218.0f);
  EXPECT_EQ(static_cast<float>(value.toDouble()), 16777216.0f);
  EXPECT_EQ(storeQuotient(kSomeStep, value * 3, opaque(3)), 16777218.0f);
}

TEST(ExactArithmeticTest, ConstantsAreTheWidenedDoubles) {
  EXPECT_TRUE(constant(0.2618) == Extended(0.2618));
  EXPECT_EQ(constant(0.2618).toDouble(), 0.2618);
}

}  // namespace
}  // namespace toolrate
