// Puts the page together as one file: page.html with the styles (xterm.js's and the page's)
// and the scripts (xterm.js, the program with its WebAssembly inlined, the page's) in place.
//   node assemble.mjs <xterm folder> <program .js> <output .html>
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [xterm, program, output] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, "utf8");

// Inside a <script> element only "</script" would end it early.
const script = (text) => `<script>\n${text.replace(/<\/script/gi, "<\\/script")}\n</script>`;
const style = (text) => `<style>\n${text.replace(/<\/style/gi, "<\\/style")}\n</style>`;

const styles = [read(join(xterm, "css/xterm.css")), read(join(here, "page.css"))].map(style);
const scripts = [read(join(xterm, "lib/xterm.js")), read(program), read(join(here, "page.js"))]
  .map(script);
const page = read(join(here, "page.html"))
  .replace("<!-- styles -->", () => styles.join("\n"))
  .replace("<!-- scripts -->", () => scripts.join("\n"));
writeFileSync(output, page);
