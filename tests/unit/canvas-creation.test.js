"use strict";
// Inserting objects on the editor page's fragments in jsdom: names, table sizes, placement of the
// special objects, web addresses, QR codes with a fake generator, and the media size limit.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("./support/editor-app");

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
