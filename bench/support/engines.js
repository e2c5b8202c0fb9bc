// The served editor page open in the host's window (WebKitGTK) and in Chromium at once, for the runner's
// rounds: `bodies` are async page-script bodies (the subject first, then its anchor), each answering an
// object of figures in ms; each round runs every body in each engine in turn. Answers the series keyed
// as deck-rounds' are (`${engine} ${index} ${figure}`).
"use strict";

const path = require("node:path");
const { startHost } = require("../../tests/host/support/host");
const { roundsInEngines } = require("./deck-rounds");

async function roundsInEditorPages(bench, bodies, options) {
  const { startBrowser } = require(path.join(__dirname, "../../tests/e2e/support/browser"));
  const browser = await startBrowser();
  let host = null;
  try {
    const page = await browser.open("editor/index-zunda.html");
    await page.waitForLoadState("load");
    host = await startHost();
    await host.waitForPage("main", { timeout: 120000 });
    const engines = {
      WebKitGTK: { evaluate: (body) => host.evaluate(body, "main", { timeout: 900000 }) },
      Chromium: { evaluate: (body) => page.evaluate(`(async () => { ${body} })()`) },
    };
    return await roundsInEngines(bench, bodies.map(() => engines), (opened, engine, index) => opened.evaluate(bodies[index]), options);
  } finally {
    if (host) await host.stop();
    await browser.close();
  }
}

module.exports = { roundsInEditorPages };
