"use strict";
// Inserting objects on the editor page's fragments in jsdom: names, table sizes, placement of the
// special objects, web addresses, QR codes and barcodes with a fake generator, the media size limit,
// and the comment and formula editors.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const plain = (answer) => (answer && typeof answer === "object" && typeof answer.then !== "function" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));

function fresh(settings = {}) {
  run("loadProjectData(createBlankProject())");
  run("Object.assign(project.settings, value); resetHistory(); renderAll()", settings);
  app.toasts.length = 0;
}

const objects = () => run("currentSlide().objects");
const last = () => objects()[objects().length - 1];

// Starts an insertion that asks in the text dialog, answers it, and waits for the insertion's result.
async function answered(code, answer) {
  const pending = app.run(code);
  await new Promise((resolve) => setTimeout(resolve, 0));
  run("answerTextInputDialog(value)", answer);
  return pending;
}

test("inserted objects are named by the count of their type, selected alone, one step each", async () => {
  fresh();
  await run("createObject('text')");
  await run("createObject('text')");
  assert.deepEqual(objects().map((entry) => entry.name), ["Text 1", "Text 2"]);
  assert.deepEqual(run("[...selectedObjectIds]"), [last().id]);
  assert.equal(run("history.length"), 3);
  run("currentSlide().objects.shift()");
  await run("createObject('text')");
  assert.equal(last().name, "Text 2", "the number counts the objects that exist");
  assert.equal(await run("createObject('hologram')"), false);
  await run("createObject('shape', { shapeType: 'star' })");
  assert.equal(last().content.shapeType, "star");
});

test("table sizes are clamped to 1-30 rows and 1-12 columns", async () => {
  for (const [options, rows, columns, firstRow] of [
    [{ rows: 50, columns: 20 }, 30, 12, null],
    [{ rows: 0, columns: 5 }, 1, 5, ["Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5"]],
    [{}, 4, 4, ["Heading 1", "Heading 2", "Heading 3", "Heading 4"]],
  ]) {
    fresh();
    await run("createObject('table', value)", options);
    const table = last();
    assert.deepEqual([table.content.rows, table.content.columns], [rows, columns], JSON.stringify(options));
    if (firstRow) assert.deepEqual(table.content.cells[0].map((cell) => (typeof cell === "string" ? cell : cell.text)), firstRow);
  }
});

test("comments, QR codes and web pages are placed and checked as the editor promises", async () => {
  fresh();
  run("createComment()");
  assert.deepEqual([last().x, last().y, last().type], [1216, 32, "comment"]);

  const calls = [];
  app.window.tarvoDesktop = { generateQrCode: async (text) => (calls.push(text), { dataUrl: "data:image/png;base64,AA", fileName: "code.png" }) };
  assert.equal(await answered("createQrCodeObject()", "https://tarvo.example/"), true);
  const qr = last();
  assert.deepEqual([qr.x, qr.y, qr.width, qr.height, qr.lockAspectRatio], [510, 230, 260, 260, true]);
  assert.deepEqual(qr.content.generatedCode, { kind: "qr", text: "https://tarvo.example/" });
  assert.equal(qr.content.alt, "QR code: https://tarvo.example/");
  assert.deepEqual(app.toasts.at(-1), { message: "QR code added.", kind: "success" });

  run("Object.assign(currentSlide().objects.at(-1), { x: 40, y: 50, width: 300, height: 300 })");
  assert.equal(await answered("editQrCodeObject(currentSlide().objects.at(-1))", "second"), true);
  assert.deepEqual([last().x, last().y, last().width, last().content.generatedCode.text], [40, 50, 300, "second"], "editing keeps the box");

  for (const [bridge, sentence] of [
    [{}, "QR code generator is unavailable."],
    [{ generateQrCode: async () => ({}) }, "QR code generation returned no image."],
    [{ generateQrCode: async () => { throw new Error(""); } }, "Could not generate QR code."],
  ]) {
    app.window.tarvoDesktop = bridge;
    const before = objects().length;
    assert.equal(await answered("createQrCodeObject()", "x"), false);
    assert.equal(objects().length, before, "no half-made object");
    assert.deepEqual(app.toasts.at(-1), { message: sentence, kind: "error" });
  }

  assert.equal(await answered("createWebObject()", "tarvo.example"), true);
  assert.equal(last().content.url, "https://tarvo.example/");
  const before = objects().length;
  assert.equal(await answered("createWebObject()", "ftp://tarvo.example/file"), false);
  assert.equal(objects().length, before);
  assert.deepEqual(app.toasts.at(-1), { message: "Enter a valid http or https URL.", kind: "error" });
});

test("a picked file over 80 MiB is refused before its data is used", async () => {
  fresh();
  const journal = [];
  app.window.TarvoAuthorshipJournal = { reset() {}, record: (type, details) => journal.push({ type, details }) };
  app.window.TarvoPlatform = { pickMedia: async () => ({ dataUrl: "data:video/mp4;base64,AA", name: "big.mp4", size: 80 * 1024 * 1024 + 1 }) };
  assert.equal(await run("createObject('video')"), false);
  assert.deepEqual(app.toasts.at(-1), { message: "The file is too large to embed in the project.", kind: "error" });
  app.window.TarvoPlatform = { pickMedia: async () => ({ dataUrl: "data:video/mp4;base64,AA", name: "small.mp4", size: 2 }) };
  assert.equal(await run("createObject('video')"), true);
  assert.deepEqual([last().content.src, last().content.fileName], ["data:video/mp4;base64,AA", "small.mp4"]);
  assert.deepEqual(journal.map((entry) => [entry.type, entry.details.kind, entry.details.objectId]), [["content-import", "video", last().id]]);
  app.window.TarvoPlatform = { pickMedia: async () => ({ canceled: true }) };
  assert.equal(await run("createObject('audio')"), false);
});

// Opens a dialog-driven command and waits until its modal is on the page.
async function withDialog(code, selector) {
  const pending = app.run(code);
  await new Promise((resolve) => setTimeout(resolve, 0));
  const dialog = app.window.document.querySelector(selector);
  assert.ok(dialog, `${selector} is open`);
  return { pending, dialog, field: (name) => dialog.querySelector(name), press: (action) => dialog.querySelector(`[data-dialog-action="${action}"]`).click() };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
// A new formula opens its editor in the next frame.
const nextFrame = () => new Promise((resolve) => app.window.requestAnimationFrame(() => setTimeout(resolve, 0)));

test("barcodes are generated in their dialog before an object is made, and editing keeps the box", async () => {
  fresh();
  const calls = [];
  app.window.tarvoDesktop = { generateBarcode: async (text, format) => (calls.push([text, format]), { dataUrl: "data:image/svg+xml;base64,AA", name: "b.svg", format }) };
  let open = await withDialog("createBarcodeObject()", ".barcode-dialog");
  assert.equal(open.field("[data-barcode-field=text]").value, "1234567890");
  assert.deepEqual([...open.field("select").options].map((option) => option.textContent), ["Code 128", "Code 39", "EAN-13", "EAN-8", "UPC-A", "ITF-14"]);
  open.field("[data-barcode-field=text]").value = "  ";
  open.press("apply");
  await settle();
  assert.equal(open.field(".dialog-error").textContent, "Content required");
  assert.equal(calls.length, 0);
  open.field("[data-barcode-field=text]").value = "4006381333931";
  open.field("select").value = "ean13";
  open.press("apply");
  assert.equal(await open.pending, true);
  assert.equal(app.window.document.querySelector(".barcode-dialog"), null, "the dialog closes");
  const code = last();
  assert.deepEqual([code.type, code.x, code.y, code.width, code.height], ["image", 430, 285, 420, 150]);
  assert.deepEqual(code.content.generatedCode, { kind: "barcode", text: "4006381333931", format: "ean13" });
  assert.deepEqual([code.content.alt, code.content.fileName], ["Barcode: 4006381333931", "b.svg"]);
  assert.equal(run("history.length"), 2);

  run("Object.assign(currentSlide().objects.at(-1), { x: 12, y: 34, width: 300, height: 90 })");
  open = await withDialog("editBarcodeObject(currentSlide().objects.at(-1).id)", ".barcode-dialog");
  assert.equal(open.field("select").value, "ean13");
  assert.equal(open.dialog.querySelector("[data-dialog-action=apply]").textContent, "Apply");
  open.field("[data-barcode-field=text]").value = "ABC";
  open.field("select").value = "code39";
  open.press("apply");
  assert.equal(await open.pending, true);
  assert.deepEqual([last().x, last().y, last().width, last().height, last().content.generatedCode.text], [12, 34, 300, 90, "ABC"]);

  fresh({ width: 400, height: 300 });
  open = await withDialog("createBarcodeObject()", ".barcode-dialog");
  open.press("apply");
  assert.equal(await open.pending, true);
  assert.deepEqual([last().x, last().y], [0, 75], "a narrow page puts it at x 0, not rounded");
});

test("a failing barcode generator keeps the dialog open with its sentence and makes nothing", async () => {
  for (const [bridge, sentence] of [
    [{}, null],
    [{ generateBarcode: async () => ({}) }, "Barcode generator returned no image."],
    [{ generateBarcode: async () => { throw new Error("EAN-13 requires digits only."); } }, "EAN-13 requires digits only."],
    [{ generateBarcode: async () => { throw new Error(""); } }, "Barcode generation failed."],
  ]) {
    fresh();
    app.window.tarvoDesktop = bridge;
    const saved = app.window.TarvoCodeGenerator;
    if (!bridge.generateBarcode) app.window.TarvoCodeGenerator = undefined;
    const open = await withDialog("createBarcodeObject()", ".barcode-dialog");
    open.press("apply");
    await settle();
    await settle();
    assert.equal(open.field(".dialog-error").textContent, sentence || "Barcode generator is unavailable.");
    assert.equal(open.dialog.querySelector("[data-dialog-action=apply]").disabled, false, "the button is enabled again");
    open.dialog.dispatchEvent(new app.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    assert.equal(await open.pending, false);
    app.window.TarvoCodeGenerator = saved;
    assert.equal(objects().length, 0, "no half-made object");
  }
});

test("the comment editor stores its text on Apply or Ctrl+Enter, changes nothing on Escape, and deletes", async () => {
  fresh();
  run("createComment()");
  await settle();
  let dialog = app.window.document.querySelector(".comment-editor-dialog");
  assert.ok(dialog, "a new comment opens its editor");
  const area = () => app.window.document.querySelector(".comment-editor-dialog textarea");
  assert.deepEqual([area().rows, area().placeholder, area().getAttribute("spellcheck")], [7, "Type a comment\u2026", "true"]);
  area().value = "Check the units";
  dialog.querySelector("[data-dialog-action=apply]").click();
  assert.equal(last().content.text, "Check the units");
  assert.equal(run("history.length"), 3);

  assert.equal(run("openCommentEditor(currentSlide().objects.at(-1))"), true);
  area().value = "changed";
  area().dispatchEvent(new app.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  assert.equal(last().content.text, "Check the units");
  run("openCommentEditor(currentSlide().objects.at(-1))");
  area().value = "second";
  area().dispatchEvent(new app.window.KeyboardEvent("keydown", { key: "Enter", ctrlKey: true, bubbles: true }));
  assert.equal(last().content.text, "second");

  run("currentSlide().objects.at(-1).locked = true");
  assert.equal(run("openCommentEditor(currentSlide().objects.at(-1))"), false, "a locked comment is not edited");
  run("currentSlide().objects.at(-1).locked = false");
  run("openCommentEditor(currentSlide().objects.at(-1))");
  app.window.document.querySelector(".comment-editor-dialog [data-dialog-action=delete]").click();
  assert.equal(objects().length, 0);
  assert.equal(app.window.document.querySelector(".comment-editor-dialog"), null);
});

test("the formula editor previews while typing and Apply stores the trimmed source as one step", async () => {
  fresh();
  await run("createObject('formula')");
  await nextFrame();
  const dialog = () => app.window.document.querySelector(".formula-editor-dialog");
  assert.ok(dialog(), "a new formula opens its editor");
  assert.equal(dialog().dataset.objectId, last().id);
  const area = dialog().querySelector("textarea");
  const preview = dialog().querySelector(".formula-editor-preview");
  const errorLine = dialog().querySelector(".dialog-error");
  area.value = "";
  area.dispatchEvent(new app.window.Event("input"));
  assert.equal(preview.textContent, "\u2211");
  area.value = "\\def\\x{1}";
  area.dispatchEvent(new app.window.Event("input"));
  assert.equal(errorLine.textContent, "Invalid LaTeX formula");
  assert.equal(preview.textContent, "\\def\\x{1}");
  area.value = "  a^2 + b^2  ";
  area.dispatchEvent(new app.window.Event("input"));
  assert.equal(errorLine.textContent, "");
  assert.ok(preview.querySelector("math"), "the preview shows the formula");
  const steps = run("history.length");
  area.dispatchEvent(new app.window.KeyboardEvent("keydown", { key: "Enter", ctrlKey: true, bubbles: true }));
  assert.equal(dialog(), null);
  assert.equal(last().content.latex, "a^2 + b^2");
  assert.match(last().content.mathml, /^<math/);
  assert.equal(run("history.length"), steps + 1);

  run("openFormulaEditor(currentSlide().objects.at(-1))");
  dialog().querySelector("textarea").value = "x";
  dialog().querySelector("[data-dialog-action=cancel]").click();
  assert.equal(last().content.latex, "a^2 + b^2", "Cancel changes nothing");
  assert.equal(run("history.length"), steps + 1);
});
