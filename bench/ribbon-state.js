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

const { startHost } = require("../tests/host/support/host");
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
  const { chromium } = require("playwright-core");
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking"] });
  try {
    const page = await browser.newPage();
    const web = path.resolve(__dirname, "../build/web");
    for (const script of ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
      "editor/assets/js/presentation-core.js", "editor/assets/vendor/katex/katex.js"]) {
      await page.addScriptTag({ content: fs.readFileSync(path.join(web, script), "utf8") });
    }
    const app = path.resolve(__dirname, "../editor/assets/js/app");
    const fragments = fs.readdirSync(app).filter((name) => /^\d\d-[a-z0-9-]+\.js$/.test(name) && name !== "78-startup.js").sort();
    const body = fragments.map((name) => fs.readFileSync(path.join(app, name), "utf8")).join("\n");
    await page.addScriptTag({ content: `window.benchEditor = (function () {\n"use strict";\n${body}\n`
      + "return { loadProjectData, notify: notifyRibbonState, fontWalk: () => usedProjectFontFamilyNames(project),\n"
      + "  edit() { currentSlide().objects[0].x += 1; commitHistory(); },\n"
      + "  select() { const ids = currentSlide().objects.slice(0, 5).map((object) => object.id); selectedObjectIds = new Set(ids); selectedObjectId = ids[0]; } };\n})();" });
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
  const host = await startHost();
  try {
    await host.waitForPage();
    await host.evaluate("for (let i = 0; i < 400 && !window.TarvoSlidesEditor; i += 1) await new Promise((r) => setTimeout(r, 50)); return true;");
    await host.answerFileDialog(file);
    await host.evaluate(`
      const built = await TarvoZundaPackageBrowser.build(JSON.parse(${JSON.stringify(json)}), { schema: "tarvo.slidora", version: 1,
        mime: "application/vnd.tarvo.slidora+zip", app: "Tarvo Slidora", kind: "presentation", contentPath: "presentation.json",
        studentOwnerMode: "required", studentOwner: { firstName: "Ana", lastName: "Horvat" }, eventType: "create-and-save" });
      const target = await TarvoHostInterface.invoke("pick_save", { kind: "tslid", title: "Ribbon" });
      await TarvoHostInterface.invoke("write_project", { token: target.token, bytesBase64: TarvoOfficePlatform.bytesBase64(built.buffer) });
      return true;`);
    await host.answerFileDialog(file);
    await host.evaluate("setTimeout(() => TarvoSlidesEditor.execute('file-open'), 0); return null;");
    for (let i = 0; i < 600; i += 1) {
      if (await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot().slides.length;") === SLIDES) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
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
