// The ribbon state on a generated document of 300 slides with 30 text objects each and five of them
// selected: the first notification (it reads every text for the used fonts), the later ones (the font
// list is kept per history position) and the first after an edit, beside the font walk alone, in Chromium (the
// editor's fragments in a page; diagnosis) and in the host (WebKitGTK, the real editor page with the
// document opened through the File command: the snapshot the ribbon reads, beside one copy of the
// document). Target: 5 ms.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startEditor, openDocumentThroughHost } = require("../tests/host/support/editor");
const { launchChromium, editorFragmentsPage, editorFragments } = require("./support/chromium-editor");
const { benchmark } = require("./support/runner");

const SLIDES = 300;
const TEXTS_PER_SLIDE = 30;
const LATER_CALLS = 50;
const FAMILIES = ["Inter", "Roboto", "Lora", "Merriweather", "Open Sans"];

function generatedDocument() {
  const slides = Array.from({ length: SLIDES }, (_, slideIndex) => ({
    id: `slide-${slideIndex}`,
    name: `Slide ${slideIndex + 1}`,
    objects: Array.from({ length: TEXTS_PER_SLIDE }, (_unused, index) => {
      const family = FAMILIES[(slideIndex + index) % FAMILIES.length];
      return {
        id: `text-${slideIndex}-${index}`, type: "text", name: `Text ${index + 1}`, x: 20 + index * 4, y: 20 + index * 20,
        width: 400, height: 40, z: index + 1, style: { fontSize: 18 + (index % 5), fontFamily: family },
        content: { html: `<p>Paragraph <span style="font-family: ${family}">${index}</span> on <b>slide</b> ${slideIndex}</p>` },
      };
    }),
  }));
  return { projectType: "presentation", metadata: { id: "bench-ribbon", title: "Ribbon bench" }, settings: { width: 1280, height: 720 }, slides };
}

// Runs in the page next to the editor's functions (`editor`: notify, fontWalk, select).
async function measure(editor, laterCalls) {
  const now = () => performance.now();
  editor.select();
  let begin = now();
  editor.notify();
  const first = now() - begin;
  const later = [];
  for (let call = 0; call < laterCalls; call += 1) {
    begin = now();
    editor.notify();
    later.push(now() - begin);
  }
  editor.edit();
  begin = now();
  editor.notify();
  const afterEdit = now() - begin;
  begin = now();
  const families = editor.fontWalk().length;
  const fontWalk = now() - begin;
  later.sort((a, b) => a - b);
  return { first, afterEdit, median: later[Math.floor(later.length / 2)], worst: later[later.length - 1], fontWalk, families };
}

const ribbonPublished = `{ loadProjectData, notify: notifyRibbonState,
  fontWalk: () => usedProjectFontFamilyNames(project),
  edit() { currentSlide().objects[0].x += 1; commitHistory(); },
  select() { const ids = currentSlide().objects.slice(0, 5).map((object) => object.id); selectedObjectIds = new Set(ids); selectedObjectId = ids[0]; } }`;

// In the host's editor: the snapshot the ribbon reads, beside one copy of the document.
const hostMeasure = `
  const time = (run) => { const times = []; for (let i = 0; i < ${LATER_CALLS}; i += 1) { const begin = performance.now(); run(); times.push(performance.now() - begin); }
    times.sort((a, b) => a - b); return times[Math.floor(times.length / 2)]; };
  return { state: time(() => TarvoSlidesEditor.getState()), copy: time(() => TarvoSlidesEditor.getProjectSnapshot()) };`;

benchmark("ribbon-state", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-ribbon-"));
  const json = JSON.stringify(generatedDocument());
  const browser = await launchChromium();
  let host = null;
  try {
    const page = await editorFragmentsPage(browser, editorFragments(), ribbonPublished);
    await page.evaluate((text) => window.benchEditor.loadProjectData(JSON.parse(text)), json);
    host = await startEditor();
    await openDocumentThroughHost(host, path.join(folder, "ribbon.tslid"), JSON.parse(json));
    const series = await bench.rounds(async (take) => {
      const hosted = await take.time("host", () => host.evaluate(hostMeasure, "main", { timeout: 600000 }), { deadline: 300 });
      take.value("state", hosted.state);
      take.value("copy", hosted.copy);
      const chromium = await take.time("chromium", () => page.evaluate(`(${measure.toString()})(window.benchEditor, ${LATER_CALLS})`), { deadline: 300 });
      for (const key of ["first", "median", "afterEdit", "fontWalk"]) take.value(`Chromium ${key}`, chromium[key]);
    });
    const size = `${SLIDES} slides × ${TEXTS_PER_SLIDE} text objects`;
    bench.row({ measure: `WebKitGTK: the ribbon's snapshot (getState), ${size}`, series, key: "state", anchorKey: "copy",
      anchorName: "one copy of the document (getProjectSnapshot)", unit: "ms", limit: 5 });
    bench.row({ measure: `Chromium: ribbon state notification, five selected, ${size} (diagnosis)`, series, key: "Chromium median",
      anchorKey: "Chromium fontWalk", anchorName: "the used-font walk alone", unit: "ms" });
    bench.row({ measure: "Chromium: the first notification after a one-object edit (diagnosis)", series, key: "Chromium afterEdit",
      anchorKey: "Chromium fontWalk", anchorName: "the used-font walk alone", unit: "ms" });
  } finally {
    if (host) await host.stop();
    await browser.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
