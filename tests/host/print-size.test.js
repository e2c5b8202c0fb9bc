// One deck, one printed size: a photo deck printed right after an export whose hidden view's web
// process was killed while it waited, parked, for a next part prints from the PDF the editor makes
// (each photo as its JPEG's own bytes), as a clean print does, and not through the web view's raw
// pixels, several times the size.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { startEditorWithFolder } = require("./support/editor");
const { NOISE_PICTURE } = require("./support/noise-pictures");
const { printedFile } = require("./support/pdf");
const { launchedWebProcesses, ticksOf, webProcesses } = require("./support/web-processes");

// Few slides, so the print's first part reaches the host while the export's view still waits parked.
const SLIDES = 2;
// Prints of one deck differ by no more than this share of their size (dates and identifiers).
const SAME_SIZE = 0.02;

// Page code: SLIDES slides, each with a grainy JPEG photo of its own in a box of another shape, as
// `window.photoDeck`.
const DECK = `${NOISE_PICTURE}
  const slides = Array.from({ length: ${SLIDES} }, (_, index) => ({ id: "slide-" + index, name: "Photo " + index, background: { color: "#ffffff" },
    objects: [{ id: "photo", type: "image", x: 120, y: 60, width: 1040, height: 600, style: {},
      content: { src: noisePicture(2400, 1600, { seed: 11 + index, tint: [120 + index * 30, 90, 200 - index * 30], spread: 64 }) } }] }));
  window.photoDeck = { metadata: { id: "deck-printed-size", title: "Photos" }, settings: { width: 1280, height: 720 },
    master: { objects: [], topObjects: [] }, slides };
  return null;`;

test("a photo deck printed right after an export whose parked view was killed has the size of a clean print", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-print-size-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const printed = path.join(folder, "printed.pdf");
  await host.evaluate(DECK, "main", { timeout: 120000 });
  // A print is asked for; `asked` runs once the print window is open and the PDF's parts are on their way.
  const print = async (asked = () => null) => {
    fs.rmSync(printed, { force: true });
    await host.evaluate("return tarvoDesktop.printDocument(window.photoDeck);", "main", { timeout: 300000 });
    asked();
    await printedFile(printed, SLIDES, { timeout: 300000 });
    return fs.statSync(printed).size;
  };
  const clean = await print();

  // The export's view, parked for a next part once the export is written, is the web process other
  // than the editor's that worked most for it. It is killed as the print's first part is handed over,
  // so the print finds it where the export left it.
  const editorProcess = webProcesses(host.pid).reduce((most, pid) => (ticksOf(pid) > ticksOf(most) ? pid : most));
  const before = new Map(webProcesses(host.pid).map((pid) => [pid, ticksOf(pid)]));
  await host.answerFileDialog(path.join(folder, "exported.pdf"));
  await host.evaluate(`return tarvoDesktop.exportPdf(window.photoDeck, "Photos", {});`, "main", { timeout: 300000 });
  const worked = (pid) => ticksOf(pid) - (before.get(pid) || 0);
  const parked = launchedWebProcesses(host.pid).filter((pid) => pid !== editorProcess).reduce((most, pid) => (worked(pid) > worked(most) ? pid : most));
  // On a machine so busy that laying the print's slides out outlasts the park, the view has gone by
  // its own timer: the print then finds none, as it should, and its size is checked all the same.
  const after = await print(() => {
    try {
      process.kill(parked, "SIGKILL");
    } catch (error) {
      if (error.code !== "ESRCH") throw error;
    }
  });
  assert.ok(Math.abs(after - clean) <= clean * SAME_SIZE, `the print after the killed export wrote ${after} bytes, a clean one ${clean}`);
});
