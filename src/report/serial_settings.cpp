// Reading the serial settings: four positional fields, then any options.
#include "report/serial_settings.h"

#include "report/report_name.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace toolrate {
namespace {

// readSpeed caps the number at 9600 before it searches here, so a higher speed added to this list
// also needs that limit raised.
constexpr std::array kSpeeds{75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600};

// Only spaces go: a tab stays in the field and makes its reader refuse it.
std::string_view trimmed(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

// The views point into the caller's characters, which must outlive them. An empty text gives one
// empty field, and a trailing comma adds an empty one at the end.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the count is npos, so substr takes the whole rest as the last field.
    fields.push_back(trimmed(text.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

// A whole field of decimal digits, at most `limit`.
std::optional<unsigned> digitsValue(std::string_view field, unsigned limit) {
  // Five digits reach at most 99999, so the sum cannot overflow before the limit is tested.
  // Leading zeros count: "00300" is 300, "000300" is refused.
  if (field.empty() || field.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

bool readSpeed(std::string_view field, SerialSettings& settings) {
  const std::optional<unsigned> speed = digitsValue(field, 9600);
  if (!speed || std::find(kSpeeds.begin(), kSpeeds.end(), int(*speed)) == kSpeeds.end())
    return false;
  settings.speed = int(*speed);
  return true;
}

bool readParity(std::string_view field, SerialSettings& settings) {
  // A letter's place here is the index into kParities, so both must keep the same order: 'E' is at
  // 3, which is Parity::Even.
  constexpr std::string_view kLetters = "SOMEN";
  constexpr Parity kParities[] = {Parity::Space, Parity::Odd, Parity::Mark, Parity::Even,
                                  Parity::None};
  // A longer field such as "EVEN" is refused, not read by its first letter.
  const std::size_t letter = field.size() == 1 ? kLetters.find(field[0]) : std::string_view::npos;
  if (letter == std::string_view::npos) return false;
  settings.parity = kParities[letter];
  return true;
}

// The target is written only once the value is known to lie between `low` and `high`, both
// included.
bool readCount(std::string_view field, unsigned low, unsigned high, int& target) {
  const std::optional<unsigned> value = digitsValue(field, high);
  if (!value || *value < low) return false;
  target = int(*value);
  return true;
}

// CS, DS or CD, alone or followed by milliseconds.
bool readHandshake(std::string_view field, std::string_view name,
                   std::optional<std::uint16_t>& target) {
  // The number must follow the name directly: "CS" gives 1000, "CS500" gives 500, and "CS 500"
  // fails because the inner space is not a digit.
  if (!field.starts_with(name)) return false;
  field.remove_prefix(name.size());
  if (field.empty()) {
    target = kDefaultHandshakeMs;
    return true;
  }
  const std::optional<unsigned> ms = digitsValue(field, 65535);
  if (!ms) return false;
  target = static_cast<std::uint16_t>(*ms);
  return true;
}

// Options may come in any order, and a repeated hand-shake overwrites the earlier one: "CS,CS500"
// ends with 500.
bool readOption(std::string_view field, SerialSettings& settings) {
  if (field == "RS")
    settings.suppressRts = true;
  else if (field == "LF")
    settings.lineFeed = true;
  else if (field == "PE")
    settings.parityCheck = true;
  else
    return readHandshake(field, "CS", settings.cts) || readHandshake(field, "DS", settings.dsr) ||
           readHandshake(field, "CD", settings.carrier);
  return true;
}

// Positions count from 0, so everything from the fifth field on is an option.
bool readField(std::size_t position, std::string_view field, SerialSettings& settings) {
  if (field.empty()) return true;  // left out: the default stands
  switch (position) {
    case 0:
      return readSpeed(field, settings);
    case 1:
      return readParity(field, settings);
    case 2:
      return readCount(field, 5, 8, settings.dataBits);
    case 3:
      return readCount(field, 1, 2, settings.stopBits);
    default:
      return readOption(field, settings);
  }
}

}  // namespace

// One bad field refuses the whole text. For example "1200,,8" gives speed 1200, even parity by
// default, 8 data bits and 2 stop bits.
std::optional<SerialSettings> parseSerialSettings(std::string_view text) {
  // Named here because the fields are views into it, and a temporary would leave them dangling.
  const std::string upper = upperCased(text);
  SerialSettings settings;
  const std::vector<std::string_view> fields = splitFields(upper);
  for (std::size_t position = 0; position < fields.size(); ++position)
    if (!readField(position, fields[position], settings)) return std::nullopt;
  // The field is asked, not the value, since a typed 2 looks like the default 2. This waits for
  // the speed to be read: "110" gets 1 stop bit, "110,,,2" keeps 2.
  const bool stopBitsGiven = fields.size() > 3 && !fields[3].empty();
  if (!stopBitsGiven) settings.stopBits = (settings.speed == 75 || settings.speed == 110) ? 1 : 2;
  return settings;
}

}  // namespace toolrate
