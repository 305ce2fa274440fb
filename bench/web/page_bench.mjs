// The page against references doing the same visible work, as ratios (bench/run_web_benchmarks):
//   first question   load to the first question on the grid, against a page that only starts
//                    xterm.js and writes that text (medians of interleaved loads)  goal: 1.5x
//   million rows     CPU time of a range of 1,000,032 rows into a report file: in the page
//                    from the last reply of the range to the next question (the browser's
//                    own task time), against the Linux program's whole piped run of the same
//                    replies (user and system time; the rest of its run costs next to nothing)
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { browserFor, replyTo, waitForPrompt } from "../../tests/web/page_driver.mjs";

const [pagePath, xtermFolder, binary] = process.argv.slice(2).map((p) => resolve(p));
const quick = process.argv.includes("--quick");
const here = new URL(".", import.meta.url).pathname;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The reference page, one file as the page is.
function referencePage(folder) {
  const read = (path) => readFileSync(path, "utf8");
  const html = read(join(here, "xterm_only.html"))
    .replace("<!-- styles -->", () => `<style>${read(join(xtermFolder, "css/xterm.css"))}</style>`)
    .replace("<!-- scripts -->", () => `<script>${read(join(xtermFolder, "lib/xterm.js"))}</script>` +
      `<script>${read(join(here, "xterm_only.js"))}</script>`);
  const path = join(folder, "xterm_only.html");
  writeFileSync(path, html);
  return path;
}

// When the first question's text is on the grid, in the page's own clock from navigation.
function markFirstQuestion() {
  new MutationObserver((_, observer) => {
    const rows = document.querySelector(".xterm-rows");
    if (rows && rows.textContent.includes("To continue with the program")) {
      window.firstQuestion = performance.now();
      observer.disconnect();
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

async function firstQuestionMs(browser, url) {
  const { page } = await browser.open({ before: markFirstQuestion });
  await page.waitForFunction(() => window.firstQuestion !== undefined);
  const ms = await page.evaluate(() => window.firstQuestion);
  await page.close();
  return ms;
}

const kRows = 1_000_032;
const kReplies = ["0", "1", "4140 STEEL DRILL", "report.txt", "80",
  (1 + (kRows - 64) / 32).toFixed(5), "0.002"];

async function pageTableMs(browser, url) {
  const { page } = await browser.open();
  const prompts = ["Type [0] To continue with the program", "Machine RPM Range 0-6000 Type [0]",
    "Enter the Material Name and Machining Operation", "Enter the Name of the Output File",
    "Enter the FPM You Wish to Use", "Enter the DIA Increment from the Machining Data HandBook",
    "Enter the IPR Associated with that Increment"];
  for (let i = 0; i < kReplies.length - 1; ++i) {
    await waitForPrompt(page, prompts[i]);
    await replyTo(page, kReplies[i]);
  }
  await waitForPrompt(page, prompts[prompts.length - 1]);
  await page.keyboard.type(kReplies[kReplies.length - 1]);
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const busy = async () => (await session.send("Performance.getMetrics")).metrics
    .find((metric) => metric.name === "TaskDuration").value;
  const start = await busy();
  await page.keyboard.press("Enter");
  await waitForPrompt(page, "If You are Done Type [0] to Quit or [1] to cont.");
  const seconds = (await busy()) - start;
  await page.close();
  return seconds * 1000;
}

function nativeTableMs(folder) {
  const times = join(folder, "times");
  const run = spawnSync("/usr/bin/time", ["-f", "%U %S", "-o", times, binary],
    { cwd: folder, input: [...kReplies, "0"].join("\n") + "\n" });
  if (run.status !== 0) throw new Error(`the Linux program ended with ${run.status}`);
  const [user, system] = readFileSync(times, "utf8").trim().split(/\s+/).map(Number);
  return (user + system) * 1000;
}

const folder = mkdtempSync(join(tmpdir(), "toolrate-web-bench-"));
const browser = await browserFor(pathToFileURL(pagePath).href);
try {
  const reference = pathToFileURL(referencePage(folder)).href;
  const ours = [];
  const alone = [];
  for (let i = 0; i < (quick ? 5 : 21); ++i) {
    ours.push(await firstQuestionMs(browser, pathToFileURL(pagePath).href));
    alone.push(await firstQuestionMs(browser, reference));
  }
  const [o, a] = [median(ours), median(alone)];
  console.log(`first question: ${o.toFixed(0)} ms against ${a.toFixed(0)} ms for a page that ` +
    `only starts xterm.js: ${(o / a).toFixed(2)}x (goal 1.5x)`);

  const inPage = [];
  const native = [];
  for (let i = 0; i < (quick ? 1 : 3); ++i) {
    inPage.push(await pageTableMs(browser, pathToFileURL(pagePath).href));
    native.push(nativeTableMs(folder));
  }
  const [p, n] = [median(inPage), median(native)];
  console.log(`CPU time of a ${kRows.toLocaleString("en")}-row table: ${(p / 1000).toFixed(2)} s ` +
    `in the page against ${(n / 1000).toFixed(2)} s for the Linux program: ${(p / n).toFixed(2)}x`);
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
