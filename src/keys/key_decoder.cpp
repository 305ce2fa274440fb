#include "keys/key_decoder.h"

#include "charset/code_page.h"
#include "keys/keyboard.h"

namespace toolrate {
namespace {

constexpr std::uint8_t kQuitKey = 28;  // Ctrl+\ stands for Ctrl+Break
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kNoCharacter = 0;
// The length of the bracketed paste report's parameters, "?2004;1$"; one byte more is kept,
// so that a longer sequence is told apart.
constexpr std::size_t kReportLength = 8;

bool isFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool isParameterByte(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool isContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}
bool isUtf8Lead(std::uint8_t byte) {
  return byte >= 0xC2 && byte <= 0xF4;
}

}  // namespace

std::vector<DecodedKey> KeyDecoder::feed(std::string_view bytes) {
  std::vector<DecodedKey> keys;
  for (unsigned char byte : bytes) {
    if (!take(byte, keys)) {
      state_ = State::Ground;
      take(byte, keys);
    }
  }
  return keys;
}

std::vector<DecodedKey> KeyDecoder::timeOut() {
  std::vector<DecodedKey> keys;
  if (state_ == State::Escape) {
    keys.push_back(DecodedKey::key(kEscapeKey));
  } else if (state_ != State::Ground) {
    // Alt+[ or Alt+O, or a character whose last bytes never came: no character code.
    keys.push_back(DecodedKey::key(kNoCharacter));
  }
  state_ = State::Ground;
  return keys;
}

bool KeyDecoder::take(std::uint8_t byte, std::vector<DecodedKey>& keys) {
  switch (state_) {
    case State::Ground:
      takeGround(byte, keys);
      return true;
    case State::Escape:
      return takeEscape(byte, keys);
    case State::ControlSequence:
      return takeControlSequence(byte, keys);
    case State::ConsoleFunctionKey:
      return takeFinal(byte, false, keys);
    case State::SingleShift:
      return takeFinal(byte, true, keys);
    case State::Utf8:
      return takeContinuation(byte, keys);
  }
  return true;
}

void KeyDecoder::takeGround(std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (byte == kEscapeKey) {
    state_ = State::Escape;
  } else if (byte == kQuitKey) {
    keys.push_back(DecodedKey::breakKey());
  } else if (byte == kDelete) {
    keys.push_back(DecodedKey::key(kBackspaceKey));
  } else if (byte < 0x80) {
    keys.push_back(DecodedKey::key(byte));
  } else if (isUtf8Lead(byte)) {
    beginCharacter(byte, false);
  } else {
    keys.push_back(DecodedKey::key(kNoCharacter));  // not UTF-8
  }
}

bool KeyDecoder::takeEscape(std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (byte == '[') {
    state_ = State::ControlSequence;
    sequenceHasParameters_ = false;
    parameters_.clear();
  } else if (byte == 'O') {
    state_ = State::SingleShift;
  } else if (byte == kEscapeKey) {
    // Two Escs in a row: the first stood alone.
    keys.push_back(DecodedKey::key(kEscapeKey));
  } else if (isUtf8Lead(byte)) {
    beginCharacter(byte, true);
  } else {
    // Alt with a key, Ctrl+\ included: Alt held makes it no break.
    keys.push_back(DecodedKey::key(kNoCharacter));
    state_ = State::Ground;
  }
  return true;
}

bool KeyDecoder::takeControlSequence(std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (byte == '[' && !sequenceHasParameters_) {
    state_ = State::ConsoleFunctionKey;  // the Linux console's ESC [ [ A for F1
    return true;
  }
  if (isParameterByte(byte)) {
    sequenceHasParameters_ = true;
    if (parameters_.size() <= kReportLength) parameters_ += static_cast<char>(byte);
    return true;
  }
  if (takeModeReport(byte, keys)) return true;
  return takeFinal(byte, !sequenceHasParameters_, keys);
}

// CSI ? 2004 ; Ps $ y: bracketed paste is set (1) or permanently set (3), else not.
bool KeyDecoder::takeModeReport(std::uint8_t byte, std::vector<DecodedKey>& keys) {
  const std::string_view prefix = "?2004;";
  if (byte != 'y' || parameters_.size() != kReportLength || !parameters_.starts_with(prefix) ||
      parameters_.back() != '$') {
    return false;
  }
  const char setting = parameters_[prefix.size()];
  keys.push_back(DecodedKey::pasteModeReport(setting == '1' || setting == '3'));
  state_ = State::Ground;
  return true;
}

// The last byte of a sequence. Only a plain ESC [ D or ESC O D is the Left arrow; with a
// modifier it is another key.
bool KeyDecoder::takeFinal(std::uint8_t byte, bool plainFinal, std::vector<DecodedKey>& keys) {
  keys.push_back(DecodedKey::key(plainFinal && byte == 'D' ? kBackspaceKey : kNoCharacter));
  state_ = State::Ground;
  return isFinalByte(byte);
}

bool KeyDecoder::takeContinuation(std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (!isContinuation(byte)) {
    keys.push_back(DecodedKey::key(kNoCharacter));
    state_ = State::Ground;
    return false;
  }
  character_ = (character_ << 6) | (byte & 0x3F);
  if (--bytesToCome_ > 0) return true;
  const bool valid = character_ >= smallest_ && character_ <= 0x10FFFF &&
                     !(character_ >= 0xD800 && character_ <= 0xDFFF);
  keys.push_back(DecodedKey::key(valid && !withAlt_ ? codeOf(character_) : kNoCharacter));
  state_ = State::Ground;
  return true;
}

void KeyDecoder::beginCharacter(std::uint8_t lead, bool withAlt) {
  state_ = State::Utf8;
  withAlt_ = withAlt;
  if (lead < 0xE0) {
    character_ = lead & 0x1F;
    bytesToCome_ = 1;
    smallest_ = 0x80;
  } else if (lead < 0xF0) {
    character_ = lead & 0x0F;
    bytesToCome_ = 2;
    smallest_ = 0x800;
  } else {
    character_ = lead & 0x07;
    bytesToCome_ = 3;
    smallest_ = 0x10000;
  }
}

}  // namespace toolrate
