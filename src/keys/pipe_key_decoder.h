// The keys of a byte stream that no terminal sends: standard input from a pipe or a file.
// A valid UTF-8 character is one key, its code page 437 code (0 where the code page has
// none); a byte that is not part of valid UTF-8 is the key of its own code, so replies in
// code page 437 bytes still read as written; LF, CR and CR LF are each one Enter; every other
// byte is the key of its code, Esc, DEL and 28 included, since a pipe has no key sequences
// and no break key. Pure: it is fed bytes and never reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolrate {

class PipeKeyDecoder {
 public:
  // The keys that these bytes complete, in order.
  std::vector<std::uint8_t> feed(std::string_view bytes);
  // The input has ended: the bytes of a character left unfinished are keys of their own.
  std::vector<std::uint8_t> finish();

 private:
  void take(std::uint8_t byte, std::vector<std::uint8_t>& keys);
  void takeContinuation(std::uint8_t byte, std::vector<std::uint8_t>& keys);
  void emitByte(std::uint8_t byte, std::vector<std::uint8_t>& keys);
  void emitPending(std::vector<std::uint8_t>& keys);

  std::string pending_;     // the bytes of the character begun
  std::size_t length_ = 0;  // how many bytes that character has
  bool afterReturn_ = false;
};

}  // namespace toolrate
