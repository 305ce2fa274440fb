// The run's calls into the page (web/page_bridge.h), handed to the page's own object,
// Module.page (page.js). The waits return to the browser and resume the run when they end.
mergeInto(LibraryManager.library, {
  toolrate_paint: function (cells, row, column, shown) {
    Module.page.paint(HEAPU8.subarray(cells, cells + 4000), row, column, shown !== 0);
  },
  toolrate_set_glyphs: function (utf8, length) {
    Module.page.setGlyphs(UTF8ToString(utf8, length));
  },
  toolrate_bell: function () {
    Module.page.bell();
  },
  toolrate_take_input: function (buffer, capacity) {
    const bytes = Module.page.takeInput(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
  },
  toolrate_take_break: function () {
    return Module.page.takeBreak() ? 1 : 0;
  },
  toolrate_discard_input: function () {
    Module.page.discardInput();
  },
  toolrate_await_input: function () {
    return Asyncify.handleAsync(() => Module.page.awaitInput());
  },
  toolrate_await_rest: function (milliseconds) {
    return Asyncify.handleAsync(() => Module.page.rest(milliseconds));
  },
  toolrate_now: function () {
    return performance.now();
  },
  toolrate_tone: function (divisor, startMs, lengthMs) {
    Module.page.tone(divisor, startMs, lengthMs);
  },
  toolrate_silence: function () {
    Module.page.silence();
  },
  toolrate_save_report: function (name, bytes, length) {
    Module.page.saveReport(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },
  toolrate_print: function (bytes, length) {
    Module.page.print(HEAPU8.slice(bytes, bytes + length));
  },
  toolrate_serial_open: function (port, speed, parity, dataBits, stopBits, hardwareFlow) {
    return Asyncify.handleAsync(() =>
      Module.page.openSerial(port, { speed, parity, dataBits, stopBits, hardwareFlow }));
  },
  toolrate_serial_write: function (bytes, length) {
    const copy = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(() => Module.page.writeSerial(copy));
  },
  toolrate_serial_close: function () {
    return Asyncify.handleAsync(() => Module.page.closeSerial());
  },
  toolrate_ended: function (status, errorLine) {
    Module.page.ended(status, UTF8ToString(errorLine));
  },
});
