#include "keys/pipe_key_decoder.h"

#include "charset/code_page.h"
#include "keys/keyboard.h"

namespace toolrate {
namespace {

// The length of the character that a lead byte begins; 0 for a byte that begins none.
std::size_t characterLength(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may follow the bytes begun. The second byte's range rules out overlong
// forms, surrogates and code points beyond U+10FFFF.
bool continues(const std::string& begun, std::uint8_t byte) {
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (begun.size() == 1) {
    switch (static_cast<std::uint8_t>(begun[0])) {
      case 0xE0:
        low = 0xA0;
        break;
      case 0xED:
        high = 0x9F;
        break;
      case 0xF0:
        low = 0x90;
        break;
      case 0xF4:
        high = 0x8F;
        break;
    }
  }
  return byte >= low && byte <= high;
}

char32_t characterOf(const std::string& bytes) {
  static constexpr std::uint8_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t character = static_cast<std::uint8_t>(bytes[0]) & kLeadBits[bytes.size()];
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    character = (character << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
  }
  return character;
}

}  // namespace

std::vector<std::uint8_t> PipeKeyDecoder::feed(std::string_view bytes) {
  std::vector<std::uint8_t> keys;
  for (unsigned char byte : bytes) take(byte, keys);
  return keys;
}

std::vector<std::uint8_t> PipeKeyDecoder::finish() {
  std::vector<std::uint8_t> keys;
  emitPending(keys);
  return keys;
}

void PipeKeyDecoder::take(std::uint8_t byte, std::vector<std::uint8_t>& keys) {
  if (!pending_.empty()) {
    takeContinuation(byte, keys);
  } else if ((length_ = characterLength(byte)) > 0) {
    pending_.push_back(static_cast<char>(byte));
  } else {
    emitByte(byte, keys);
  }
}

// A byte that cannot continue the character leaves the bytes begun as keys of their own,
// and is read again as the start of what follows.
void PipeKeyDecoder::takeContinuation(std::uint8_t byte, std::vector<std::uint8_t>& keys) {
  if (!continues(pending_, byte)) {
    emitPending(keys);
    take(byte, keys);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() < length_) return;
  keys.push_back(codeOf(characterOf(pending_)));
  pending_.clear();
  afterReturn_ = false;
}

void PipeKeyDecoder::emitByte(std::uint8_t byte, std::vector<std::uint8_t>& keys) {
  const bool lineFeedAfterReturn = byte == '\n' && afterReturn_;
  afterReturn_ = byte == '\r';
  if (lineFeedAfterReturn) return;
  keys.push_back(byte == '\n' ? kEnterKey : byte);
}

void PipeKeyDecoder::emitPending(std::vector<std::uint8_t>& keys) {
  for (unsigned char byte : pending_) emitByte(byte, keys);
  pending_.clear();
}

}  // namespace toolrate
