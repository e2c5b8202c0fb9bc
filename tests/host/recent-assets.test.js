// The recent media list in the real host: a 20 MB picture picked through the file dialog is remembered
// in the platform's store, not in the page's small local storage, so the authorship journal's drafts
// still save beside it, and the list is there again after the program restarts (the recovery copy the
// unsaved picture left is offered and declined).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { until, startEditor } = require("./support/editor");
const { makeConfigHome, startHost } = require("./support/host");
const { rgbPng } = require("./support/png");

// Noise stored without compression: a PNG of about `bytes` bytes that no encoder can shrink.
function noisePng(bytes) {
  const side = Math.ceil(Math.sqrt(bytes / 3));
  const noise = crypto.randomBytes(side * side * 3);
  return rgbPng(side, side, (x, y) => noise.subarray((y * side + x) * 3, (y * side + x) * 3 + 3), { level: 0 });
}

const RECENT = `const list = await TarvoPlatform.suiteStorage.get("tarvoSlidesRecentAssets");
  return (Array.isArray(list) ? list : []).map((entry) => ({ id: entry.id, name: entry.name, kind: entry.kind, length: entry.dataUrl.length }));`;
const JOURNAL_DRAFT = `TarvoAuthorshipJournal.record("paste", { characters: 12 });
  return { status: TarvoAuthorshipJournal.status(), stored: Object.keys(localStorage).some((key) => localStorage.getItem(key).includes('"characters":12')) };`;

test("a remembered 20 MB picture survives a restart while the journal's drafts still save", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-recent-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const picture = path.join(folder, "noise.png");
  fs.writeFileSync(picture, noisePng(20 * 1024 * 1024));
  const configHome = makeConfigHome();

  let remembered = null;
  const first = await startEditor({ configHome });
  try {
    await first.answerFileDialog(picture);
    await first.evaluate(`window.inserted = null; setTimeout(async () => {
      window.inserted = await TarvoSlidesEditor.execute("insert", { type: "image" }); }, 0); return null;`);
    await until(() => first.evaluate("return window.inserted === true;"), { timeout: 120000, what: "the inserted picture" });
    remembered = await until(async () => {
      const list = await first.evaluate(RECENT);
      return list.length === 1 && list[0];
    }, { timeout: 60000, what: "the picture in the recent list" });
    assert.equal(remembered.kind, "image");
    assert.ok(remembered.length > 20 * 1024 * 1024 * 4 / 3, `the whole picture is kept (${remembered.length} characters)`);
    assert.deepEqual(await first.evaluate(JOURNAL_DRAFT), { status: "ok", stored: true });
    // The recovery copy follows the journal's change a moment later; the restart below is offered it only once it is written.
    await until(() => first.evaluate(`const record = await TarvoPlatform.recovery.get(); return Boolean(record && record.data);`),
      { timeout: 60000, what: "the recovery copy written" });
  } finally {
    await first.stop({ storageWritten: true });
  }

  // The unsaved picture left a recovery copy; the second start offers it, and the user declines.
  const second = await startHost({ configHome });
  t.after(() => second.stop());
  await second.waitForPage();
  await until(() => second.events.some((event) => event.event === "dialog"), { timeout: 30000, what: "the recovery offer" });
  await second.answerDialog(false);
  await until(() => second.evaluate(`return document.documentElement.getAttribute("data-tarvo-editor-settled") === "1";`),
    { timeout: 30000, what: "the editor start-up" });
  const after = await second.evaluate(RECENT);
  assert.deepEqual(after.map(({ id, length }) => ({ id, length })), [{ id: remembered.id, length: remembered.length }]);
  assert.deepEqual(await second.evaluate(JOURNAL_DRAFT), { status: "ok", stored: true });
});
