// The 80 x 25 colour text screen as a pure model: cells of character and attribute, the
// current attribute, the cursor with its pending-wrap flag and the 24-row scrolling window.
// It knows nothing of terminals; a ScreenHooks implementation (the run's display) mirrors it
// after every operation, and ScreenCalls reach the rest of the run for the bell and the break
// test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace toolrate {

class TextScreen;

struct ScreenCell {
  std::uint8_t ch = ' ';     // code page 437
  std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  bool operator==(const ScreenCell&) const = default;
};

// What a display is told of the model. Every default does nothing.
class ScreenHooks {
 public:
  virtual ~ScreenHooks() = default;
  // setTextMode switched the display to text mode (the terminal's alternate screen).
  virtual void enterTextMode(const TextScreen&) {}
  // Called at the end of every operation that may have changed what is shown.
  virtual void present(const TextScreen&) {}
  // The cursor is about to leave `row` by a line end or a wrap: the row is complete.
  virtual void lineEnded(const TextScreen&, int /*row*/) {}
  // The cursor is about to leave `row` some other way: by a cursor code (11, 28-31) or because
  // the screen is cleared. The row may hold text that no line end completed.
  virtual void rowLeft(const TextScreen&, int /*row*/) {}
  // The program works on without writing to the screen (a long report to a file): what it
  // wrote last may be shown now rather than at the next wait.
  virtual void working(const TextScreen&) {}
  // restoreScreen: the display goes back to the mode found at start.
  virtual void leaveTextMode(const TextScreen&) {}
};

// What the screen asks of the run besides its display; either may be left empty.
struct ScreenCalls {
  std::function<void()> bell;       // the bell character (7) was written: the tones' beep
  std::function<void()> breakTest;  // writeText's; ends the run (throws) on a pending break
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWindowRows = 24;  // rows 1-24 scroll; row 25 stands outside

  explicit TextScreen(ScreenHooks& hooks, ScreenCalls calls = {});

  void setTextMode();
  void setColors(std::int16_t foreground, std::int16_t background);  // error 5 out of range
  void clearScreen();
  void writeText(std::string_view text);  // break test, fit test, putChars
  // The fit test and putChars without the break test: the report's screen target.
  void writeFitted(std::string_view text);
  // writeFitted of each item, then a line end, with one present for the whole line: a
  // report's row on the screen.
  void writeFittedLine(std::initializer_list<std::string_view> items);
  void endLine();  // putChars of a carriage return
  void putChars(std::string_view bytes);
  void setCursorVisible(bool visible);  // shown only while a reply is typed
  // Called now and then by work that writes nothing here, such as a report's rows.
  void working() { hooks_.working(*this); }
  void restoreScreen();

  // Rows and columns count from 1.
  ScreenCell cell(int row, int column) const;
  std::string rowText(int row) const;  // the 80 characters of a row
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool pendingWrap() const { return pendingWrap_; }
  // Whether the line end being told to the hooks is a wrap out of the last column.
  bool wrapping() const { return wrapping_; }
  std::uint8_t attribute() const { return attribute_; }
  bool cursorVisible() const { return cursorVisible_; }

 private:
  void clearCells();
  void putByte(std::uint8_t byte);
  void putFitted(std::string_view text);  // writeFitted without the present
  void putBytes(std::string_view bytes);  // putChars without the present
  void putCharacter(std::uint8_t byte);
  void moveCursor(int row, int column);  // by a cursor code
  void lineFeed();  // to column 1 of the next row, scrolling on the window's last row
  void wrap();      // the line feed after a character in the last column
  void scrollWindow();
  // The plain characters at the start of `bytes` that stay on the cursor's row, written in
  // one pass; how many.
  std::size_t putPlainRun(std::string_view bytes);

  // A row's characters and their attributes apart, so that a run of text is copied and its
  // attribute filled in eight cells at a time.
  struct Row {
    std::array<std::uint8_t, kColumns> chars;
    std::array<std::uint8_t, kColumns> attrs;
    void blank(std::uint8_t attribute);
  };
  // A row, from 1; the window's rows 1-24 start at windowTop_.
  Row& rowAt(int row);
  const Row& rowAt(int row) const;

  ScreenHooks& hooks_;
  ScreenCalls calls_;
  std::array<Row, kRows> rows_;
  std::uint8_t attribute_ = 0x07;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool wrapping_ = false;
  bool cursorVisible_ = false;
  int windowTop_ = 0;  // where window row 1 is in rows_
};

// A screen line as the program writes every one: the text, then the line end.
inline void showLine(TextScreen& screen, std::string_view text) {
  screen.writeText(text);
  screen.endLine();
}

}  // namespace toolrate
