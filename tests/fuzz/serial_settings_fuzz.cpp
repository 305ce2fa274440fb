// The serial settings parser against a reference written from the accepted forms: four
// positional fields, each may be left out, then options. Every accepted setting also survives
// being written out in full and read again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "report/serial_settings.h"

namespace {

using namespace toolrate;
using namespace toolrate::fuzzing;

// Cuts at each comma, so there is one field more than there are commas: an empty text gives one
// empty field, and a comma at the end adds another. Letters become capitals and blanks at the ends
// go, so " 9600 ,n,," gives 9600, N and two empty fields.
std::vector<std::string> fieldsOf(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    std::string field =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    for (char& c : field) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const std::size_t first = field.find_first_not_of(' ');
    field = first == std::string::npos
                ? ""
                : field.substr(first, field.find_last_not_of(' ') - first + 1);
    fields.push_back(field);
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// A number in a field: plain digits without a leading zero. Other spellings of a number (a
// leading zero, very many digits) the rules leave open, so they are not compared.
struct Number {
  bool ambiguous = false;
  std::optional<long> value;
};

Number numberOf(const std::string& field) {
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return {};
  // Five digits cover 0 to 65535 and keep std::stol far from overflow. A lone 0 is a plain number,
  // but 007 is ambiguous and has no value.
  if ((field.size() > 1 && field[0] == '0') || field.size() > 5) return {true, {}};
  return {false, std::stol(field)};
}

struct Expected {
  bool ambiguous = false;
  std::optional<SerialSettings> settings;
};

// The name must stand at the start of the field. Bare CS takes the default and CS250 sets 250,
// while CS70000 and CSX give false. CS010 gives false too, but raises the ambiguous flag, which is
// never lowered here. The target is written only on success.
bool readHandshake(const std::string& field, const std::string& name,
                   std::optional<std::uint16_t>& target, bool& ambiguous) {
  if (field.rfind(name, 0) != 0) return false;
  const std::string rest = field.substr(name.size());
  if (rest.empty()) {
    target = kDefaultHandshakeMs;
    return true;
  }
  const Number ms = numberOf(rest);
  ambiguous = ambiguous || ms.ambiguous;
  if (!ms.value || *ms.value > 65535) return false;
  target = static_cast<std::uint16_t>(*ms.value);
  return true;
}

// Walks the fields by position and stops at the first one it cannot accept, leaving settings
// empty, which stands for a refusal. An ambiguous number stops the walk as well, but with the flag
// set.
Expected reference(const std::string& text) {
  Expected expected;
  SerialSettings s;
  bool stopBitsGiven = false;
  const std::vector<std::string> fields = fieldsOf(text);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    if (f.empty()) continue;
    const Number number = numberOf(f);
    expected.ambiguous = expected.ambiguous || (i < 4 && number.ambiguous);
    // No field accepts -1, so text that is no plain number fails the numeric tests below.
    const long n = number.value.value_or(-1);
    bool ok = false;
    if (i == 0) {
      for (int speed : {75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600})
        ok = ok || n == speed;
      if (ok) s.speed = static_cast<int>(n);
    } else if (i == 1) {
      const std::string letters = "SOMEN";
      const Parity parities[] = {Parity::Space, Parity::Odd, Parity::Mark, Parity::Even,
                                 Parity::None};
      ok = f.size() == 1 && letters.find(f[0]) != std::string::npos;
      if (ok) s.parity = parities[letters.find(f[0])];
    } else if (i == 2) {
      ok = n >= 5 && n <= 8;
      if (ok) s.dataBits = static_cast<int>(n);
    } else if (i == 3) {
      ok = stopBitsGiven = n == 1 || n == 2;
      if (ok) s.stopBits = static_cast<int>(n);
    } else {
      // The assignments run only when their name matched, and yield true, so one expression both
      // tests and sets an option.
      ok = (f == "RS" && (s.suppressRts = true)) || (f == "LF" && (s.lineFeed = true)) ||
           (f == "PE" && (s.parityCheck = true)) ||
           readHandshake(f, "CS", s.cts, expected.ambiguous) ||
           readHandshake(f, "DS", s.dsr, expected.ambiguous) ||
           readHandshake(f, "CD", s.carrier, expected.ambiguous);
    }
    if (!ok) return expected;
  }
  // Left until after the loop because the fourth field may be empty or absent: 110 alone gets 1
  // stop bit, 300 gets 2, and 110,,,2 keeps its 2.
  if (!stopBitsGiven) s.stopBits = s.speed == 75 || s.speed == 110 ? 1 : 2;
  expected.settings = s;
  return expected;
}

// Both comparisons in the fuzz target go through this text, so a setting not written here would
// not be compared.
std::string written(const SerialSettings& s) {
  // Indexed by the numeric value of Parity, so the letters have to follow the order of its
  // enumerators.
  const char* parity = "NOEMS";
  std::string text = std::to_string(s.speed) + "," + parity[static_cast<int>(s.parity)] + "," +
                     std::to_string(s.dataBits) + "," + std::to_string(s.stopBits);
  if (s.suppressRts) text += ",RS";
  if (s.cts) text += ",CS" + std::to_string(*s.cts);
  if (s.dsr) text += ",DS" + std::to_string(*s.dsr);
  if (s.carrier) text += ",CD" + std::to_string(*s.carrier);
  if (s.lineFeed) text += ",LF";
  if (s.parityCheck) text += ",PE";
  return text;
}

std::string describe(const std::optional<SerialSettings>& settings) {
  return settings ? written(*settings) : "refused";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = textOf(data, size, 255);
  const std::optional<SerialSettings> parsed = parseSerialSettings(text);
  const Expected expected = reference(text);
  if (!expected.ambiguous)
    expectEqual("serial settings", text, describe(expected.settings), describe(parsed));
  // Ambiguous texts are checked here too, since this needs no reference.
  if (parsed) {
    const std::string again = written(*parsed);
    expectEqual("written out and read again", again, again, describe(parseSerialSettings(again)));
  }
  return 0;
}
