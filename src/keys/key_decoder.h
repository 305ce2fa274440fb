// Turns the bytes that a terminal sends for its keys into the PC's key codes: Enter 13,
// Backspace (DEL or BS) and Left arrow 8, a lone Esc 27, code 0 for keys that have no
// character (other arrows, Home, End, Insert, Delete, Page Up/Down, function keys, Alt+key),
// UTF-8 characters as their code page 437 code, and Ctrl+\ as the break key. The terminal's
// answer to whether bracketed paste is on is no key but a report. Pure: it is fed
// bytes and told when the wait for the rest of a sequence has run out; it never reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolrate {

struct DecodedKey {
  bool isBreak = false;  // Ctrl+\: no key code, only the break request
  std::uint8_t code = 0;
  // The terminal's answer (DECRPM) on bracketed paste: no key, only whether it is on.
  std::optional<bool> pasteModeOn;

  static DecodedKey key(std::uint8_t code) { return {false, code, {}}; }
  static DecodedKey breakKey() { return {true, 0, {}}; }
  static DecodedKey pasteModeReport(bool on) { return {false, 0, on}; }
  bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence before it counts as the Esc key.
  static constexpr int kSequenceWaitMs = 50;

  // The keys that these bytes complete, in order.
  std::vector<DecodedKey> feed(std::string_view bytes);
  // Nothing more arrived within kSequenceWaitMs: what is pending is taken as it stands.
  std::vector<DecodedKey> timeOut();
  // An Esc, a sequence or a character has begun and waits for more bytes.
  bool pending() const { return state_ != State::Ground; }
  void reset() { state_ = State::Ground; }

 private:
  enum class State { Ground, Escape, ControlSequence, ConsoleFunctionKey, SingleShift, Utf8 };

  // False when the byte cut a sequence short and must be read again from the ground state.
  bool take(std::uint8_t byte, std::vector<DecodedKey>& keys);
  void takeGround(std::uint8_t byte, std::vector<DecodedKey>& keys);
  bool takeEscape(std::uint8_t byte, std::vector<DecodedKey>& keys);
  bool takeControlSequence(std::uint8_t byte, std::vector<DecodedKey>& keys);
  bool takeFinal(std::uint8_t byte, bool plainFinal, std::vector<DecodedKey>& keys);
  bool takeModeReport(std::uint8_t byte, std::vector<DecodedKey>& keys);
  bool takeContinuation(std::uint8_t byte, std::vector<DecodedKey>& keys);
  void beginCharacter(std::uint8_t lead, bool withAlt);

  State state_ = State::Ground;
  bool sequenceHasParameters_ = false;
  std::string parameters_;  // of the control sequence being read, as far as a report needs
  // The UTF-8 character being read.
  char32_t character_ = 0;
  char32_t smallest_ = 0;  // below it the encoding was overlong
  int bytesToCome_ = 0;
  bool withAlt_ = false;
};

}  // namespace toolrate
