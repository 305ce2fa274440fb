// The row being typed, shown on a terminal whose lines are otherwise another's: the transcript
// of a run whose standard output is not the screen. The row is drawn in place after a carriage
// return and blanked again when it goes to the transcript, so that each reply is seen once;
// only CR and blanks move the cursor, which every terminal understands, a dumb one included.
// Pure: it returns the bytes to write.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

class LiveRow {
 public:
  // The bytes that make the line show `codes` (code page 437). Where they would not fit a
  // line `width` columns wide (0: any width), their end, with the cursor, is shown.
  std::string show(std::string_view codes, int width);
  // The bytes that blank the line again, the cursor at its start.
  std::string erase();
  // The bytes that leave `codes` standing in full on the line and start the next one.
  std::string keep(std::string_view codes);
  // Another wrote the line meanwhile (the shell, while the program was stopped): the next
  // show draws the row whole on the line the cursor is on.
  void forget() { shown_.clear(); }

 private:
  std::string shown_;  // the codes on the line now
};

}  // namespace toolrate
