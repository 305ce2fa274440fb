/*
 * Asks Windows for the message of an error code and trims it for use within a line.
 */
#include "winapi/system_text.h"

#include "windows/file_names.h"

namespace toolrate {

std::string systemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string words(reinterpret_cast<const char16_t*>(text), length);
  LocalFree(text);
  // Only the end is trimmed, so full stops inside a message of several sentences stay.
  while (!words.empty() && (words.back() == u'\n' || words.back() == u'\r' || words.back() == u'.'))
    words.pop_back();
  return words.empty() ? "error " + std::to_string(error) : utf8Of(words);
}

}  // namespace toolrate
