// The free format of every float against a reference laid out from the rules, with its
// promises checked on their own: the length bounds, the sign position, the one trailing
// space, and that reading the text back gives the same float (16 digits round-trip it).
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/free_format.h"
#include "fuzz_check.h"
#include "reference_number_text.h"
#include "runtime/run_ending.h"

namespace {

using namespace toolrate;
using namespace toolrate::fuzzing;

void checkNoTextFor(float value) {
  try {
    formatFree(value);
  } catch (const RunEnding& ending) {
    expectTrue(ending.kind == RunEnding::Kind::Error && ending.code == 6,
               "an infinity or a NaN ends the run with error 6", bitsOf(value));
    return;
  }
  fail("an infinity or a NaN has no free-format text", bitsOf(value), "error 6", "a text");
}

void checkFloat(float value) {
  const std::string input = bitsOf(value);
  const std::string text = formatFree(value);
  expectEqual("free format", input, referenceFree(referenceForm(value)), text);
  expectTrue(text.size() >= 3 && text.size() <= 24, "3 to 24 characters", input);
  expectTrue(text.front() == (value < 0 ? '-' : ' '), "the sign position", input);
  expectTrue(text.back() == ' ' && text[text.size() - 2] != ' ', "one trailing space", input);
  const float readBack = std::strtof(text.c_str(), nullptr);
  expectTrue(readBack == value && (value == 0 || std::signbit(readBack) == std::signbit(value)),
             "the text reads back as the same float", input);
}

void checkWhole(std::uint64_t value) {
  value %= 10'000'000'000'000'000ULL;  // the error report's numbers are below 10^16
  expectEqual("free format of a whole number", std::to_string(value),
              " " + std::to_string(value) + " ", formatFreeWhole(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  const float value = std::bit_cast<float>(bits);
  if (std::isfinite(value)) {
    checkFloat(value);
  } else {
    checkNoTextFor(value);
  }
  if (size >= 12) {
    std::uint64_t whole;
    std::memcpy(&whole, data + 4, 8);
    checkWhole(whole);
  }
  return 0;
}
