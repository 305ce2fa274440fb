/*
 * Draws the text screen in a console buffer of its own and turns console key events into key
 * codes. enterTextMode() creates and shows that buffer; present() only notes the screen, and
 * bringUpToDate() writes the rows that differ from what was last written. awaitInput(), pump() and
 * discardPending() read events through the decoder; takeKey() only takes codes already queued.
 * putBack() returns the user's buffer and input mode, and a crash does the same from the saved
 * atomics.
 */
#include "winapi/console_face.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <deque>
#include <vector>

#include "charset/code_page.h"
#include "winapi/console_control.h"
#include "windows/console_keys.h"

namespace toolrate {
namespace {

constexpr SHORT kColumns = TextScreen::kColumns;
constexpr SHORT kRows = TextScreen::kRows;
constexpr std::uint8_t kShownAttributeBits = 0x7f;  // all but blink

// What a crash puts back, kept where the exception filter reaches it.
std::atomic<HANDLE> savedOutput{nullptr};
std::atomic<HANDLE> savedInput{nullptr};
std::atomic<DWORD> savedInputMode{0};
// A lock could be held by the very thread that crashed, and the exception filter would then hang
// on it.
static_assert(std::atomic<HANDLE>::is_always_lock_free && std::atomic<DWORD>::is_always_lock_free);

// Uses only the atomics and system calls, since the Console object may be in any state after a
// crash.
void putBackAfterCrash() {
  SetConsoleActiveScreenBuffer(savedOutput.load());
  SetConsoleMode(savedInput.load(), savedInputMode.load());
}

CHAR_INFO cellOf(const ScreenCell& cell) {
  CHAR_INFO shown{};
  shown.Char.UnicodeChar = cell.ch == 0 ? L' ' : static_cast<WCHAR>(glyphOf(cell.ch));
  // The console takes bit 7 for a bright background, not for blink, so 0x9f is shown as 0x1f.
  shown.Attributes = cell.attr & kShownAttributeBits;
  return shown;
}

class Console final : public Face {
 public:
  Console(HANDLE input, HANDLE output, DWORD inputMode, const WakeEvent& waker)
      : input_(input), userOutput_(output), userInputMode_(inputMode), waker_(waker) {}
  ~Console() override { putBack(); }

  // Display
  void enterTextMode(const TextScreen& screen) override {
    screen_ = &screen;
    if (buffer_ == nullptr) takeOver();
  }
  void present(const TextScreen& screen) override { screen_ = &screen; }
  void leaveTextMode(const TextScreen&) override {
    bringUpToDate();
    showUserBuffer();
  }
  void bringUpToDate() override {
    if (buffer_ == nullptr || screen_ == nullptr) return;
    for (int row = 1; row <= kRows; ++row) drawRow(row);
    CONSOLE_CURSOR_INFO cursor{25, screen_->cursorVisible() ? TRUE : FALSE};
    SetConsoleCursorInfo(buffer_, &cursor);
    // The model counts from 1 and the console from 0: row 25, column 80 becomes Y 24, X 79.
    const COORD at{static_cast<SHORT>(screen_->cursorColumn() - 1),
                   static_cast<SHORT>(screen_->cursorRow() - 1)};
    SetConsoleCursorPosition(buffer_, at);
  }
  // May run more than once, as the destructor calls it too: buffer_ is null by then and only the
  // input mode is set again. The result tells only whether that mode was accepted.
  bool putBack() override {
    showUserBuffer();
    if (buffer_ != nullptr) {
      CloseHandle(buffer_);
      buffer_ = nullptr;
    }
    const bool modes = SetConsoleMode(input_, userInputMode_) != 0;
    // Last, so that a crash during the steps above still puts the console back.
    setCrashRestore(nullptr);
    return modes;
  }

  // Keyboard
  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool inputEnded() const override { return false; }  // a console never ends
  void awaitInput() override {
    if (waitForInputOrWake(input_, waker_)) readEvents();
  }
  void awaitRest(std::chrono::milliseconds most) override {
    // Without the input handle, keys pressed meanwhile stay in the console's queue for the next
    // readEvents().
    waitForInputOrWake(nullptr, waker_, static_cast<DWORD>(most.count()));
  }
  void pump() override { readEvents(); }
  void discardPending() override {
    // Events still in the console are read first, or keys typed before this call would turn up
    // after it.
    readEvents();
    keys_.clear();
  }

 private:
  void takeOver() {
    buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE) {
      // The other methods test for null, so without a buffer nothing is drawn and the user's own
      // stays in view.
      buffer_ = nullptr;
      return;
    }
    // The window first fits in any buffer, then the buffer is made 80 x 25, then the window.
    SMALL_RECT smallest{0, 0, 0, 0};
    SetConsoleWindowInfo(buffer_, TRUE, &smallest);
    SetConsoleScreenBufferSize(buffer_, COORD{kColumns, kRows});
    SMALL_RECT window{0, 0, kColumns - 1, kRows - 1};
    SetConsoleWindowInfo(buffer_, TRUE, &window);
    // The saved values are complete before the crash restore is set, and that is set before the
    // new buffer shows, so a crash in between finds what it needs.
    savedOutput = userOutput_;
    savedInput = input_;
    savedInputMode = userInputMode_;
    setCrashRestore(putBackAfterCrash);
    SetConsoleActiveScreenBuffer(buffer_);
    shown_.fill({});
    // Forces the first drawing of each row, even one whose cells equal the empty ones in shown_.
    shownValid_.fill(false);
  }

  void showUserBuffer() {
    if (buffer_ != nullptr) SetConsoleActiveScreenBuffer(userOutput_);
  }

  void drawRow(int row) {
    std::array<ScreenCell, kColumns> cells;
    for (int column = 1; column <= kColumns; ++column)
      cells[column - 1] = screen_->cell(row, column);
    if (shownValid_[row - 1] && shown_[row - 1] == cells) return;
    std::array<CHAR_INFO, kColumns> line;
    for (int i = 0; i < kColumns; ++i) line[i] = cellOf(cells[i]);
    const SHORT top = static_cast<SHORT>(row - 1);
    SMALL_RECT area{0, top, kColumns - 1, top};
    if (WriteConsoleOutputW(buffer_, line.data(), COORD{kColumns, 1}, COORD{0, 0}, &area)) {
      // Noted only after a successful write, so a row that failed is tried again at the next
      // update.
      shown_[row - 1] = cells;
      shownValid_[row - 1] = true;
    }
  }

  void readEvents() {
    DWORD waiting = 0;
    // ReadConsoleInputW() blocks on an empty queue, so the count is checked before each batch; 100
    // waiting events take two passes, 64 and then 36.
    while (GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) {
      std::array<INPUT_RECORD, 64> records;
      DWORD count = 0;
      if (!ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &count)) {
        return;
      }
      for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        const ConsoleKeyEvent event{key.bKeyDown != 0, key.wRepeatCount, key.wVirtualKeyCode,
                                    static_cast<char16_t>(key.uChar.UnicodeChar),
                                    key.dwControlKeyState};
        // Releases go to the decoder as well as presses, and one event may give several codes or
        // none.
        for (std::uint8_t code : decoder_.feed(event)) keys_.push_back(code);
      }
    }
  }

  // The standard handles are used but not closed here; buffer_ is this object's own.
  HANDLE input_;
  HANDLE userOutput_;
  DWORD userInputMode_;
  // Held by reference, so the event must outlive the face.
  const WakeEvent& waker_;
  HANDLE buffer_ = nullptr;
  const TextScreen* screen_ = nullptr;
  std::array<std::array<ScreenCell, kColumns>, kRows> shown_{};
  std::array<bool, kRows> shownValid_{};
  ConsoleKeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
};

}  // namespace

// Gives null when input or output is not a console, as with a file or pipe, where GetConsoleMode()
// fails. The input mode is read before it is changed, so that putBack() can restore it.
std::unique_ptr<Face> openConsoleFace(const WakeEvent& waker) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  if (!GetConsoleMode(input, &inputMode) || !GetConsoleMode(output, &outputMode)) return nullptr;
  // Keys one at a time, Ctrl+C among them, and nothing echoed by the console itself.
  if (!SetConsoleMode(input, ENABLE_EXTENDED_FLAGS)) return nullptr;
  return std::make_unique<Console>(input, output, inputMode, waker);
}

}  // namespace toolrate
