// What the page's script (page/bridge.js) does for the run: draws the grid, hands over the
// keys and the break, waits, sounds the tones, and takes the report to a download, the print
// dialog or a serial port. The waits (toolrate_await_input, toolrate_await_rest) and the
// serial port's calls return to the browser until they are over and resume the run where it
// was (ASYNCIFY, cmake/web.cmake lists them), so a page that waits uses no CPU.
#pragma once

#include <cstdint>

// What the page answers for a serial port.
enum SerialAnswer : int {
  kSerialDone = 0,
  kSerialAbsent = 1,  // no Web Serial, no port, or none chosen
  kSerialInUse = 2,   // the port is open already
  kSerialFailed = 3,  // the port stopped taking bytes
};

extern "C" {

// The 25 x 80 cells as (code, attribute) pairs, row by row, and the cursor (from 1).
void toolrate_paint(const std::uint8_t* cells, int cursorRow, int cursorColumn, int cursorShown);
// The 256 glyphs of the code page, in order, as UTF-8.
void toolrate_set_glyphs(const char* utf8, int length);
// The silent stand-in for a tone: the grid flashes.
void toolrate_bell();

// Moves what was typed since the last call (UTF-8, as the terminal would send it) into
// `buffer`; the number of bytes moved.
int toolrate_take_input(char* buffer, int capacity);
// 1 once for each break asked for by the Break button or Ctrl+Pause, else 0.
int toolrate_take_break();
// Drops what was typed and not yet taken.
void toolrate_discard_input();
// Waits: until something is typed or a break is asked for; for `milliseconds`.
void toolrate_await_input();
void toolrate_await_rest(int milliseconds);
// The page's clock, in milliseconds.
double toolrate_now();

// A square wave of 1193182 / divisor Hz from `startMs` on the page's clock for `lengthMs`.
void toolrate_tone(int divisor, double startMs, double lengthMs);
// Silences every tone, sounding or to come.
void toolrate_silence();

// The report's bytes, downloaded under `name`.
void toolrate_save_report(const char* name, const std::uint8_t* bytes, int length);
// A printer's bytes, to the print dialog.
void toolrate_print(const std::uint8_t* bytes, int length);
// A serial port chosen by the person, set as given (parity: 0 none, 1 odd, 2 even, 3 mark,
// 4 space): a SerialAnswer. The writes and the close wait for the port.
int toolrate_serial_open(int port, int speed, int parity, int dataBits, int stopBits,
                         int hardwareFlow);
int toolrate_serial_write(const std::uint8_t* bytes, int length);
int toolrate_serial_close();

// The run has ended with `status`; `errorLine` is its line for standard error, or empty.
void toolrate_ended(int status, const char* errorLine);
}
