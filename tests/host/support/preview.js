// The host's preview window showing a deck: a host of its own, with a window manager first when the
// test presses real keys (they reach only a window the window manager has focused).
"use strict";

const { startHost } = require("./host");
const { startWindowManager } = require("./window-manager");

// Starts a host and shows `deck` in its preview window; answers the host and a function that runs
// script in the preview page. Everything started is stopped when the test ends.
async function startPreview(t, deck, { title = "Preview", keys = false } = {}) {
  if (keys) {
    const manager = startWindowManager();
    t.after(() => manager.stop());
    await manager.ready;
  }
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  await showInPreview(host, deck, title);
  return { host, page: (body) => host.evaluate(body, "slidora-preview") };
}

// Opens (or replaces) the preview window of a running host with `deck` and waits for its page.
async function showInPreview(host, deck, title = "Preview") {
  await host.evaluate(`return TarvoHostInterface.invoke("open_preview", { payload: { project: ${JSON.stringify(deck)}, title: ${JSON.stringify(title)} } });`);
  await host.waitForPage("slidora-preview");
}

module.exports = { startPreview, showInPreview };
