// File → Save and File → Open as a user makes them in the host's editor, for the file benchmarks.
"use strict";

const { until } = require("../../tests/host/support/waits");
const { painted } = require("./pointer");

// Seconds at full speed before a save or an open counts as slow (scaled by TARVO_TEST_WAIT_SCALE).
const DEADLINE = 900;
const LONG_CALL = { timeout: (DEADLINE + 60) * 1000 };

// The first text frame of a deck whose ids begin with `prefix`: drawn once that deck is open.
const viewSelector = (prefix) => `#canvas .canvas-object[data-object-id="${prefix}text-0-0"]`;

// File → Open in the page: answers the milliseconds from the command to the first slide drawn, once the
// whole open has finished.
const openThroughEditor = (prefix) => `
  const started = performance.now();
  const opening = TarvoSlidesEditor.execute("file-open");
  let failed = null;
  opening.catch((error) => { failed = error; });
  while (!document.querySelector(${JSON.stringify(viewSelector(prefix))})) {
    if (failed) throw failed;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  ${painted}
  await painted();
  const firstSlide = performance.now() - started;
  if (await opening !== true) throw new Error("File → Open answered no project");
  return firstSlide;`;

// File → Save: the command, then the window's title without the unsaved mark.
async function saveThroughEditor(host) {
  if (await host.evaluate(`return TarvoSlidesEditor.execute("file-save");`, "main", LONG_CALL) !== true) {
    throw new Error(`File → Save failed: ${await host.evaluate(`return document.querySelector(".toast")?.textContent ?? "no message";`)}`);
  }
  await until(async () => !(await host.windowTitle()).includes(" * "), { timeout: DEADLINE * 1000, every: 20, what: "a clean title after the save" });
}

// Waits for the deck the host was started with to be drawn and the editor settled.
async function launchedDeck(host, prefix) {
  await host.waitForPage("main", { timeout: 120000 });
  await until(() => host.evaluate(`return Boolean(document.querySelector(${JSON.stringify(viewSelector(prefix))}))
    && document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`), { timeout: DEADLINE * 1000, what: "the launch project" });
}

module.exports = { DEADLINE, LONG_CALL, viewSelector, openThroughEditor, saveThroughEditor, launchedDeck };
