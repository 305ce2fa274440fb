// Included before every source of the page's build. Emscripten 3.1.6 (Debian's) brings libc++
// 13, which lacks two C++20 pieces that the program uses: std::bit_cast, and std::to_chars for
// a double with a format and a precision. Both are given here as the standard defines them:
// the compiler's bit cast, and the C library's printf, which rounds the double's exact value
// as to_chars does.
#pragma once

#include <charconv>
#include <cstdio>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* pattern = format == chars_format::scientific ? "%.*e"
                        : format == chars_format::fixed    ? "%.*f"
                                                           : "%.*g";
  const int size = std::snprintf(nullptr, 0, pattern, precision, value);
  if (size < 0 || size > last - first) return {last, errc::value_too_large};
  // snprintf ends the text with a NUL that to_chars does not write: print into room for it.
  char text[512];
  if (size >= static_cast<int>(sizeof text)) return {last, errc::value_too_large};
  std::snprintf(text, sizeof text, pattern, precision, value);
  for (int i = 0; i < size; ++i) first[i] = text[i];
  return {first + size, errc{}};
}

}  // namespace std
#endif
