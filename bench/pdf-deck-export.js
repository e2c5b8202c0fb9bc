// The editor's PDF export and print of a 60-slide deck with twenty distinct 2 MB photos, in the real
// host (WebKitGTK): the export's total time and the print's time to its print window, the whole process
// tree's peak memory beside the idle editor's, and the size of the print payload. The anchor is
// LibreOffice Impress's headless convert of the same slides to PDF, when it is installed.
"use strict";

require("./support/display").runWithDisplay(__filename);
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");
const { openInHost, megabytes } = require("./support/large-deck");
const { treeKb, sampleTreePeak } = require("./support/memory");
const { recordRow, recordTimeRow, formatSeconds, formatMiB } = require("./support/summary");
const { until } = require("../tests/host/support/waits");

const DECK = { title: "Izvoz", slides: 60, texts: 2, pictures: 20, pictureBytes: 20 * 2 * 1024 * 1024 };
const PEAK_ABOVE_IDLE_MIB = 300;
// On a machine shared with other work the export has taken over three minutes, longer than the
// harness waits for a page by default; the figure is what this benchmark is for, so it waits.
const LONG_CALL = { timeout: 900000 };

// The deck as a flat OpenDocument presentation: the same slides, text frames and photos (embedded).
function flatOdp(deck) {
  const cm = (px) => `${(px * 2.54 / 96).toFixed(3)}cm`;
  const escape = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  const frame = (object, inner) => `<draw:frame svg:x="${cm(object.x)}" svg:y="${cm(object.y)}" svg:width="${cm(object.width)}" svg:height="${cm(object.height)}">${inner}</draw:frame>`;
  const pages = deck.slides.map((slide) => `<draw:page draw:name="${escape(slide.id)}" draw:master-page-name="Default">${slide.objects.map((object) => {
    if (object.type === "text") return frame(object, `<draw:text-box><text:p>${escape(object.content.text)}</text:p></draw:text-box>`);
    if (object.type === "image") return frame(object, `<draw:image><office:binary-data>${object.content.src.replace(/^data:[^,]*,/, "")}</office:binary-data></draw:image>`);
    return "";
  }).join("")}</draw:page>`).join("");
  const ns = (prefix, name) => `xmlns:${prefix}="urn:oasis:names:tc:opendocument:xmlns:${name}"`;
  return `<?xml version="1.0" encoding="UTF-8"?><office:document ${ns("office", "office:1.0")} ${ns("draw", "drawing:1.0")} ${ns("presentation", "presentation:1.0")} `
    + `${ns("svg", "svg-compatible:1.0")} ${ns("text", "text:1.0")} ${ns("style", "style:1.0")} ${ns("fo", "xsl-fo-compatible:1.0")} `
    + `office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation"><office:automatic-styles>`
    + `<style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="${cm(1280)}" fo:page-height="${cm(720)}" fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm"/></style:page-layout>`
    + `</office:automatic-styles><office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>`
    + `<office:body><office:presentation>${pages}</office:presentation></office:body></office:document>`;
}

// LibreOffice Impress's headless convert of the same deck to PDF, in seconds; null when it is not
// installed. The anchor's own PDF must have every slide, or the figure compares with nothing.
function libreOfficeSeconds(folder, deck) {
  const office = ["soffice", "libreoffice"].find((name) => spawnSync("which", [name]).status === 0);
  if (!office) return null;
  const source = path.join(folder, "anchor.fodp");
  fs.writeFileSync(source, flatOdp(deck));
  const profile = path.join(folder, "office-profile");
  const convert = () => execFileSync(office, [`-env:UserInstallation=file://${profile}`, "--headless", "--convert-to", "pdf",
    "--outdir", path.join(folder, "anchor"), source], { stdio: "ignore" });
  convert();  // the first run sets up the profile; the second is the one timed
  const started = performance.now();
  convert();
  const seconds = (performance.now() - started) / 1000;
  const pages = pageCount(path.join(folder, "anchor", "anchor.pdf"));
  if (pages !== deck.slides.length) throw new Error(`the anchor's PDF has ${pages} pages`);
  return seconds;
}

// The pages of a PDF by pdfinfo; 0 while the file is missing or not yet whole.
function pageCount(file) {
  const info = spawnSync("pdfinfo", [file], { encoding: "utf8" });
  const pages = info.status === 0 ? /Pages:\s+(\d+)/.exec(info.stdout) : null;
  return pages ? Number(pages[1]) : 0;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-pdf-deck-"));
  const printed = path.join(folder, "printed.pdf");
  const opened = await openInHost(DECK, { env: { TARVO_TEST_PRINT_FILE: printed } });
  try {
    const { host } = opened;
    const idleKb = treeKb(host.pid);
    const target = path.join(folder, "deck.pdf");
    await host.answerFileDialog(target);
    const exportPeak = sampleTreePeak(host.pid);
    let started = performance.now();
    const result = await host.evaluate(`const deck = TarvoSlidesEditor.getProjectSnapshot();
      return tarvoDesktop.exportPdf(deck, deck.metadata.title, {});`, "main", LONG_CALL);
    const exportSeconds = (performance.now() - started) / 1000;
    const exportPeakKb = exportPeak.stop();
    if (!result || result.path !== target) throw new Error(`the export answered ${JSON.stringify(result)}`);

    const printPeak = sampleTreePeak(host.pid);
    started = performance.now();
    await host.evaluate(`return tarvoDesktop.printDocument(TarvoSlidesEditor.getProjectSnapshot());`, "main", LONG_CALL);
    // The file appears as soon as printing starts; the print is done when it holds every page.
    await until(() => pageCount(printed) === DECK.slides, { timeout: 600000, every: 100, what: "the printed file" });
    const printSeconds = (performance.now() - started) / 1000;
    const printPeakKb = printPeak.stop();
    const payloadBytes = await host.evaluate(`const parts = await TarvoSlidoraNativeExport.snapshots(TarvoSlidesEditor.getProjectSnapshot());
      return parts.reduce((sum, part) => sum + part.html.length, 0);`, "main", LONG_CALL);

    const anchor = libreOfficeSeconds(folder, await host.evaluate("return TarvoSlidesEditor.getProjectSnapshot();"));
    const size = `${DECK.slides} slides, ${megabytes(opened.deck.bytes)}`;
    for (const [what, seconds] of [["export to PDF", exportSeconds], ["print to the print window's file", printSeconds]]) {
      recordTimeRow({ measure: `${what}, ${size} (host)`, seconds, anchorName: "LibreOffice Impress convert", anchorSeconds: anchor || 0,
        maxRatio: 1, target: "≤ the anchor" });
    }
    for (const [what, peakKb] of [["export", exportPeakKb], ["print", printPeakKb]]) {
      const above = (peakKb - idleKb) / 1024;
      recordRow({ measure: `process tree peak during the ${what} (host)`, figure: formatMiB(peakKb * 1024),
        anchor: `idle editor: ${formatMiB(idleKb * 1024)}`, ratio: idleKb > 0 ? peakKb / idleKb : null,
        target: `≤ idle + ${PEAK_ABOVE_IDLE_MIB} MiB`, holds: above <= PEAK_ABOVE_IDLE_MIB });
    }
    recordRow({ measure: "print payload (host)", figure: megabytes(payloadBytes), anchor: `the deck: ${megabytes(opened.deck.bytes)}`,
      ratio: payloadBytes / opened.deck.bytes });
    console.log(`export ${formatSeconds(exportSeconds)} (${formatSeconds(exportSeconds / DECK.slides)} a slide), print ${formatSeconds(printSeconds)}`);
  } finally {
    await opened.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
