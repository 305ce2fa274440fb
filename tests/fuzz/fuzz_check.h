// What the fuzz targets share: a failed property prints what was expected and what came, with
// the input, and aborts so that libFuzzer keeps the input as a crash.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace toolrate::fuzzing {

// The bytes as C escapes, so that a report can be pasted into a test.
inline std::string escaped(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      text += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      text += code;
    }
  }
  return text;
}

// A float by its bit pattern, so that a report names the value exactly.
inline std::string bitsOf(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", std::bit_cast<std::uint32_t>(value));
  return text;
}

// The fuzz input as a text of at most `limit` bytes, as a reply or a name would be.
inline std::string textOf(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  return std::string(reinterpret_cast<const char*>(data), std::min(size, limit));
}

[[noreturn]] inline void fail(std::string_view what, std::string_view input,
                              std::string_view expected, std::string_view actual) {
  std::fprintf(
      stderr, "property failed: %.*s\n  input:    \"%s\"\n  expected: \"%s\"\n  actual:   \"%s\"\n",
      static_cast<int>(what.size()), what.data(), escaped(input).c_str(), escaped(expected).c_str(),
      escaped(actual).c_str());
  std::abort();
}

inline void expectEqual(std::string_view what, std::string_view input, std::string_view expected,
                        std::string_view actual) {
  if (expected != actual) fail(what, input, expected, actual);
}

inline void expectTrue(bool holds, std::string_view what, std::string_view input) {
  if (!holds) fail(what, input, "true", "false");
}

}  // namespace toolrate::fuzzing
