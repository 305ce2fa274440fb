// Digit masks against a reference laid out from the rules, for the report's three masks and
// for masks of any shape made of literals, one run of "#" and at most one ".". Beyond the
// reference: a value that fits gives exactly the mask's length; one that does not takes the
// overflow form, "%" and the free format between the mask's literals; and the text is the
// same by way of the decimal form.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "format/free_format.h"
#include "format/mask_format.h"
#include "fuzz_check.h"
#include "reference_number_text.h"

namespace {

using namespace toolrate;
using namespace toolrate::fuzzing;

const ReferenceMask kReportMasks[] = {
    {"", 10, true, 3, ""},   // "##########.###"
    {"", 10, false, 0, ""},  // "##########"
    {" ", 7, true, 1, ""},   // " #######.#"
};

// Literal characters: anything but the digit field's own.
std::string literal(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(4);
  for (char& c : text)
    if (c == '#' || c == '.') c = ' ';
  return text;
}

ReferenceMask anyMask(FuzzedDataProvider& input) {
  ReferenceMask mask;
  mask.prefix = literal(input);
  mask.wholePositions = input.ConsumeIntegralInRange(0, 20);
  mask.point = mask.wholePositions == 0 || input.ConsumeBool();
  mask.decimalPlaces =
      mask.point ? input.ConsumeIntegralInRange(mask.wholePositions == 0 ? 1 : 0, 20) : 0;
  mask.suffix = literal(input);
  return mask;
}

std::string describe(const ReferenceMask& mask, float value) {
  return "mask \"" + mask.text() + "\", float " + bitsOf(value);
}

void checkMask(const ReferenceMask& mask, float value) {
  const std::string input = describe(mask, value);
  const std::string text = formatMask(mask.text(), value);
  expectEqual("masked number", input, referenceMask(mask, value), text);
  // The report's masks round straight from the float's bits; the decimal form agrees.
  expectEqual("through the decimal form", input, formatMaskThroughDecimalForm(mask.text(), value),
              text);
  // The field itself never holds a "%".
  const bool overflowed = text.size() > mask.prefix.size() && text[mask.prefix.size()] == '%';
  if (!overflowed) {
    expectTrue(text.size() == mask.text().size(), "a value that fits has the mask's length", input);
    return;
  }
  std::string free = formatFree(value);
  if (free.front() == ' ') free.erase(0, 1);
  expectEqual("the overflow form", input, mask.prefix + "%" + free + mask.suffix, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const float value = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
  if (!std::isfinite(value)) return 0;  // no such value reaches a mask
  for (const ReferenceMask& mask : kReportMasks) checkMask(mask, value);
  checkMask(anyMask(input), value);
  return 0;
}
