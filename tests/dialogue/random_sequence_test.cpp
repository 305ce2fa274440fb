#include "dialogue/random_sequence.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

// Never seeded: every sequence starts with the same values, exact to the last bit.
TEST(RandomSequence, FirstValuesAreTheTopBitsOfTheState) {
  // Exact as doubles: 31-bit numerators over 2^31.
  const double expected[] = {2080095742.0 / 2147483648.0, 433171958.0 / 2147483648.0,
                             1115652049.0 / 2147483648.0};
  for (int run = 0; run < 2; ++run) {
    RandomSequence random;
    for (double value : expected) {
      EXPECT_EQ(random.nextRandom().toDouble(), value) << "run " << run;
    }
  }
}

}  // namespace
}  // namespace toolrate
