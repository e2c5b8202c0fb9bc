"use strict";
// Every dialog and modal surface of the editor, opened once as a user opens it in Chromium: the focus
// moves into it, Tab and Shift+Tab walk its controls in a closed cycle that never leaves it, Escape
// closes it, and the focus comes back to the control that opened it. Mod+Z typed in the chart data
// editor undoes the field's typing, never the document's step beneath the dialog. File → New Project and File →
// Export are reached with Tab, Home, the arrow keys and Enter alone.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { EDITOR_DIALOGS, openEditor, editorReady, loadDialogDeck, openDialog, closeDialog, focusKey, holderShown, anyModalShown } = require("./support/editor-dialogs");

const MOST_PRESSES = 120;

// Presses the key until the focus is back where it started, and answers the keys met on the way.
async function walk(page, holder, key) {
  const start = await page.evaluate(focusKey, holder);
  const seen = [start];
  for (let press = 0; press < MOST_PRESSES; press += 1) {
    await page.keyboard.press(key);
    const now = await page.evaluate(focusKey, holder);
    assert.ok(now.inside, `${key} moved the focus out of the dialog to ${now.key} after ${seen.map((entry) => entry.key).join(", ")}`);
    if (now.key === start.key) return seen.map((entry) => entry.key);
    seen.push(now);
  }
  assert.fail(`${key} did not come back to the first control in ${MOST_PRESSES} presses`);
}

test("every editor dialog keeps the keyboard inside and gives the focus back", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openEditor(browser);
  page.setDefaultTimeout(8000);

  for (const dialog of EDITOR_DIALOGS) {
    await t.test(dialog.name, async () => {
      if (await page.evaluate(anyModalShown)) {
        await page.reload();
        await editorReady(page);
      }
      await openDialog(page, dialog);
      if (dialog.first) await page.waitForFunction((first) => document.activeElement === document.querySelector(first), dialog.first);

      const forward = await walk(page, dialog.holder, "Tab");
      const backward = await walk(page, dialog.holder, "Shift+Tab");
      assert.deepEqual([backward[0], ...backward.slice(1).reverse()], forward, "Shift+Tab walks the same controls backwards");

      await closeDialog(page, dialog);
      await page.waitForFunction(() => document.activeElement === document.__dialogOpener);
      assert.equal(await page.evaluate(holderShown, dialog.holder), false);
    });
  }
  assert.deepEqual(page.problems, []);
});

test("Mod+Z in the chart data editor leaves the document's steps alone", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openEditor(browser);
  await page.evaluate(loadDialogDeck);
  const chartX = () => page.evaluate(() => window.TarvoSlidoraDeepAuditTestApi.project().slides[0].objects.find((object) => object.id === "chart")?.x ?? null);
  const view = await page.locator('#canvas .canvas-object[data-object-id="chart"]').boundingBox();
  await page.mouse.click(view.x + view.width / 2, view.y + view.height / 2);
  await page.keyboard.press("ArrowRight");
  assert.equal(await chartX(), 61, "the nudge is the step an undo would take back");
  await page.mouse.dblclick(view.x + view.width / 2 + 1, view.y + view.height / 2);
  await page.locator("[data-format-edit-data]").click();
  await page.locator('#chartEditorDialog [data-chart-field="categories"]').click();
  await page.keyboard.type("Q5");
  await page.keyboard.press("Control+z");
  assert.equal(await chartX(), 61, "the step beneath the dialog is still there");
  assert.equal(await page.evaluate(holderShown, "#chartEditorDialog"), true, "the editor stays open over its chart");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("chartEditorDialog").classList.contains("hidden"));
  assert.equal(await chartX(), 61);
  assert.deepEqual(page.problems, []);
});

// Tab presses until the focus is in the group of the control `selector` names, then the arrow keys within it,
// as the ribbon's groups hold one Tab stop each; answers whether the control took the focus.
async function keyTo(page, selector) {
  const where = () => page.evaluate((query) => {
    const target = document.querySelector(query);
    const active = document.activeElement;
    if (active === target) return "there";
    return active?.closest("[role='toolbar']")?.contains(target) ? "group" : "away";
  }, selector);
  for (let press = 0; press < MOST_PRESSES; press += 1) {
    const now = await where();
    if (now === "there") return true;
    await page.keyboard.press(now === "group" ? "ArrowRight" : "Tab");
  }
  return false;
}

test("File → New Project and File → Export open from the keyboard alone", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openEditor(browser);
  const rows = EDITOR_DIALOGS.filter((dialog) => ["New project", "Export"].includes(dialog.name));
  for (const dialog of rows) {
    await t.test(dialog.name, async () => {
      assert.ok(await keyTo(page, ".slides-ribbon-tab.active"), "Tab reaches the ribbon's tabs");
      await page.keyboard.press("Home");
      assert.equal(await page.evaluate(() => document.activeElement.dataset.ribbonTab), "file");
      assert.ok(await keyTo(page, `[data-ribbon-panel="file"] ${dialog.open.control}`), `the keys reach ${dialog.open.control} on the File tab`);
      await page.keyboard.press("Enter");
      await page.waitForFunction((holder) => document.querySelector(holder)?.contains(document.activeElement), dialog.holder);
      await closeDialog(page, dialog);
    });
  }
  assert.deepEqual(page.problems, []);
});
