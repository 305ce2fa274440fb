// One numeric step: stored as the float nearest its extended value, and each kind of
// floating-point fault raised by real arithmetic turned into its error code at the step.
#include "runtime/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// An arbitrary step number; a fault has to carry it back as its location.
constexpr std::uint32_t kSomeStep = 4242;
constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();

// Runs one step on operands that the compiler cannot see, as a run's values are.
float stepOn(StepKind kind, Extended (*expression)(Extended, Extended), Extended a, Extended b) {
  // Volatile operands are read at run time. Otherwise the compiler could work out 1 / 0 or 1 / 3
  // itself, and no floating-point flag would be raised while the step runs.
  volatile Extended left = a;
  volatile Extended right = b;
  // The lambda puts off the arithmetic until storeStep calls it, so that its flags are raised
  // inside the step and not before it.
  return storeStep(kSomeStep, kind, [&] { return expression(left, right); });
}

Extended sum(Extended a, Extended b) {
  return a + b;
}
Extended difference(Extended a, Extended b) {
  return a - b;
}
Extended product(Extended a, Extended b) {
  return a * b;
}
Extended quotient(Extended a, Extended b) {
  return a / b;
}

// The same invalid operation has two codes: in a quotient step, 0 / 0 and inf / inf count as
// division by zero, while inf - inf and 0 * inf in an arithmetic step are invalid operations.
TEST(ExactArithmeticTest, FaultsOfRealArithmeticGiveTheirCodesAtTheStep) {
  struct Case {
    const char* name;
    StepKind kind;
    Extended (*expression)(Extended, Extended);
    Extended a, b;
    std::uint16_t code;
  };
  // Overflow can arise in two places. 3e38 + 1e38 = 4e38 fits an Extended but passes the largest
  // float, about 3.4e38, so it faults only when stored; doubling the largest Extended overflows in
  // the arithmetic itself.
  const Case cases[] = {
      {"x / 0", StepKind::quotient, quotient, 1, 0, kDivisionByZero},
      {"-x / 0", StepKind::quotient, quotient, -3, 0, kDivisionByZero},
      {"0 / 0", StepKind::quotient, quotient, 0, 0, kDivisionByZero},
      {"inf / inf", StepKind::quotient, quotient, kInfinity, kInfinity, kDivisionByZero},
      {"inf - inf", StepKind::arithmetic, difference, kInfinity, kInfinity, kInvalidOperation},
      {"0 * inf", StepKind::arithmetic, product, 0, kInfinity, kInvalidOperation},
      {"store too large for a float", StepKind::arithmetic, sum, 3e38L, 1e38L, kOverflow},
      {"negative store too large", StepKind::arithmetic, sum, -3e38L, -1e38L, kOverflow},
      {"extended overflow", StepKind::arithmetic, product, std::numeric_limits<Extended>::max(), 2,
       kOverflow},
      {"quotient too large for a float", StepKind::quotient, quotient, 1, 1e-40L, kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      stepOn(c.kind, c.expression, c.a, c.b);
      // Reached only if the step returned; the failure is noted and the remaining rows still run.
      ADD_FAILURE() << "no fault";
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.kind, RunEnding::Kind::Error);
      EXPECT_EQ(ending.code, c.code);
      EXPECT_EQ(ending.location, kSomeStep);
    }
  }
}

TEST(ExactArithmeticTest, UnderflowAndInexactResultsPassSilently) {
  struct Case {
    const char* name;
    Extended (*expression)(Extended, Extended);
    Extended a, b;
    float stored;
  };
  // The product 1e-60 is below the smallest denormal float and is stored as 0, while 1e-40 still
  // fits as a denormal. Neighbouring floats near the largest lie about 2e31 apart, so adding 1e20
  // rounds back to the largest without overflow. Infinity + 1 is exact and raises no flag.
  const Case cases[] = {
      {"below the smallest float", product, 1e-30L, 1e-30L, 0.0f},
      {"a denormal float", product, 1e-20L, 1e-20L, 1e-40f},
      {"inexact", quotient, 1, 3, 1.0f / 3.0f},
      {"largest float after rounding", sum, std::numeric_limits<float>::max(), 1e20L,
       std::numeric_limits<float>::max()},
      {"infinity carried, not made", sum, kInfinity, 1, std::numeric_limits<float>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stepOn(StepKind::arithmetic, c.expression, c.a, c.b), c.stored);
  }
}

TEST(ExactArithmeticTest, StoresTheFloatNearestTheExtendedValueNotTheDoubleOne) {
  // 2^24 + 1 + 2^-30 is a hair above a tie between two floats: rounded through a double
  // first, it becomes the tie and then goes to the even float below.
  const Extended value = 16777217.0L + 0x1p-30L;
  // Floats are 2 apart here, so the tie is 16777217 and anything above it goes to 16777218.
  // Doubles are 2^-28 apart, too coarse to hold the 2^-30; this needs an Extended wider than
  // double.
  EXPECT_EQ(stepOn(StepKind::arithmetic, sum, value, 0), 16777218.0f);
  // Shows that the value does tell the two ways apart: through a double it lands on the other
  // neighbour.
  EXPECT_EQ(static_cast<float>(static_cast<double>(value)), 16777216.0f);
}

TEST(ExactArithmeticTest, ConstantsAreTheWidenedDoubles) {
  // 0.2618 has no exact binary form, so the double and the long double literal differ. A constant
  // must keep the double's rounding error even when widened.
  EXPECT_EQ(constant(0.2618), static_cast<Extended>(0.2618));
  EXPECT_NE(constant(0.2618), 0.2618L);
}

TEST(ExactArithmeticTest, FlagsLeftByEarlierWorkAreNotTakenForTheStepsFaults) {
  for (int flag : {FE_DIVBYZERO, FE_OVERFLOW, FE_INVALID}) {
    // Floating-point flags stay set until cleared. 1 / 4 is exact and raises none of its own, so a
    // fault here could come only from the flag left behind.
    std::feraiseexcept(flag);
    EXPECT_EQ(stepOn(StepKind::quotient, quotient, 1, 4), 0.25f) << "flag " << flag;
  }
}

TEST(ExactArithmeticTest, FaultCodePutsTheFaultThatComesFirstFirst) {
  struct Case {
    int raised;
    StepKind kind;
    std::uint16_t code;
  };
  // Invalid gives way to both other faults: with overflow in a quotient the code is kOverflow,
  // although invalid alone there would be kDivisionByZero. Inexact and underflow alone give 0, no
  // fault.
  const Case cases[] = {
      {0, StepKind::quotient, 0},
      {FE_INEXACT | FE_UNDERFLOW, StepKind::arithmetic, 0},
      {FE_DIVBYZERO | FE_INVALID, StepKind::arithmetic, kDivisionByZero},
      {FE_OVERFLOW | FE_INVALID, StepKind::quotient, kOverflow},
      {FE_OVERFLOW | FE_INEXACT, StepKind::arithmetic, kOverflow},
      {FE_INVALID, StepKind::quotient, kDivisionByZero},
      {FE_INVALID, StepKind::arithmetic, kInvalidOperation},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(faultCode(c.raised, c.kind), c.code) << "flags " << c.raised;
  }
}

}  // namespace
}  // namespace toolrate
