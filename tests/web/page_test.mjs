// The page in headless Chromium, typed into with real key events as a person types, held
// against the Linux program given the same replies: the reports it downloads, the lines of its
// endings, its devices, its tones and cursor, a phone's screen and its idleness at a question.
//   TOOLRATE_PAGE=build-web/toolrate.html TOOLRATE_BINARY=build/toolrate \
//   NODE_PATH=build-web/npm/node_modules node tests/web/page_test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserFor, replyTo, screenRows, waitForPrompt, waitForStatus } from "./page_driver.mjs";

const pageUrl = pathToFileURL(resolve(process.env.TOOLRATE_PAGE)).href;
const binary = resolve(process.env.TOOLRATE_BINARY);

// The README's example session, up to the report's name, and after it.
const kBefore = ["0", "1", "4140 STEEL DRILL"];
const kAfter = ["80", ".125", ".002", "1", ".25", ".004", "0"];
const kPrompts = [
  "Type [0] To continue with the program",
  "Machine RPM Range 0-6000 Type [0]",
  "Enter the Material Name and Machining Operation",
  "Enter the Name of the Output File",
  "Enter the FPM You Wish to Use",
  "Enter the DIA Increment from the Machining Data HandBook",
  "Enter the IPR Associated with that Increment",
  "If You are Done Type [0] to Quit or [1] to cont.",
];
// The prompt that each reply of a session answers, in order.
function promptsOf(replies) {
  const prompts = kPrompts.slice(0, 5);
  for (let i = 5; i < replies.length; i += 3) prompts.push(...kPrompts.slice(5, 8));
  return prompts.slice(0, replies.length);
}

// The Linux program's run for these replies, piped in a folder of its own: its report (when
// it wrote `report`) and its line on standard error.
function linuxRun(replies, report) {
  const folder = mkdtempSync(join(tmpdir(), "toolrate-linux-"));
  try {
    const run = spawnSync(binary, [], { cwd: folder, input: replies.map((r) => r + "\n").join("") });
    const path = join(folder, report);
    return {
      status: run.status,
      errorLine: run.stderr.toString().trim(),
      report: existsSync(path) ? readFileSync(path) : null,
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

let browser;
before(async () => {
  browser = await browserFor(pageUrl);
});
after(async () => {
  await browser?.close();
});

// Answers each prompt in turn; a reply is text to type, or a list of keys and texts.
async function answerAll(page, replies, prompts = promptsOf(replies)) {
  for (let i = 0; i < replies.length; ++i) {
    await waitForPrompt(page, prompts[i]);
    await replyTo(page, replies[i]);
  }
}

describe("reports downloaded from the page are the Linux program's, byte for byte", () => {
  const sessions = [
    {
      name: "the README's example session",
      page: [...kBefore, "report.txt", ...kAfter],
      linux: [...kBefore, "report.txt", ...kAfter],
      file: "REPORT.TXT",
    },
    {
      // Backspace, the left arrow and Esc mend the replies; letters outside ASCII reach the
      // report as their code page codes, Ctrl+C as the character 3; the up arrow gives code
      // 0, which ends a number.
      name: "replies mended with the editing keys, with letters outside ASCII",
      page: ["0", "1", ["STAHL FUER", "Backspace", "Backspace", "ArrowLeft", "ÜR BOHRÉN", "Ctrl+C"],
        ["wrong", "Escape", "tabelle.txt"], ["99", "Escape", "120", "ArrowUp", "5"], "1.5", ".01",
        "0"],
      linux: ["0", "1", "STAHL FÜR BOHRÉN\x03", "tabelle.txt", "120", "1.5", ".01", "0"],
      file: "TABELLE.TXT",
    },
    {
      name: "a name with folders, downloaded under its last part",
      page: [...kBefore, "shop/jobs/drill.txt", ...kAfter],
      linux: [...kBefore, "drill.txt", ...kAfter],
      file: "DRILL.TXT",
    },
  ];
  for (const session of sessions) {
    test(session.name, async () => {
      const { page, downloads } = await browser.open();
      try {
        await answerAll(page, session.page, promptsOf(session.linux));
        assert.equal(await waitForStatus(page), "Ended with status 0");
        const downloaded = await downloads.file(session.file);
        const linux = linuxRun(session.linux, session.file);
        assert.equal(linux.status, 0);
        assert.deepEqual(downloaded, linux.report);
        // The link downloads it again.
        const link = await page.$eval("#reports a", (a) => a.download);
        assert.equal(link, session.file);
      } finally {
        await page.close();
      }
    });
  }
});

describe("endings", () => {
  test("a run-time error ends with the Linux program's line in #status", async () => {
    const replies = [...kBefore, "KYBD:", "80"];
    const { page } = await browser.open();
    try {
      await answerAll(page, replies);
      const linux = linuxRun(replies, "none");
      assert.match(linux.errorLine, /\(error 54 at \d+\)$/);
      assert.equal(await waitForStatus(page), linux.errorLine);
      // The cursor shows only while a reply is typed.
      const cursors = () => page.$$eval(".xterm-rows .xterm-cursor", (found) => found.length);
      assert.equal(await cursors(), 0);
      // A new run starts at the first question.
      await page.click("#new-run");
      await waitForPrompt(page, kPrompts[0]);
      assert.equal(await page.$eval("#status", (s) => s.textContent), "");
      assert.equal(await cursors(), 1);
    } finally {
      await page.close();
    }
  });

  const breaks = [
    ["the Break button", (page) => page.click("#break")],
    ["Ctrl+Pause", (page) => chord(page, "Control", "Pause")],
    ["Ctrl+\\", (page) => chord(page, "Control", "Backslash")],
  ];
  for (const [name, press] of breaks) {
    test(`a break from ${name} at a question ends the run with status 0, keeping the report`,
      async () => {
        const { page, downloads } = await browser.open();
        try {
          await answerAll(page, [...kBefore, "cut.txt", "80", ".125", ".002"]);
          await waitForPrompt(page, kPrompts[7]);
          await page.keyboard.type("1");  // dropped with the reply
          await press(page);
          assert.equal(await waitForStatus(page), "Ended with status 0");
          const report = (await downloads.file("CUT.TXT")).toString("latin1");
          assert.equal(report.split("\r\n").length, 4 + 8 + 1);
        } finally {
          await page.close();
        }
      });
  }
});

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// What would reach the print dialog, kept in window.printed.
function recordPrints() {
  window.printed = [];
  window.print = () => window.printed.push(document.getElementById("printout").textContent);
}

describe("devices", () => {
  test("SCRN: shows the report on the grid between the questions", async () => {
    const { page } = await browser.open();
    try {
      await answerAll(page, [...kBefore, "SCRN:", "80", ".125", ".002"]);
      await waitForPrompt(page, kPrompts[7]);
      const rows = await screenRows(page);
      assert.ok(rows.some((row) => row.includes("4140 STEEL DRILL") && row.includes("FPM =  80")));
      assert.ok(rows.some((row) => /^\s+0\.125\s+2445\s+4\.9\s*$/.test(row)), rows.join("\n"));
    } finally {
      await page.close();
    }
  });

  test("LPT1: opens the print dialog with the report, 80 columns to the line", async () => {
    const replies = [...kBefore, "lpt1:", ...kAfter];
    const { page } = await browser.open({ before: recordPrints });
    try {
      await answerAll(page, replies);
      await waitForStatus(page);
      const printed = await page.evaluate(() => window.printed);
      assert.equal(printed.length, 1);
      // The same text as the file the Linux program writes, its lines within 80 columns.
      const linux = linuxRun([...kBefore, "report.txt", ...kAfter], "REPORT.TXT");
      assert.equal(printed[0], linux.report.toString("latin1").replaceAll("\r\n", "\n"));
      assert.ok(printed[0].split("\n").every((line) => line.length <= 80));
      // On paper: the printout alone, in a fixed-width font.
      const font = await page.evaluate(() => {
        const style = getComputedStyle(document.getElementById("printout"));
        return style.fontFamily;
      });
      assert.match(font, /mono/i);
    } finally {
      await page.close();
    }
  });

  // Headless Chromium has no chooser a test can answer: the browser's two refusals stand in,
  // as it gives them.
  const refusals = [
    ["a browser without Web Serial", () => {
      Object.defineProperty(Navigator.prototype, "serial", { get: () => undefined });
    }],
    ["a person who chooses no port", () => {
      navigator.serial.requestPort = () =>
        Promise.reject(new DOMException("No port selected by the user.", "NotFoundError"));
    }],
  ];
  for (const [name, refuse] of refusals) {
    test(`COM1: in ${name} ends with error 68, as an absent port does`, async () => {
      const replies = [...kBefore, '"COM1:9600,N,8,1"'];
      const { page } = await browser.open({ before: refuse });
      try {
        await answerAll(page, replies);
        const status = await waitForStatus(page);
        assert.match(status, /^toolrate: COM1: No such file or directory \(error 68 at \d+\)$/);
        // At the step that opens the report, as any name that cannot be opened.
        const missing = linuxRun([...kBefore, "no/such/folder.txt"], "none").errorLine;
        assert.equal(status.match(/ at \d+\)$/)[0], missing.match(/ at \d+\)$/)[0]);
      } finally {
        await page.close();
      }
    });
  }
});

// The tones that reach Web Audio, kept in window.tones; or no Web Audio at all, and the
// flashes of the grid that stand in for them, kept in window.flashes.
function recordTones() {
  window.tones = [];
  const create = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    const oscillator = create.call(this);
    const tone = { type: () => oscillator.type, hz: () => oscillator.frequency.value };
    const start = oscillator.start.bind(oscillator);
    const stop = oscillator.stop.bind(oscillator);
    oscillator.start = (at) => start((tone.start = at));
    oscillator.stop = (at) => stop((tone.stop = at));
    window.tones.push(tone);
    return oscillator;
  };
}
function withoutAudio() {
  window.AudioContext = undefined;
  window.webkitAudioContext = undefined;
  window.flashes = 0;
  new MutationObserver(() => {
    if (document.getElementById("screen")?.classList.contains("bell")) ++window.flashes;
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["class"] });
}

describe("tones", () => {
  const quitAtOnce = [...kBefore, "NULL:", "80", ".125", ".002", "0"];
  test("the closing tone is a square wave of 1193182 / 1170 Hz for 64 player periods",
    async () => {
      const { page } = await browser.open({ before: recordTones });
      try {
        await answerAll(page, quitAtOnce);
        await waitForStatus(page);
        const tones = await page.evaluate(() =>
          window.tones.map((t) => ({ type: t.type(), hz: t.hz(), length: t.stop - t.start })));
        assert.equal(tones.length, 1);
        assert.equal(tones[0].type, "square");
        assert.ok(Math.abs(tones[0].hz - 1193182 / 1170) < 0.01, `${tones[0].hz} Hz`);
        assert.ok(Math.abs(tones[0].length - (64 * 2048) / 1193182) < 1e-6, `${tones[0].length} s`);
      } finally {
        await page.close();
      }
    });

  test("without Web Audio the grid flashes for the tone, and the run still ends", async () => {
    const { page } = await browser.open({ before: withoutAudio });
    try {
      await answerAll(page, quitAtOnce);
      assert.equal(await waitForStatus(page), "Ended with status 0");
      assert.ok((await page.evaluate(() => window.flashes)) >= 1);
    } finally {
      await page.close();
    }
  });
});

describe("the page", () => {
  test("a phone 390 px wide shows all 80 columns and its keyboard types into the grid", async () => {
    const { page } = await browser.open({
      viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    });
    try {
      await waitForPrompt(page, kPrompts[0]);
      const box = await page.$eval(".xterm-screen", (screen) => {
        const r = screen.getBoundingClientRect();
        return { left: r.left, right: r.right, width: document.documentElement.clientWidth };
      });
      assert.ok(box.left >= 0 && box.right <= box.width, JSON.stringify(box));
      const rows = await screenRows(page);
      assert.equal(rows[0].length, 80);
      assert.equal(rows[0].trimEnd(), "Type [1] for Program Information and Help");
      await page.tap("#screen");
      await replyTo(page, "0");
      await waitForPrompt(page, kPrompts[1]);
    } finally {
      await page.close();
    }
  });

  test("a page waiting at a question uses next to no CPU", async () => {
    const { page } = await browser.open();
    try {
      await waitForPrompt(page, kPrompts[0]);
      const session = await page.createCDPSession();
      await session.send("Performance.enable");
      const busy = async () => {
        const { metrics } = await session.send("Performance.getMetrics");
        return metrics.find((m) => m.name === "TaskDuration").value;
      };
      const start = await busy();
      const began = performance.now();
      await new Promise((done) => setTimeout(done, 2000));  // the span measured, not a wait
      const seconds = (performance.now() - began) / 1000;
      const used = (await busy()) - start;
      assert.ok(used < 0.02 * seconds, `${used.toFixed(3)} s of CPU in ${seconds.toFixed(1)} s`);
    } finally {
      await page.close();
    }
  });
});
