#include "console/random_sequence.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

// Never seeded: every sequence starts with the same values, exact to the last bit.
TEST(RandomSequence, FirstValuesAreTheTopBitsOfTheState) {
  const long double expected[] = {2080095742.0L / 2147483648.0L, 433171958.0L / 2147483648.0L,
                                  1115652049.0L / 2147483648.0L};
  for (int run = 0; run < 2; ++run) {
    RandomSequence random;
    for (long double value : expected) EXPECT_EQ(random.nextRandom(), value) << "run " << run;
  }
}

}  // namespace
}  // namespace toolrate
