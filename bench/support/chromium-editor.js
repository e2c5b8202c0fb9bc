// Chromium for the benchmarks (playwright-core with /usr/bin/chromium), and a page holding the editor's
// app fragments in one scope, as the web build joins them, with what the benchmark needs published as
// `window.benchEditor`. Needs build/web (make build).
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const { assemblyParts } = require("../../scripts/build-web");

const ROOT = path.resolve(__dirname, "../..");
const WEB = path.join(ROOT, "build/web");
const APP_FOLDER = "editor/assets/js/app";
const LIBRARIES = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js", "editor/assets/vendor/katex/katex.js"];

function launchChromium(extraArgs = []) {
  const { chromium } = require("playwright-core");
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", ...extraArgs],
  });
}

// The page script that joins the fragments (paths relative to the app folder, as assemblyParts gives
// them) in one scope and publishes `published` as `window.benchEditor`: the source of an expression
// over the fragments' names, e.g. "{ loadProjectData }".
function fragmentsScript(fragments, published) {
  const body = fragments.map((name) => fs.readFileSync(path.join(ROOT, APP_FOLDER, name), "utf8")).join("\n");
  return `window.benchEditor = (function () {\n"use strict";\n${body}\nreturn ${published};\n})();`;
}

async function editorFragmentsPage(browser, fragments, published) {
  const page = await browser.newPage();
  for (const script of LIBRARIES) await page.addScriptTag({ content: fs.readFileSync(path.join(WEB, script), "utf8") });
  await page.addScriptTag({ content: fragmentsScript(fragments, published) });
  return page;
}

// Every fragment but the start-up routine, in the web build's order.
function editorFragments() {
  return assemblyParts(APP_FOLDER).filter((name) => path.basename(name) !== "78-startup.js");
}

module.exports = { launchChromium, editorFragmentsPage, editorFragments, fragmentsScript };
