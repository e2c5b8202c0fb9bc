// The editor's PDF export, print and slide pictures of a teacher's 60-slide deck: three photos as
// cameras give them (12 and 18 megapixels, one progressive, one EXIF-turned) each filling an 800 × 540
// box (which crops it) on three slides, the first brightened, in the real host (WebKitGTK), each round
// alternated with LibreOffice Impress converting the same
// slides to PDF: the export's total time, the print's time until its file holds every page, the 60
// slide pictures as PNG and then as JPEG, and the whole process tree's peak over the idle editor's
// figure of the same round. Both sides are counted without their process start: the editor is
// running, and the anchor is LibreOffice's convert of the deck less its convert of an empty slide in
// the same round. Without LibreOffice the rows say "anchor missing".
"use strict";

require("./support/display").runWithDisplay(__filename);
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { openInHost, megabytes, teacherDeck } = require("./support/large-deck");
const { libreOfficeConverter, pageCount, OFFICE_MISSING } = require("./support/anchors");
const { benchmark } = require("./support/runner");
const { formatMiB } = require("./support/summary");
const { until } = require("../tests/host/support/waits");

const DECK = teacherDeck("Izvoz");
const PEAK_ABOVE_IDLE = 500 * 1048576;
// Seconds at full speed before an export counts as slow (scaled by TARVO_TEST_WAIT_SCALE).
const DEADLINE = 900;
const LONG_CALL = { timeout: (DEADLINE + 60) * 1000 };
const EMPTY_SLIDE = { settings: { width: 1280, height: 720 }, slides: [{ id: "empty", objects: [] }] };

// LibreOffice's convert of the deck less its convert of an empty slide: its start taken out. Answers
// null without LibreOffice.
function officeAnchor(folder, deck) {
  const convertDeck = libreOfficeConverter(fs.mkdtempSync(path.join(folder, "office-deck-")), deck);
  if (!convertDeck) return null;
  const convertEmpty = libreOfficeConverter(fs.mkdtempSync(path.join(folder, "office-empty-")), EMPTY_SLIDE);
  const pages = pageCount(convertDeck("pdf"));
  if (pages !== deck.slides.length) throw new Error(`LibreOffice's PDF has ${pages} pages, not ${deck.slides.length}`);
  const seconds = (work) => {
    const started = process.hrtime.bigint();
    work();
    return Number(process.hrtime.bigint() - started) / 1e9;
  };
  // The seconds of one convert, and the size of the file it wrote.
  return () => {
    let bytes = 0;
    const took = seconds(() => { bytes = fs.statSync(convertDeck("pdf")).size; }) - seconds(() => convertEmpty("pdf"));
    return { seconds: took, bytes };
  };
}

// The deck the editor shows, its photos brought over once each (a photo is on three slides).
async function shownDeck(host) {
  const { deck, sources } = await host.evaluate(`const deck = TarvoSlidesEditor.getProjectSnapshot();
    const sources = [];
    const slides = deck.slides.map((slide) => ({ ...slide, objects: slide.objects.map((object) => {
      if (object.type !== "image") return object;
      if (!sources.includes(object.content.src)) sources.push(object.content.src);
      return { ...object, content: { ...object.content, src: sources.indexOf(object.content.src) } };
    }) }));
    return { deck: { ...deck, slides }, sources };`, "main", LONG_CALL);
  for (const slide of deck.slides) {
    for (const object of slide.objects) if (object.type === "image") object.content.src = sources[object.content.src];
  }
  return deck;
}

benchmark("pdf-deck-export", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-pdf-deck-"));
  const printed = path.join(folder, "printed.pdf");
  const opened = await openInHost(DECK, { env: { TARVO_TEST_PRINT_FILE: printed } });
  try {
    const { host } = opened;
    const anchor = officeAnchor(folder, await shownDeck(host));
    const target = path.join(folder, "deck.pdf");
    const exportPdf = async () => {
      await host.answerFileDialog(target);
      const result = await host.evaluate(`const deck = TarvoSlidesEditor.getProjectSnapshot();
        return tarvoDesktop.exportPdf(deck, deck.metadata.title, {});`, "main", LONG_CALL);
      if (!result || result.path !== target) throw new Error(`the export answered ${JSON.stringify(result)}`);
      return fs.statSync(target).size;
    };
    const print = async () => {
      fs.rmSync(printed, { force: true });
      await host.evaluate("return tarvoDesktop.printDocument(TarvoSlidesEditor.getProjectSnapshot());", "main", LONG_CALL);
      // The file appears as soon as printing starts; the print is done when it holds every page.
      await until(() => pageCount(printed) === DECK.slides, { timeout: DEADLINE * 1000, every: 100, what: "the printed file" });
      return fs.statSync(printed).size;
    };
    // The host keeps a while what it painted, so a JPEG export right after the PNG of the same slides
    // reuses it, as it would for a user; each round's slides differ in one word, so no round's PNG is
    // painted from an earlier round. Each format is one export of the 60 pictures, timed on its own.
    const pictures = async (format, round) => {
      const file = path.join(folder, `slides-${format}.zip`);
      await host.answerFileDialog(file);
      const result = await host.evaluate(`const deck = TarvoSlidesEditor.getProjectSnapshot();
        for (const slide of deck.slides) {
          const text = slide.objects.find((object) => object.type === "text");
          text.content = { html: text.content.html.replace("</p>", " ${round}</p>"), text: \`\${text.content.text} ${round}\` };
        }
        return tarvoDesktop.exportAllSlideImages(deck, "${format}", "Slides", { percent: 100 });`,
        "main", LONG_CALL);
      if (!result || result.canceled !== false) throw new Error(`the ${format} pictures answered ${JSON.stringify(result)}`);
    };
    const series = await bench.rounds(async (take, round) => {
      let bytes = 0;
      await take.time("export", async () => { bytes = await exportPdf(); }, { tree: host.pid, deadline: DEADLINE });
      take.value("export bytes", bytes);
      if (anchor) {
        let office = null;
        await take.time("office converts", () => { office = anchor(); });
        take.value("office", office.seconds);
        take.value("office bytes", office.bytes);
      }
      await take.time("print", async () => { bytes = await print(); }, { tree: host.pid, deadline: DEADLINE });
      take.value("print bytes", bytes);
      await take.time("pictures", () => pictures("png", round), { tree: host.pid, deadline: DEADLINE });
      await take.time("pictures jpg", () => pictures("jpg", round), { tree: host.pid, deadline: DEADLINE });
    });
    const size = `${DECK.slides} slides, three camera photos in 800 × 540 boxes, each on three slides, ${megabytes(opened.deck.bytes)}`;
    const office = { anchorKey: "office", anchorName: "LibreOffice Impress convert to PDF, less its start", anchorMissing: anchor ? null : OFFICE_MISSING, unit: "s" };
    bench.row({ measure: `PDF export, ${size} (WebKitGTK)`, series, key: "export", maxRatio: 1.5, ...office });
    bench.row({ measure: `print to a file, ${size} (WebKitGTK)`, series, key: "print", maxRatio: 1.5, ...office });
    bench.row({ measure: `${DECK.slides} slide pictures as PNG (WebKitGTK)`, series, key: "pictures", maxRatio: 1, ...office });
    bench.row({ measure: `${DECK.slides} slide pictures as JPEG, after the PNG of the same slides (WebKitGTK)`, series, key: "pictures jpg", maxRatio: 1, ...office });
    const officeFile = { ...office, anchorKey: "office bytes", anchorName: "LibreOffice Impress's PDF", unit: "MiB" };
    bench.row({ measure: "the exported PDF's size", series, key: "export bytes", maxRatio: 1.5, ...officeFile });
    bench.row({ measure: "the printed file's size", series, key: "print bytes", maxRatio: 2, ...officeFile });
    for (const what of ["export", "print", "pictures"]) {
      bench.memoryRow({ measure: `process tree peak during the ${what}`, series, peakKey: `${what} peak`, idleKey: `${what} idle`,
        allowanceBytes: PEAK_ABOVE_IDLE, allowanceText: formatMiB(PEAK_ABOVE_IDLE) });
    }
  } finally {
    await opened.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
