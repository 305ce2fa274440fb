// Digit masks: the field, rounding half away from zero, alignment, signs and the overflow form.
#include "format/mask_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/run_ending.h"
#include "support/every_float.h"

namespace toolrate {
namespace {

constexpr const char* kDiameterMask = "##########.###";
constexpr const char* kRpmMask = "##########";
constexpr const char* kIpmMask = " #######.#";

// Where the field begins and ends, seen in the text of one value.
TEST(MaskFormat, FindsTheOneDigitFieldOfTheMask) {
  struct Case {
    const char* mask;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {"RPM ##.## each", 1.5f, "RPM  1.50 each"},
      {".## ", 0.5f, ".50 "},             // a point followed by "#" begins the field
      {"Ver. #", 7.0f, "Ver. 7"},         // a point not followed by "#" is literal
      {"no field", 1.0f, "no field%1 "},  // nothing fits a field of no positions
      {"", 1.0f, "%1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(formatMask(c.mask, c.value), c.text);
  }
}

struct RowCase {
  const char* name;
  float value;
  const char* diameter;
  const char* rpm;
  const char* ipm;
};

TEST(MaskFormat, LaysValuesIntoTheReportMasks) {
  const RowCase cases[] = {
      {"0", 0.0f, "         0.000", "         0", "       0.0"},
      {"0.015625", 0.015625f, "         0.016", "         0", "       0.0"},
      {"0.0625", 0.0625f, "         0.063", "         0", "       0.1"},
      {"0.5", 0.5f, "         0.500", "         1", "       0.5"},
      {"1.03125", 1.03125f, "         1.031", "         1", "       1.0"},
      {"1.0625", 1.0625f, "         1.063", "         1", "       1.1"},
      {"0.0041", 0.0041f, "         0.004", "         0", "       0.0"},
      {"7.5", 7.5f, "         7.500", "         8", "       7.5"},
      {"12.25", 12.25f, "        12.250", "        12", "      12.3"},
      {"82.5", 82.5f, "        82.500", "        83", "      82.5"},
      {"999.9995", 999.9995f, "      1000.000", "      1000", "    1000.0"},
      {"3055.3", 3055.3f, "      3055.300", "      3055", "    3055.3"},
      {"6000", 6000.0f, "      6000.000", "      6000", "    6000.0"},
      {"123456.7", 123456.7f, "    123456.703", "    123457", "  123456.7"},
      {"1234567", 1234567.0f, "   1234567.000", "   1234567", " 1234567.0"},
      {"12345678", 12345678.0f, "  12345678.000", "  12345678", " %12345678 "},
      {"12345678901", 12345678901.0f, "%12345678848 ", "%12345678848 ", " %12345678848 "},
      {"-3", -3.0f, "        -3.000", "        -3", "      -3.0"},
      {"-0.4", -0.4f, "        -0.400", "        -0", "      -0.4"},
      {"-1234567", -1234567.0f, "  -1234567.000", "  -1234567", " %-1234567 "},
      // Further cases.
      {"negative zero", -0.0f, "         0.000", "         0", "       0.0"},
      {"-0.0001 rounds to zero, keeps its sign", -0.0001f, "        -0.000", "        -0",
       "      -0.0"},
      {"1E16", 1e16f, "%1.000000027256422E+016 ", "%1.000000027256422E+016 ",
       " %1.000000027256422E+016 "},
      {"below 1E-36", 9e-37f, "         0.000", "         0", "       0.0"},
      {"below -1E-36", -9e-37f, "         0.000", "         0", "       0.0"},
      {"1E-36 itself", -1e-36f, "        -0.000", "        -0", "      -0.0"},
      {"99999.97 carries into a sixth whole digit", 99999.97f, "     99999.969", "    100000",
       "  100000.0"},
      {"-1234567890 fills ten positions", -1234567890.0f, "%-1234567936 ", "%-1234567936 ",
       " %-1234567936 "},
      {"1.9995", 1.9995f, "         2.000", "         2", "       2.0"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatMask(kDiameterMask, c.value), c.diameter);
    EXPECT_EQ(formatMask(kRpmMask, c.value), c.rpm);
    EXPECT_EQ(formatMask(kIpmMask, c.value), c.ipm);
  }
}

TEST(MaskFormat, KeepsLiteralTextAroundTheField) {
  EXPECT_EQ(formatMask("RPM ####!", 12.5f), "RPM   13!");
  EXPECT_EQ(formatMask("RPM ####!", 12345.0f), "RPM %12345 !");
  EXPECT_EQ(formatMask("(.##)", 0.125f), "(.13)");  // no whole positions, no "0"
  EXPECT_EQ(formatMask("(.##)", 0.995f), "(%.9950000047683716 )");
  // The carry of the rounding can make the value too wide for its field.
  EXPECT_EQ(formatMask("###.#", 999.9f), "999.9");
  EXPECT_EQ(formatMask("###.#", 999.96f), "%999.9600219726562 ");
}

TEST(MaskFormat, HasNoTextForAnInfinityOrANaN) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    try {
      formatMask(kDiameterMask, value);
      ADD_FAILURE() << "no run error";
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.code, 6);
    }
  }
}

// One room serves value after value and mask after mask, as a report's rows use it: no text
// keeps a trace of the one before, and literals too long for the room go the longer way.
TEST(MaskFormat, ReusedRoomHoldsJustTheLatestText) {
  const std::string longPrefix = std::string(40, '=') + " ###.#";
  const std::string longSuffix = "#.# " + std::string(20, '-');
  const DigitMask masks[] = {DigitMask(kDiameterMask), DigitMask(kRpmMask),
                             DigitMask(kIpmMask),      DigitMask("RPM ##.## each"),
                             DigitMask(longPrefix),    DigitMask(longSuffix),
                             DigitMask("(.##)")};
  const float values[] = {-1234567.0f, 0.0f, 12345678.0f, 1.5f, -0.4f, 999.9995f, 7.0f, 1e16f};
  MaskRoom room;
  for (const float value : values) {
    for (const DigitMask& mask : masks) {
      EXPECT_EQ(formatMask(mask, value, room), formatMaskThroughDecimalForm(mask, value))
          << value << " in " << mask.prefix << "|" << mask.suffix;
    }
  }
}

// ---- The short way against the decimal form ---------------------------------------------------

constexpr const char* kReportMasks[] = {kDiameterMask, kRpmMask, kIpmMask};
// Masks beside the report's: no whole positions, few, a field inside literal text, two places.
constexpr const char* kOtherMasks[] = {"(.##)", "#", "###.#", "RPM ##.## each", "###.##", ".###"};

// The first mask whose text differs between the two ways, and both texts; empty if none.
std::string disagreement(float value, bool allMasks) {
  auto differs = [value](const char* mask) -> std::string {
    const std::string shortWay = formatMask(mask, value);
    const std::string reference = formatMaskThroughDecimalForm(mask, value);
    if (shortWay == reference) return "";
    return std::string(mask) + ": " + shortWay + " against " + reference + " for bits " +
           std::to_string(std::bit_cast<std::uint32_t>(value));
  };
  for (const char* mask : kReportMasks) {
    if (std::string text = differs(mask); !text.empty()) return text;
  }
  if (!allMasks) return "";
  for (const char* mask : kOtherMasks) {
    if (std::string text = differs(mask); !text.empty()) return text;
  }
  return "";
}

// A value, its neighbours a few steps either way, and all of them negated.
void addWithNeighbours(std::vector<float>& values, float value) {
  constexpr int kSteps = 3;
  float below = value;
  float above = value;
  for (int step = 0; step < kSteps; ++step) {
    below = std::nextafter(below, -std::numeric_limits<float>::infinity());
    above = std::nextafter(above, std::numeric_limits<float>::infinity());
  }
  for (float near = below; near <= above; near = std::nextafter(near, above + 1)) {
    if (!std::isfinite(near)) break;
    values.push_back(near);
    values.push_back(-near);
    if (near == above) break;
  }
}

// Values where the rounding is hard: ties at the last place shown and the nearest floats to
// them, the neighbours of powers of ten and of the carries up to them, the fields' overflow,
// the limits of the float and of the short way, zero; then random bit patterns.
std::vector<float> hardValues() {
  std::vector<float> values;
  // Exact ties: j/16 at three places, j/4 at one, j/2 at none, j odd.
  for (std::int64_t j = 1; j < (std::int64_t{1} << 24); j += j < 20'000 ? 2 : 2 * 997) {
    for (const double denominator : {16.0, 4.0, 2.0}) {
      addWithNeighbours(values, static_cast<float>(static_cast<double>(j) / denominator));
    }
  }
  // The floats nearest to decimal ties that are not floats themselves.
  for (std::int64_t k = 0; k < 200'000; k += k < 20'000 ? 1 : 37) {
    for (const double unit : {1e-3, 1e-1, 1.0}) {
      addWithNeighbours(values, static_cast<float>((static_cast<double>(k) + 0.5) * unit));
    }
  }
  // Powers of ten, and the values that carry up to them at each number of places.
  for (int power = -40; power <= 38; ++power) {
    const double ten = std::pow(10.0, power);
    addWithNeighbours(values, static_cast<float>(ten));
    for (const double half : {0.5, 0.05, 0.0005}) {
      addWithNeighbours(values, static_cast<float>(ten - half));
    }
  }
  for (const float limit :
       {0.0f, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(), std::ldexp(1.0f, -100), std::ldexp(1.0f, 40),
        std::ldexp(1.0f, 24), std::ldexp(1.0f, -40), std::ldexp(1.0f, -41)}) {
    addWithNeighbours(values, limit);
  }
  values.push_back(std::numeric_limits<float>::max());
  values.push_back(std::numeric_limits<float>::lowest());
  std::mt19937 random(20);
  for (int i = 0; i < 300'000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

TEST(MaskFormat, ShortWayMatchesTheDecimalFormWhereRoundingIsHard) {
  const std::vector<float> values = hardValues();
  std::size_t failures = 0;
  for (const float value : values) {
    if (const std::string text = disagreement(value, true); !text.empty() && failures++ < 10) {
      ADD_FAILURE() << text;
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << values.size() << " values";
}

// Every float, all 2^32 bit patterns that are numbers, in the report's masks: run by
// scripts/check-every-float.
TEST(MaskFormat, DISABLED_ShortWayMatchesTheDecimalFormForEveryFloat) {
  const EveryFloatResult result =
      checkEveryFloat([](float value) { return !disagreement(value, false).empty(); });
  EXPECT_EQ(result.failures, 0u) << disagreement(std::bit_cast<float>(result.firstFailure), false);
}

}  // namespace
}  // namespace toolrate
