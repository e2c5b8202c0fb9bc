// Runs one measurement on the served editor page in Chromium, then in the host's window (WebKitGTK),
// and prints the host's peak memory with its web processes'. `measure(evaluate, engine)` gets a function
// that runs an async page-script body in that engine and answers its result.
"use strict";

const path = require("node:path");
const { startHost } = require("../../tests/host/support/host");
const { peakKb, webPeakKb, mb } = require("./memory");

async function inChromium(measure) {
  const { startBrowser } = require(path.join(__dirname, "../../tests/e2e/support/browser"));
  const browser = await startBrowser();
  try {
    const page = await browser.open("editor/index-zunda.html");
    await page.waitForLoadState("load");
    await measure((body) => page.evaluate(`(async () => { ${body} })()`), "Chromium");
  } finally {
    await browser.close();
  }
}

async function inHost(measure) {
  const host = await startHost();
  try {
    await host.waitForPage();
    await measure((body) => host.evaluate(body), "WebKitGTK");
    console.log(`WebKitGTK: peak memory host ${mb(peakKb(host.pid))}, web process ${mb(webPeakKb(host.pid))}`);
  } finally {
    await host.stop();
  }
}

// Both engines in turn; a failure ends the process with its error.
function inBothEngines(measure) {
  (async () => {
    await inChromium(measure);
    await inHost(measure);
  })().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

module.exports = { inBothEngines };
