// The page around the run: the 80 x 25 grid in xterm.js, the keys, the Break button, the tones
// in Web Audio, the reports as downloads, the print dialog and Web Serial. The run (WebAssembly)
// calls the methods of `page` through bridge.js.
"use strict";

(function () {
  const kRows = 25;
  const kColumns = 80;
  // The PC's 16 text colours, by their PC numbers (0 black, 1 blue, ... 15 white).
  const kPalette = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170],
    [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
    [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
    [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
  ];
  // Blinking characters are shown this long, then hidden as long, as on the PC.
  const kBlinkMs = 267;
  const kBellMs = 120;
  const kTimerHz = 1193182;

  const screenElement = document.getElementById("screen");
  const statusElement = document.getElementById("status");
  const newRunButton = document.getElementById("new-run");
  const breakButton = document.getElementById("break");
  const reportList = document.getElementById("reports");
  const printout = document.getElementById("printout");

  const term = new Terminal({
    cols: kColumns,
    rows: kRows,
    // A steady cursor: xterm.js's blinking one animates every frame and keeps a page that
    // waits for a key busy.
    cursorBlink: false,
    cursorStyle: "underline",
    fontFamily: '"DejaVu Sans Mono", Consolas, Menlo, "Courier New", monospace',
    fontSize: 16,
    lineHeight: 1,
    scrollback: 0,
    theme: { background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa" },
  });
  term.open(screenElement);

  // ---- The grid ----

  let glyphs = [];
  const shown = new Uint8Array(kRows * kColumns * 2);  // what the grid shows: code, attribute
  const model = new Uint8Array(kRows * kColumns * 2);  // what the run painted last
  let cursor = { row: 1, column: 1, shown: false };
  let blinkVisible = true;
  let blinkTimer = null;

  function sgr(attribute, hideForBlink) {
    const background = kPalette[(attribute >> 4) & 7];
    const foreground = hideForBlink ? background : kPalette[attribute & 15];
    return `\x1b[38;2;${foreground.join(";")};48;2;${background.join(";")}m`;
  }

  // The rows that differ from what the grid shows, each written whole.
  function drawChanges() {
    let out = "\x1b[?25l";
    let anyBlink = false;
    for (let row = 0; row < kRows; ++row) {
      const start = row * kColumns * 2;
      let changed = false;
      let blinking = false;
      for (let i = start; i < start + kColumns * 2; i += 2) {
        if (model[i] !== shown[i] || model[i + 1] !== shown[i + 1]) changed = true;
        if (model[i + 1] & 0x80) blinking = true;
      }
      anyBlink = anyBlink || blinking;
      // A row with blinking characters is drawn again at each turn of the blink.
      if (!changed && !blinking) continue;
      let text = "";
      let last = -1;
      for (let column = 0; column < kColumns; ++column) {
        const attribute = model[start + column * 2 + 1];
        const hidden = (attribute & 0x80) !== 0 && !blinkVisible;
        const style = attribute | (hidden ? 0x100 : 0);
        if (style !== last) {
          text += sgr(attribute, hidden);
          last = style;
        }
        text += glyphs[model[start + column * 2]] || " ";
      }
      out += `\x1b[${row + 1};1H` + text;
    }
    shown.set(model);
    out += "\x1b[0m" + `\x1b[${cursor.row};${Math.min(cursor.column, kColumns)}H`;
    if (cursor.shown) out += "\x1b[?25h";
    term.write(out);
    keepBlinking(anyBlink);
  }

  function keepBlinking(anyBlink) {
    if (anyBlink && blinkTimer === null) {
      blinkTimer = setInterval(() => {
        blinkVisible = !blinkVisible;
        drawChanges();
      }, kBlinkMs);
    } else if (!anyBlink && blinkTimer !== null) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkVisible = true;
    }
  }

  // The largest font at which 80 x 25 cells fit the space the grid has.
  function fitToWindow() {
    const probe = document.createElement("span");
    probe.style.cssText = `position:absolute;visibility:hidden;white-space:pre;font-size:100px;` +
      `line-height:1;font-family:${term.options.fontFamily}`;
    probe.textContent = "M".repeat(kColumns);
    document.body.appendChild(probe);
    const widthPer100 = probe.getBoundingClientRect().width;
    document.body.removeChild(probe);
    // Below the grid stand the controls and the reports' links.
    const below = document.getElementById("controls").offsetHeight + reportList.offsetHeight;
    const width = screenElement.clientWidth;
    const height = window.innerHeight - below;
    const byWidth = (100 * width) / widthPer100;
    const byHeight = height / kRows;
    const size = Math.max(4, Math.floor(Math.min(byWidth, byHeight) * 10) / 10);
    if (term.options.fontSize !== size) term.options.fontSize = size;
  }

  // ---- The keys ----

  const encoder = new TextEncoder();
  let typed = [];  // each entry the bytes of one key, or of one paste
  let breaks = 0;
  let wakeInput = null;

  function wake() {
    if (wakeInput) {
      const resolve = wakeInput;
      wakeInput = null;
      resolve();
    }
  }

  function requestBreak() {
    ++breaks;
    wake();
  }

  term.onData((data) => {
    typed.push(encoder.encode(data));
    wake();
  });
  term.attachCustomKeyEventHandler((event) => {
    // Ctrl+Break: the Pause key with Ctrl, which some systems call Cancel.
    const isBreak = event.ctrlKey && !event.altKey && !event.shiftKey &&
      (event.key === "Pause" || event.key === "Cancel" || event.code === "Pause");
    if (!isBreak) return true;
    if (event.type === "keydown") requestBreak();
    event.preventDefault();
    return false;
  });
  breakButton.addEventListener("click", () => {
    requestBreak();
    term.focus();
  });
  screenElement.addEventListener("click", () => term.focus());

  // The bytes of the next key, at most `capacity` of them: a longer paste is split between
  // two characters.
  function takeInput(capacity) {
    if (typed.length === 0) return new Uint8Array(0);
    const first = typed[0];
    if (first.length <= capacity) {
      typed.shift();
      return first;
    }
    let end = capacity;
    while (end > 0 && (first[end] & 0xc0) === 0x80) --end;
    typed[0] = first.subarray(end);
    return first.subarray(0, end);
  }

  // ---- Sound ----

  let audio = null;
  let sounding = [];

  // Browsers let a page sound only after the person has done something on it.
  function wakeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) audio = new Context();
    if (audio.state === "suspended") audio.resume();
  }
  for (const kind of ["keydown", "pointerdown", "touchend"]) {
    window.addEventListener(kind, wakeAudio, { capture: true });
  }

  function flash() {
    screenElement.classList.add("bell");
    setTimeout(() => screenElement.classList.remove("bell"), kBellMs);
  }

  // ---- Reports ----

  // A printer's bytes as the glyphs they show, one line a line.
  const textOfReport = (bytes) => {
    let text = "";
    for (const byte of bytes) {
      if (byte === 13) continue;
      text += byte === 10 ? "\n" : glyphs[byte] || " ";
    }
    return text;
  };

  function offerDownload(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.textContent = `Download ${name}`;
    const item = document.createElement("li");
    item.appendChild(link);
    item.append(` (${bytes.length} bytes)`);
    reportList.appendChild(item);
    fitToWindow();
    link.click();
  }

  let serial = null;  // { port, writer }
  const kParities = ["none", "odd", "even", "mark", "space"];
  const kSerial = { done: 0, absent: 1, inUse: 2, failed: 3 };

  const page = {
    setGlyphs(text) {
      glyphs = Array.from(text);
    },
    paint(cells, row, column, cursorShown) {
      model.set(cells);
      cursor = { row, column, shown: cursorShown };
      drawChanges();
    },
    bell: flash,
    takeInput,
    takeBreak() {
      if (breaks === 0) return false;
      --breaks;
      return true;
    },
    discardInput() {
      typed = [];
    },
    awaitInput() {
      if (typed.length > 0 || breaks > 0) return Promise.resolve();
      return new Promise((resolve) => {
        wakeInput = resolve;
      });
    },
    rest(milliseconds) {
      if (milliseconds > 0) return new Promise((resolve) => setTimeout(resolve, milliseconds));
      // A turn for the browser, without the clamping of a timer.
      return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
      });
    },
    tone(divisor, startMs, lengthMs) {
      const delay = Math.max(0, startMs - performance.now());
      if (!audio || audio.state !== "running") {
        setTimeout(flash, delay);
        return;
      }
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = "square";
      oscillator.frequency.value = kTimerHz / divisor;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(audio.destination);
      const start = audio.currentTime + delay / 1000;
      oscillator.start(start);
      oscillator.stop(start + lengthMs / 1000);
      sounding.push(oscillator);
      oscillator.onended = () => {
        sounding = sounding.filter((o) => o !== oscillator);
      };
    },
    silence() {
      for (const oscillator of sounding) oscillator.stop();
      sounding = [];
    },
    saveReport: offerDownload,
    print(bytes) {
      printout.textContent = textOfReport(bytes);
      window.print();
    },
    async openSerial(port, settings) {
      if (!navigator.serial) return kSerial.absent;
      let chosen;
      try {
        chosen = await navigator.serial.requestPort();
      } catch (refused) {
        return kSerial.absent;
      }
      try {
        await chosen.open({
          baudRate: settings.speed,
          dataBits: settings.dataBits,
          stopBits: settings.stopBits,
          parity: kParities[settings.parity],
          flowControl: settings.hardwareFlow ? "hardware" : "none",
        });
      } catch (failure) {
        return failure && failure.name === "InvalidStateError" ? kSerial.inUse : kSerial.absent;
      }
      serial = { port: chosen, writer: chosen.writable.getWriter() };
      return kSerial.done;
    },
    async writeSerial(bytes) {
      try {
        await serial.writer.write(bytes);
        return kSerial.done;
      } catch (failure) {
        return kSerial.failed;
      }
    },
    async closeSerial() {
      const open = serial;
      serial = null;
      if (!open) return kSerial.done;
      try {
        await open.writer.close();
        await open.port.close();
        return kSerial.done;
      } catch (failure) {
        return kSerial.failed;
      }
    },
    ended(status, errorLine) {
      statusElement.textContent = errorLine || `Ended with status ${status}`;
      newRunButton.hidden = false;
      newRunButton.focus();
    },
  };

  let program = null;

  function startRun() {
    statusElement.textContent = "";
    newRunButton.hidden = true;
    typed = [];
    breaks = 0;
    term.focus();
    program._toolrate_run();
  }

  newRunButton.addEventListener("click", startRun);
  window.addEventListener("resize", fitToWindow);
  fitToWindow();
  loadToolrate({ page }).then((loaded) => {
    program = loaded;
    startRun();
  });
})();
