// The ribbon state on a generated document of 300 slides with 30 text objects each and five of them
// selected: the first notification (it reads every text for the used fonts), the later ones (the font
// list is kept per history position) and the first after an edit, beside the font walk alone, in Chromium (the
// editor's fragments in a page) and in the host (WebKitGTK, the real editor page with the document
// opened through the File command; with the peak memory of the host and of its web process).
// Target: 5 ms for a later notification.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startEditor, openDocumentThroughHost } = require("../tests/host/support/editor");
const { launchChromium, editorFragmentsPage, editorFragments } = require("./support/chromium-editor");
const { peakKb, webPeakKb, mb } = require("./support/memory");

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

function report(engine, figures) {
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`${engine}: ${SLIDES} slides × ${TEXTS_PER_SLIDE} text objects, five selected`);
  console.log(`  first notification ${ms(figures.first)}; later median ${ms(figures.median)}, worst ${ms(figures.worst)} (target 5 ms)`);
  console.log(`  first after a one-object edit (the font list walked again, texts already read) ${ms(figures.afterEdit)}`);
  console.log(`  anchor: the used-font walk alone, texts already read ${ms(figures.fontWalk)} (${figures.families} families)`);
}

async function runChromium(json) {
  const browser = await launchChromium();
  try {
    const page = await editorFragmentsPage(browser, editorFragments(), `{ loadProjectData, notify: notifyRibbonState,
      fontWalk: () => usedProjectFontFamilyNames(project),
      edit() { currentSlide().objects[0].x += 1; commitHistory(); },
      select() { const ids = currentSlide().objects.slice(0, 5).map((object) => object.id); selectedObjectIds = new Set(ids); selectedObjectId = ids[0]; } }`);
    await page.evaluate((text) => window.benchEditor.loadProjectData(JSON.parse(text)), json);
    report("Chromium", await page.evaluate(`(${measure.toString()})(window.benchEditor, ${LATER_CALLS})`));
  } finally {
    await browser.close();
  }
}

// The host has no way in to the editor's selection from outside, so nothing is selected there.
async function runHost(json) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-ribbon-"));
  const file = path.join(folder, "ribbon.tslid");
  const host = await startEditor();
  try {
    await openDocumentThroughHost(host, file, JSON.parse(json));
    // Every commit already announces the state, so from outside only the later snapshots can be timed.
    const figures = await host.evaluate(`
      const time = (run) => { const times = []; for (let i = 0; i < ${LATER_CALLS}; i += 1) { const begin = performance.now(); run(); times.push(performance.now() - begin); }
        times.sort((a, b) => a - b); return { median: times[Math.floor(times.length / 2)], worst: times[times.length - 1] }; };
      return { state: time(() => TarvoSlidesEditor.getState()), copy: time(() => TarvoSlidesEditor.getProjectSnapshot()) };`);
    const ms = (value) => `${value.toFixed(2)} ms`;
    console.log(`WebKitGTK host: the same document, nothing selected; host ${mb(peakKb(host.pid))}, web process ${mb(webPeakKb(host.pid))} peak`);
    console.log(`  snapshot (getState) median ${ms(figures.state.median)}, worst ${ms(figures.state.worst)} (target 5 ms)`);
    console.log(`  anchor: one copy of the document (getProjectSnapshot) median ${ms(figures.copy.median)}`);
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

(async () => {
  const json = JSON.stringify(generatedDocument());
  if (fs.existsSync("/usr/bin/chromium")) await runChromium(json);
  await runHost(json);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
