// PDF export and printing of whole decks in the real host: the editor's slides become a PDF of one
// page a slide at slide size (pictures keep their adjustments), written where the save dialog points, and Print opens a print window
// whose print job (sent to a file by the host's test switch) holds one page a slide, printed from the
// PDF the editor makes as it exports, or by the web view when that PDF could not be made. A deck with a
// validation error is not exported: the status dialog lists it, and a missing picture is located again there.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { startEditorWithFolder, exportOutcome, until, writeProjectThroughHost } = require("./support/editor");
const { describePdfFile, printedFile } = require("./support/pdf");

const PIXEL_PNG = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

const near = (a, b) => Math.abs(a - b) < 1;

// A deck of full-slide rectangles in the given colours, at 960 × 540 px (720 × 405 pt).
function colouredDeck(colours) {
  return {
    metadata: { id: "deck-export", title: "Export check" },
    settings: { width: 960, height: 540 },
    master: { objects: [], topObjects: [] },
    slides: colours.map((colour, index) => ({
      id: `slide-${index}`,
      name: `Slide ${index + 1}`,
      background: { color: "#ffffff" },
      objects: [{ id: `box-${index}`, type: "shape", x: 0, y: 0, width: 960, height: 540, content: { shape: "rectangle" },
        style: { fill: colour, strokeWidth: 0 } }],
    })),
  };
}

test("a deck becomes a PDF of one page a slide at slide size, in slide order, pictures with their adjustments", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-export-");
  const file = path.join(folder, "deck.pdf");
  await host.answerFileDialog(file);
  // A mid-grey picture whose red curve lifts every red value to full: red only through the filter.
  const deck = colouredDeck(["#ff0000", "#00ff00", "#0000ff"]);
  deck.slides.push({ id: "slide-curves", name: "Curves", background: { color: "#ffffff" }, objects: [{ id: "grey", type: "image",
    x: 0, y: 0, width: 960, height: 540, content: { src: "GREY" }, style: { imageCurves: { red: [[0, 1], [1, 1]] } } }] });
  const result = await host.evaluate(`const canvas = document.createElement("canvas");
    canvas.width = 96; canvas.height = 54;
    const context = canvas.getContext("2d");
    context.fillStyle = "#808080"; context.fillRect(0, 0, 96, 54);
    const deck = ${JSON.stringify(deck)};
    deck.slides[3].objects[0].content.src = canvas.toDataURL("image/png");
    return tarvoDesktop.exportPdf(deck, "Export check", {});`);
  assert.deepEqual(result, { canceled: false, path: file, name: "deck.pdf" });
  const pdf = describePdfFile(file);
  assert.equal(pdf.pages, 4);
  for (const [width, height] of pdf.sizes) assert.ok(near(width, 720) && near(height, 405), `${width} x ${height}`);
  assert.deepEqual(pdf.middles.slice(0, 3), ["ff0000", "00ff00", "0000ff"]);
  const [red, green, blue] = pdf.middles[3].match(/../g).map((pair) => parseInt(pair, 16));
  assert.ok(red > 240 && Math.abs(green - 128) < 12 && Math.abs(blue - 128) < 12, `the curve reaches the page: ${pdf.middles[3]}`);
});

test("Print opens a print window whose job prints ten pages of slide size", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-print-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  const file = path.join(folder, "printed.pdf");
  const colours = Array.from({ length: 10 }, (_, index) => `#${(index * 25).toString(16).padStart(2, "0")}8040`);
  const result = await host.evaluate(`return tarvoDesktop.printDocument(${JSON.stringify(colouredDeck(colours))});`);
  assert.deepEqual(result, { success: true, canceled: false });
  const pdf = await printedFile(file, 10);
  for (const [width, height] of pdf.sizes) assert.ok(near(width, 720) && near(height, 405), `${width} x ${height}`);
  assert.deepEqual(pdf.middles, colours.map((colour) => colour.slice(1)));
});

test("a print window shows its photos as they come into view, and prints them all through the web view when its PDF could not be made", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-print-fallback-",
    (folder) => ({ env: { TARVO_TEST_PRINT_FILE: path.join(folder, "printed.pdf") } }));
  // Slides 5 and 10 are full-slide photos, far below the top of the window and far from each other.
  const colours = ["#c03020", "#2060c0", "#30a050", "#a040a0", "#d0a020", "#606060", "#f0f0f0", "#303030", "#80c080", "#20a0d0"];
  const photos = [4, 9];
  const deck = colouredDeck(colours);
  for (const index of photos) {
    deck.slides[index].objects = [{ id: `photo-${index}`, type: "image", x: 0, y: 0, width: 960, height: 540, content: { src: "" }, style: {} }];
  }
  const label = await host.evaluate(`const deck = ${JSON.stringify(deck)};
    for (const index of ${JSON.stringify(photos)}) {
      const canvas = document.createElement("canvas");
      canvas.width = 480; canvas.height = 270;
      const context = canvas.getContext("2d");
      context.fillStyle = ${JSON.stringify(colours)}[index]; context.fillRect(0, 0, 480, 270);
      deck.slides[index].objects[0].content.src = canvas.toDataURL("image/jpeg", 0.95);
    }
    const parts = await TarvoSlidoraNativeExport.snapshots(deck);
    const payload = { ...parts[0], html: parts.map((part) => part.html).join("") };
    return (await TarvoHostInterface.invoke("start_print", { payload, pdfFollows: true })).window;`);
  const shown = `return [...document.querySelectorAll("#root img")].map((photo) =>
    photo.getAttribute("src").startsWith("data:image/jpeg") && photo.complete && photo.naturalWidth === 480);`;
  await host.waitForPage(label);
  await until(() => host.evaluate(`return !document.getElementById("printAgain").hidden;`, label), { timeout: 60000, what: "the print window's dialog" });
  assert.deepEqual(await host.evaluate(shown, label), [false, false], "no photo out of view is loaded");
  await host.evaluate(`document.querySelector("#root img").scrollIntoView(); return null;`, label);
  await until(async () => (await host.evaluate(shown, label))[0], { timeout: 60000, what: "the photo scrolled into view" });
  assert.deepEqual(await host.evaluate(shown, label), [true, false], "the photo further down still waits");

  await host.evaluate(`return TarvoHostInterface.invoke("print_pdf", { window: ${JSON.stringify(label)}, error: "Could not render a presentation slide." });`);
  const pdf = await printedFile(path.join(folder, "printed.pdf"), colours.length);
  for (const [width, height] of pdf.sizes) assert.ok(near(width, 720) && near(height, 405), `${width} x ${height}`);
  pdf.middles.forEach((middle, index) => {
    const [seen, expected] = [middle, colours[index].slice(1)].map((text) => text.match(/../g).map((pair) => parseInt(pair, 16)));
    assert.ok(expected.every((value, channel) => Math.abs(value - seen[channel]) <= 14), `page ${index + 1}: ${middle}, not ${colours[index]}`);
  });
});

test("the editor's export dialog writes every slide of the open deck to a PDF", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-export-dialog-");
  const slides = await host.evaluate(`
    await TarvoSlidesEditor.execute("page-add");
    await TarvoSlidesEditor.execute("page-add");
    const snapshot = TarvoSlidesEditor.getProjectSnapshot();
    return [snapshot.slides.length, snapshot.settings.width, snapshot.settings.height];`);
  assert.equal(slides[0], 3);
  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-export"), 0); return null;`);
  const formats = await until(() => host.evaluate(`
    const dialog = document.getElementById("exportDialog");
    const select = document.getElementById("exportFormatSelect");
    if (dialog.classList.contains("hidden") || select.value !== "pdf") return null;
    return [...select.options].filter((option) => !option.disabled).map((option) => option.value);`), { what: "the export dialog" });
  assert.ok(formats.includes("pdf"), formats.join());
  const file = path.join(folder, "lesson.pdf");
  await host.answerFileDialog(file);
  await host.evaluate(`setTimeout(() => document.getElementById("confirmExportButton").click(), 0); return null;`);
  const status = await exportOutcome(host);
  assert.deepEqual(status, ["Export complete.", ""]);
  const pdf = describePdfFile(file);
  assert.equal(pdf.pages, 3);
  const [width, height] = [slides[1] * 0.75, slides[2] * 0.75];
  for (const [w, h] of pdf.sizes) assert.ok(near(w, width) && near(h, height), `${w} x ${h}`);
});

test("a deck with a broken formula is not exported; its status lists the error and a missing picture is located again", async (t) => {
  const deck = colouredDeck(["#ffffff"]);
  deck.slides[0].objects.push(
    { id: "sum", name: "Sum", type: "formula", x: 20, y: 20, width: 200, height: 80, content: { latex: "\\frac{1" } },
    { id: "logo", name: "Logo", type: "image", x: 300, y: 20, width: 100, height: 100, content: { src: "" } });
  const { host, folder } = await startEditorWithFolder(t, "tarvo-export-blocked-", async (folder) => {
    const project = path.join(folder, "blocked.tslid");
    await writeProjectThroughHost(project, deck);
    fs.writeFileSync(path.join(folder, "logo.png"), Buffer.from(PIXEL_PNG, "base64"));
    return { args: [project] };
  });
  const picture = path.join(folder, "logo.png");
  const badge = `return document.getElementById("projectStatusLabel").textContent;`;
  assert.equal(await until(async () => { const text = await host.evaluate(badge); return text.includes("missing") && text; },
    { what: "the badge of the opened deck" }), "⚠ 1 slides · 1 missing");

  await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute("file-export"), 0); return null;`);
  await until(() => host.evaluate(`return !document.getElementById("exportDialog").classList.contains("hidden")
    && document.getElementById("exportFormatSelect").value === "pdf";`), { what: "the export dialog" });
  await host.evaluate(`setTimeout(() => document.getElementById("confirmExportButton").click(), 0); return null;`);
  const errors = await until(() => host.evaluate(`const dialog = document.getElementById("projectStatusDialog");
    return !dialog.classList.contains("hidden") && [...dialog.querySelectorAll(".project-status-errors li")].map((item) => item.textContent);`),
  { what: "the status dialog of the blocked export" });
  assert.deepEqual(errors, ["Formula “Sum” contains invalid LaTeX."]);
  assert.deepEqual(fs.readdirSync(folder).sort(), ["blocked.tslid", "logo.png"], "nothing was exported");

  await host.answerFileDialog(picture);
  await host.evaluate(`setTimeout(() => document.querySelector("#missingAssetsList .missing-asset-row button").click(), 0); return null;`);
  await until(async () => (await host.evaluate(badge)) === "Project status", { what: "the located picture" });
  assert.match(await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "logo").content.src;`),
    /^data:image\/png;base64,/);
});
