#include "windows/file_names.h"

#include <algorithm>
#include <array>

#include "charset/code_page.h"

namespace toolrate {
namespace {

// The ordinary form's limit for a directory's path: MAX_PATH (260, the terminating zero
// included) less the 12 characters of a file name in it.
constexpr std::size_t kShortPathLimit = 248;
constexpr char32_t kReplacement = 0xfffd;

constexpr std::array<std::string_view, 6> kReservedWords = {"CON", "PRN",    "AUX",
                                                            "NUL", "CONIN$", "CONOUT$"};

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(upperCasedCode(static_cast<std::uint8_t>(c)));
  return upper;
}

// The part of a name that selects a device: before its first dot or colon, without the
// blanks Windows drops at its end.
std::string_view stemOf(std::string_view name) {
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

void appendUtf16(std::u16string& text, char32_t character) {
  if (character < 0x10000) {
    text += static_cast<char16_t>(character);
    return;
  }
  // Beyond U+FFFF the remaining 20 bits are split into two tens: U+1F600 leaves 0xf600, which
  // gives 0xd83d and 0xde00.
  character -= 0x10000;
  text += static_cast<char16_t>(0xd800 + (character >> 10));
  text += static_cast<char16_t>(0xdc00 + (character & 0x3ff));
}

// The character that starts at `at`, and how many bytes it takes; U+FFFD and one byte where
// no valid UTF-8 character starts.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  // Reads without a check, so `at` must lie inside the text.
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  // 0 stands for a byte that cannot lead: a continuation byte, or 0xc0 and 0xc1, which could start
  // only overlong two-byte forms. That is why the overlong test below needs no case for length 2.
  const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
  if (length == 0 || lead > 0xf4 || at + length > text.size()) return {kReplacement, 1};
  char32_t character = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // Only the lead byte is used up, so the byte that broke the sequence is decoded afresh: E2 41
    // gives U+FFFD and then A.
    if ((byte(i) & 0xc0) != 0x80) return {kReplacement, 1};
    character = character << 6 | (byte(i) & 0x3f);
  }
  const bool overlong = (length == 3 && character < 0x800) || (length == 4 && character < 0x10000);
  const bool surrogate = character >= 0xd800 && character <= 0xdfff;
  if (overlong || surrogate || character > 0x10ffff) return {kReplacement, 1};
  return {character, length};
}

}  // namespace

bool namesReservedDevice(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // In a path such as C:nul.txt the drive must go first, or stemOf would stop at its colon and
  // return C.
  if (name.size() >= 2 && name[1] == ':' && slash == std::string_view::npos) name.remove_prefix(2);
  const std::string stem = upperAscii(stemOf(name));
  if (std::find(kReservedWords.begin(), kReservedWords.end(), stem) != kReservedWords.end()) {
    return true;
  }
  // The length of four keeps COM10 out, the digit range COM0.
  const bool numbered = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
  return numbered && (stem.starts_with("COM") || stem.starts_with("LPT"));
}

std::u16string utf16Of(std::string_view utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [character, length] = decodeUtf8(utf8, at);
    appendUtf16(text, character);
    at += length;
  }
  return text;
}

std::string utf8Of(std::u16string_view utf16) {
  std::string text;
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    const char32_t unit = utf16[at];
    const bool high = unit >= 0xd800 && unit <= 0xdbff;
    const bool pairs =
        high && at + 1 < utf16.size() && utf16[at + 1] >= 0xdc00 && utf16[at + 1] <= 0xdfff;
    if (pairs) {
      // The increment steps over the low half, which the loop would otherwise meet again as an
      // unpaired surrogate.
      appendUtf8(text, 0x10000 + ((unit - 0xd800) << 10) + (utf16[++at] - 0xdc00));
    } else {
      appendUtf8(text, unit >= 0xd800 && unit <= 0xdfff ? kReplacement : unit);
    }
  }
  return text;
}

std::u16string longPathForm(std::u16string_view fullPath) {
  std::u16string path(fullPath);
  if (path.size() < kShortPathLimit || path.starts_with(u"\\\\?\\")) return path;
  // Comes before the test for a share, so that //server/share is recognised too and its first two
  // characters give way to the UNC prefix.
  std::replace(path.begin(), path.end(), u'/', u'\\');
  if (path.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + path.substr(2);
  return u"\\\\?\\" + path;
}

}  // namespace toolrate
