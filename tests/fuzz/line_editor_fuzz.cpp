// Terminal bytes through the key decoder into the line editor. The decoder must give the same
// keys however the bytes are split into reads; the editor's reply never exceeds 255 bytes and
// always equals a simple model of the keys' effect; and when only printable characters were
// typed, the screen shows exactly the reply after the prompt, with the prompt never erased.
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "editor/line_editor.h"
#include "fuzz_check.h"
#include "keys/key_decoder.h"
#include "runtime/run_ending.h"
#include "support/scripted_keys.h"

namespace {

using namespace toolrate;
using namespace toolrate::fuzzing;

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::string_view kPrompt = "? ";

std::string keysText(const std::vector<DecodedKey>& keys) {
  std::string text;
  for (const DecodedKey& key : keys)
    text += key.isBreak ? std::string("<break>") : std::string(1, char(key.code));
  return text;
}

void append(std::vector<DecodedKey>& to, const std::vector<DecodedKey>& keys) {
  to.insert(to.end(), keys.begin(), keys.end());
}

// Reads arrive in random pieces, and the wait for the rest of a sequence runs out now and then.
// A second decoder gets each stretch between two time-outs in one piece.
std::vector<DecodedKey> decodeInPieces(FuzzedDataProvider& input, std::string& allBytes) {
  KeyDecoder pieces;
  KeyDecoder whole;
  std::vector<DecodedKey> keys;
  std::vector<DecodedKey> wholeKeys;
  std::string stretch;
  while (input.remaining_bytes() > 0) {
    const std::string piece = input.ConsumeRandomLengthString(12);
    stretch += piece;
    append(keys, pieces.feed(piece));
    if (input.ConsumeProbability<float>() < 0.2f || input.remaining_bytes() == 0) {
      append(keys, pieces.timeOut());
      append(wholeKeys, whole.feed(stretch));
      append(wholeKeys, whole.timeOut());
      expectTrue(!pieces.pending(), "nothing pending after a time-out", allBytes + stretch);
      allBytes += stretch;
      stretch.clear();
    }
  }
  expectEqual("keys do not depend on how the bytes were split", allBytes, keysText(wholeKeys),
              keysText(keys));
  return keys;
}

struct Model {
  std::string reply;    // when Enter ends it
  bool broken = false;  // by the break key before Enter
  bool onlyPrintable = true;
  std::size_t longest = 0;
};

Model modelOf(const std::vector<DecodedKey>& keys) {
  Model model;
  for (const DecodedKey& key : keys) {
    if (key.isBreak) {
      model.broken = true;
      return model;
    }
    if (key.code == kEnter) return model;
    if (key.code == kBackspace) {
      if (!model.reply.empty()) model.reply.pop_back();
    } else if (key.code == kEscape) {
      model.reply.clear();
    } else if (model.reply.size() < 255) {
      model.reply += static_cast<char>(key.code);
      // Control codes move the cursor when echoed: the screen no longer mirrors the reply.
      model.onlyPrintable = model.onlyPrintable &&
                            (key.code >= 32 || key.code <= 6 || (key.code >= 14 && key.code <= 27));
    }
    model.longest = std::max(model.longest, model.reply.size());
  }
  return model;
}

void checkScreen(const TextScreen& screen, const Model& model, const std::string& bytes) {
  auto cellAt = [&](std::size_t index) {
    return screen.cell(static_cast<int>(index / 80) + 1, static_cast<int>(index % 80) + 1).ch;
  };
  expectTrue(cellAt(0) == '?' && cellAt(1) == ' ', "the prompt is never erased", bytes);
  std::string shown;
  for (std::size_t i = 0; i < model.longest; ++i)
    shown += static_cast<char>(cellAt(kPrompt.size() + i));
  expectEqual("the screen shows the reply, then blanks", bytes,
              model.reply + std::string(model.longest - model.reply.size(), ' '), shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string bytes;
  const std::vector<DecodedKey> keys = decodeInPieces(input, bytes);

  SignalArrivals signals;

  RunControl control{signals};
  testing::ScriptedKeys script(control);
  for (const DecodedKey& key : keys)
    key.isBreak ? script.press(testing::kBreakKey) : script.press(key.code);
  script.press(kEnter);  // every reply ends

  const Model model = modelOf(keys);
  testing::BlankDisplay display;
  RunKeys keys(script, display, control);
  TextScreen screen(display);
  screen.putChars(kPrompt);
  ReplyLine reply;
  try {
    readReplyLine(screen, keys, reply);
  } catch (const RunEnding& ending) {
    expectTrue(model.broken && ending.kind == RunEnding::Kind::Break,
               "only the break key ends a reply without Enter", bytes);
    return 0;
  }
  expectTrue(!model.broken, "the break key ends the reply", bytes);
  expectTrue(reply.length() <= 255, "a reply holds at most 255 bytes", bytes);
  expectEqual("the reply", bytes, model.reply, reply.characters());
  expectTrue(reply.readPosition() == 0, "the reply is read from its start", bytes);
  if (model.onlyPrintable) checkScreen(screen, model, bytes);
  return 0;
}
