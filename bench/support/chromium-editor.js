// Chromium for the benchmarks (playwright-core with /usr/bin/chromium), and a page holding the editor's
// app fragments in one scope, as the web build joins them, with what the benchmark needs published as
// `window.benchEditor`. Needs build/web (make build).
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const WEB = path.resolve(__dirname, "../../build/web");
const APP = path.resolve(__dirname, "../../editor/assets/js/app");
const LIBRARIES = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/presentation-core.js", "editor/assets/vendor/katex/katex.js"];

function launchChromium(extraArgs = []) {
  const { chromium } = require("playwright-core");
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", ...extraArgs],
  });
}

// `published` is the source of an expression over the fragments' names, e.g. "{ loadProjectData }".
async function editorFragmentsPage(browser, fragments, published) {
  const page = await browser.newPage();
  for (const script of LIBRARIES) await page.addScriptTag({ content: fs.readFileSync(path.join(WEB, script), "utf8") });
  const body = fragments.map((name) => fs.readFileSync(path.join(APP, name), "utf8")).join("\n");
  await page.addScriptTag({ content: `window.benchEditor = (function () {\n"use strict";\n${body}\nreturn ${published};\n})();` });
  return page;
}

// Every fragment but the start-up routine.
function editorFragments() {
  return fs.readdirSync(APP).filter((name) => /^\d\d-[a-z0-9-]+\.js$/.test(name) && name !== "78-startup.js").sort();
}

module.exports = { launchChromium, editorFragmentsPage, editorFragments };
