// A PDF export, a print or the preview whose view's web process is killed midway: the editor window
// and its document stay, the export ends at once with the sentence of a window that went away, and a
// print's window and the preview window close, the editor saying why.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { startEditorWithFolder } = require("./support/editor");
const { NOISE_PICTURE } = require("./support/noise-pictures");
const { until } = require("./support/waits");
const { launchedWebProcesses, ticksOf, webProcesses } = require("./support/web-processes");

// Enough slides that a busy machine, slow to see the view's process start, still finds it at work.
const SLIDES = 36;
const WINDOW_WENT = ["The PDF preview was closed.", "The Windows PDF renderer stopped."];

// A web process that has done this much work since the export began has started its page (a web
// process that dies before it reports to the host takes the host with it, inside WebKit, whatever the
// host does). The spare process the host keeps ready for the next window does far less meanwhile until a
// window takes it over; what it did while starting, on a busy machine more than this, does not count.
const STARTED_TICKS = 50;

// Page code: a deck of SLIDES slides, each with a see-through picture of noise in a box of its own
// size, as `deck`: pictures a view has to print as pixels, which keeps its process busy for seconds.
const DECK = `${NOISE_PICTURE}
  const photo = noisePicture(1200, 800, { seed: 7, type: "image/png", seeThrough: true });
  const deck = { metadata: { id: "deck-killed", title: "Killed" }, settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] },
    slides: Array.from({ length: ${SLIDES} }, (_, index) => ({ id: "slide-" + index, name: "Slide " + index, background: { color: "#ffffff" },
      objects: [{ id: "photo", type: "image", x: 100, y: 100, width: 600 + index * 10, height: 400, content: { src: photo }, style: {} }] })) };`;

test("a killed print, export or preview view leaves the editor and its document", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-killed-views-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const slidesBefore = await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides.length;");
  // The editor's web process is the one that has worked most by now: the spare beside it only started.
  const editorProcess = webProcesses(host.pid).reduce((most, pid) => (ticksOf(pid) > ticksOf(most) ? pid : most));
  // The work each web process had done before a view was asked for.
  const ticksBefore = () => new Map(webProcesses(host.pid).map((pid) => [pid, ticksOf(pid)]));
  // Kills the web process, other than the editor's, that starts a page after `before` (the spare taken
  // over, or one started for it); answers its id.
  const killWorking = async (before) => {
    const started = (pid) => pid !== editorProcess && ticksOf(pid) - (before.get(pid) || 0) >= STARTED_TICKS;
    const pid = await until(() => launchedWebProcesses(host.pid).find(started),
      { timeout: 120000, every: 20, what: "the view's web process to start its page" });
    process.kill(pid, "SIGKILL");
    return pid;
  };
  const editorStays = async () => {
    assert.equal(await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides.length;"), slidesBefore, "the editor's document stays");
  };

  await t.test("an export", async () => {
    const file = path.join(folder, "killed.pdf");
    await host.answerFileDialog(file);
    const before = ticksBefore();
    const started = Date.now();
    const outcome = host.evaluate(`${DECK}
      return tarvoDesktop.exportPdf(deck, "Killed", {}).then(() => "written", (error) => error.message);`, "main", { timeout: 300000 });
    await killWorking(before);
    const sentence = await outcome;
    assert.ok(WINDOW_WENT.includes(sentence), `the export ended with "${sentence}"`);
    assert.ok(Date.now() - started < 40000, `the export waited ${Date.now() - started} ms, not its time limit`);
    assert.ok(!fs.existsSync(file), "nothing is written");
    await editorStays();
  });

  await t.test("a print", async () => {
    const before = ticksBefore();
    await host.evaluate(`${DECK} return tarvoDesktop.printDocument(deck);`);
    const killed = await killWorking(before);
    await until(() => !webProcesses(host.pid).includes(killed), { timeout: 30000, what: "the killed process to go" });
    await editorStays();
  });

  // The preview's page took its presentation once: a window left behind would stay empty.
  await t.test("the preview", async () => {
    await host.evaluate(`window.shownToasts = [];
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) if (node.classList && node.classList.contains("toast")) window.shownToasts.push(node.textContent);
        }
      }).observe(document.body, { childList: true, subtree: true });
      return true;`);
    const before = ticksBefore();
    await host.evaluate(`await TarvoSlidesEditor.execute("preview", {}); return true;`);
    await host.waitForPage("slidora-preview");
    await killWorking(before);
    await until(() => host.evaluate("return false;", "slidora-preview").catch((error) => error.message === "no window slidora-preview"),
      { what: "the preview window to close" });
    await until(() => host.evaluate(`return window.shownToasts.includes("The preview stopped.");`), { what: "the editor's sentence" });
    await editorStays();
  });
});
