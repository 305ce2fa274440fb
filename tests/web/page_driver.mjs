// Drives the page in headless Chromium (puppeteer-core on Debian's chromium): opens it from
// file://, reads its grid, waits for its prompts and its ending, types replies with real key
// events, and collects what it downloads.
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";

const require = createRequire(import.meta.url);
const nodeModules = (process.env.NODE_PATH ?? "").split(delimiter).filter(Boolean);
const puppeteer = require(require.resolve("puppeteer-core", { paths: nodeModules }));

// Chromium as the user has it: TOOLRATE_CHROMIUM, else chromium on PATH.
function chromiumPath() {
  if (process.env.TOOLRATE_CHROMIUM) return process.env.TOOLRATE_CHROMIUM;
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      if (existsSync(join(folder, name))) return join(folder, name);
    }
  }
  throw new Error("no chromium on PATH (scripts/setup test installs it)");
}

export async function browserFor(url) {
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-quic"];
  // Chromium's sandbox refuses to start as root; a user's run keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const profile = mkdtempSync(join(tmpdir(), "toolrate-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, userDataDir: profile,
  });
  return {
    // A new page at `url`, with a folder of its own for what it downloads; `before` runs in
    // the page before its own scripts.
    async open({ viewport = { width: 1024, height: 768 }, before } = {}) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      if (before) await page.evaluateOnNewDocument(before);
      const downloads = await downloadsOf(browser, page);
      // A script error of the page fails the test that meets it, not a wait's time-out.
      page.on("pageerror", (error) => {
        throw new Error(`the page failed: ${error.message}`);
      });
      await page.goto(url);
      return { page, downloads };
    },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The files a page downloads, by name, once each is complete.
async function downloadsOf(browser, page) {
  const folder = mkdtempSync(join(tmpdir(), "toolrate-downloads-"));
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", {
    behavior: "allow", downloadPath: folder, eventsEnabled: true,
  });
  const names = new Map();  // guid -> suggested name
  const complete = new Map();  // name -> path
  const waiting = [];
  session.on("Browser.downloadWillBegin", (event) => names.set(event.guid, event.suggestedFilename));
  session.on("Browser.downloadProgress", (event) => {
    if (event.state !== "completed") return;
    complete.set(names.get(event.guid), event.filePath ?? join(folder, names.get(event.guid)));
    for (const wake of waiting.splice(0)) wake();
  });
  page.once("close", () => rmSync(folder, { recursive: true, force: true }));
  return {
    async file(name) {
      while (!complete.has(name)) await new Promise((wake) => waiting.push(wake));
      return readFileSync(complete.get(name));
    },
  };
}

// The grid's 25 rows as the page shows them, 80 characters each.
export async function screenRows(page) {
  return page.$$eval(".xterm-rows > div", (rows) =>
    rows.map((row) => row.textContent.replaceAll("\u00a0", " ").padEnd(80, " ")));
}

// Until the row the cursor stands on ends with `prompt` and "? ", nothing typed after it.
export async function waitForPrompt(page, prompt) {
  await page.waitForFunction((expected) => {
    const rows = [...document.querySelectorAll(".xterm-rows > div")]
      .map((row) => row.textContent.replaceAll("\u00a0", " ").trimEnd())
      .filter((row) => row.length > 0);
    return rows.length > 0 && rows[rows.length - 1].endsWith(expected + "?");
  }, { timeout: 60000 }, prompt);
}

// The keys a reply may name among its texts, and the chords of Ctrl with a key.
const kKeyNames = new Set(["Backspace", "Escape", "ArrowLeft", "ArrowUp", "Home", "F1", "Delete"]);
const kChords = new Map([["Ctrl+C", "KeyC"]]);

// Types a reply and Enter: a text, or a list of texts and key names (Backspace, Escape, ...).
export async function replyTo(page, reply) {
  for (const part of Array.isArray(reply) ? reply : [reply]) {
    if (kKeyNames.has(part)) {
      await page.keyboard.press(part);
    } else if (kChords.has(part)) {
      await page.keyboard.down("Control");
      await page.keyboard.press(kChords.get(part));
      await page.keyboard.up("Control");
    } else {
      await page.keyboard.type(part);
    }
  }
  await page.keyboard.press("Enter");
}

// The page's ending, once #status shows it.
export async function waitForStatus(page) {
  const status = await page.waitForFunction(() => {
    const text = document.getElementById("status").textContent;
    return text.length > 0 && text;
  }, { timeout: 120000 });
  return status.jsonValue();
}
