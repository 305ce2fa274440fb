// Takes docs/web-page.png: the page in headless Chromium partway through the README's example
// session. NODE_PATH=build-web/npm/node_modules node docs/web-screenshot.mjs build-web/toolrate.html
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { browserFor, replyTo, waitForPrompt } from "../tests/web/page_driver.mjs";

const browser = await browserFor(pathToFileURL(resolve(process.argv[2])).href);
try {
  const { page } = await browser.open({ viewport: { width: 900, height: 620 } });
  const steps = [
    ["Type [0] To continue with the program", "0"],
    ["Machine RPM Range 0-6000 Type [0]", "1"],
    ["Enter the Material Name and Machining Operation", "4140 STEEL DRILL"],
    ["Enter the Name of the Output File", "report.txt"],
    ["Enter the FPM You Wish to Use", "80"],
    ["Enter the DIA Increment from the Machining Data HandBook", ".125"],
    ["Enter the IPR Associated with that Increment", ".002"],
  ];
  for (const [prompt, reply] of steps) {
    await waitForPrompt(page, prompt);
    await replyTo(page, reply);
  }
  await waitForPrompt(page, "If You are Done Type [0] to Quit or [1] to cont.");
  await page.screenshot({ path: new URL("web-page.png", import.meta.url).pathname });
} finally {
  await browser.close();
}
