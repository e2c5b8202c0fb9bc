"use strict";
// Table cells and find and replace on the served editor page in Chromium with real key input: typing
// into cells, Tab and Shift+Tab, pastes while typing, stepping through hits with wrap-around, replacing
// in a table, and the refusals of Go To.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");

function tableDeck() {
  const table = {
    id: "grid", type: "table", x: 80, y: 80, width: 600, height: 240, rotation: 0, z: 1,
    content: { rows: 3, columns: 3, headerRow: false, cells: [["cat", "b", "c"], ["d", "", "f"], ["cat", "h", "cat"]] },
  };
  const note = { id: "note", type: "text", x: 80, y: 80, width: 400, height: 80, rotation: 0, z: 1, content: { html: "<p>apple</p>" } };
  return {
    projectType: "presentation",
    metadata: { title: "Tables" },
    settings: { width: 1280, height: 720 },
    slides: [{ id: "one", name: "One", objects: [table] }, { id: "two", name: "Two", objects: [note] }, { id: "three", name: "Three", objects: [] }],
  };
}

const cells = (page) => page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.cells);
const cellBox = (page, row, column) => page.locator(`#canvas .table-cell[data-table-row="${row}"][data-table-column="${column}"]`);
const editedCell = (page) => page.evaluate(() => {
  const cell = document.querySelector("#canvas .inline-table-cell-editing");
  return cell && document.activeElement === cell ? [Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn)] : null;
});
const waitEdited = (page, row, column) => page.waitForFunction(([r, c]) => {
  const cell = document.activeElement;
  return Boolean(cell && cell.classList.contains("inline-table-cell-editing") && Number(cell.dataset.tableRow) === r && Number(cell.dataset.tableColumn) === c);
}, [row, column]);
const pasteInto = (page, text) => page.evaluate((value) => {
  const data = new DataTransfer();
  data.setData("text/plain", value);
  document.activeElement.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
}, text);
const lastToast = (page) => page.evaluate(() => {
  const toasts = [...document.querySelectorAll("#toastRegion .toast")];
  return toasts.length ? { text: toasts.at(-1).textContent, error: toasts.at(-1).classList.contains("error") } : null;
});

test("table cells and find and replace in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, tableDeck(), { objects: 1 });

  await t.test("typing into a cell, Tab and Shift+Tab, and pastes while typing", async () => {
    await cellBox(page, 1, 1).click();
    await page.waitForFunction(() => document.querySelector("#canvas .table-cell.table-cell-selected[data-table-row='1'][data-table-column='1']"));
    await page.keyboard.type("Z");
    await waitEdited(page, 1, 1);
    await page.keyboard.type("ed");
    assert.equal((await cells(page))[1][1], "Zed");
    await page.keyboard.press("Tab");
    await waitEdited(page, 1, 2);
    await page.keyboard.press("Shift+Tab");
    await waitEdited(page, 1, 1);
    await pasteInto(page, "xy");
    assert.deepEqual(await editedCell(page), [1, 1]);
    assert.equal((await cells(page))[1][1], "Zedxy");
    await pasteInto(page, "1\t2\n3\t4\n");
    await page.waitForFunction(() => !document.querySelector("#canvas .inline-table-cell-editing"));
    const after = await cells(page);
    assert.deepEqual([after[1].slice(1), after[2].slice(1)], [["1", "2"], ["3", "4"]]);
    assert.deepEqual(await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.columns), 3);
    await page.keyboard.press("Control+z");
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.cells[2][1] === "h");
  });

  await t.test("find wraps around and Shift+Enter steps back", async () => {
    await page.evaluate(() => window.TarvoSlidesEditor.execute("search"));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === "presentationFindInput");
    await page.keyboard.type("apple");
    const status = () => page.locator("#presentationFindStatus").textContent();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("presentationFindStatus").textContent === "1 / 1");
    await page.waitForFunction(() => document.querySelector('#canvas .canvas-object.selected[data-object-id="note"]'));
    await page.keyboard.press("Enter");
    assert.equal(await status(), "1 / 1");
    await page.fill("#presentationFindInput", "cat");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("presentationFindStatus").textContent === "1 / 3");
    await page.keyboard.press("Shift+Enter");
    await page.waitForFunction(() => document.getElementById("presentationFindStatus").textContent === "3 / 3");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("presentationFindStatus").textContent === "1 / 3");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.getElementById("presentationFindPanel").classList.contains("hidden"));
  });

  await t.test("replace changes one table cell; replace all reports the rest", async () => {
    await page.evaluate(() => window.TarvoSlidesEditor.execute("replace"));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === "presentationFindInput");
    await page.fill("#presentationFindInput", "cat");
    await page.fill("#presentationReplaceInput", "dog");
    await page.click("#presentationReplaceCurrent");
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.cells[0][0] === "dog");
    const once = await cells(page);
    assert.deepEqual([once[2][0], once[2][2]], ["cat", "cat"]);
    await page.click("#presentationReplaceAll");
    await page.waitForFunction(() => [...document.querySelectorAll("#toastRegion .toast")].some((toast) => toast.textContent === "Replace All: 2"));
    const all = await cells(page);
    assert.deepEqual([all[0][0], all[2][0], all[2][2]], ["dog", "dog", "dog"]);
    await page.click("#presentationFindClose");
  });

  await t.test("Go To refuses 0, a word and a number above the slide count, and goes to a slide", async () => {
    for (const answer of ["0", "x", "4"]) {
      await page.evaluate(() => document.querySelectorAll("#toastRegion .toast").forEach((toast) => toast.remove()));
      await page.evaluate(() => window.TarvoSlidesEditor.execute("go-to"));
      await page.waitForFunction(() => document.activeElement && document.activeElement.id === "textInputDialogInput");
      await page.fill("#textInputDialogInput", answer);
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.querySelector("#toastRegion .toast.error"));
      assert.deepEqual(await lastToast(page), { text: "No matching commands, slides, objects or resources.", error: true }, answer);
      assert.equal(await page.locator('#canvas .canvas-object[data-object-id="grid"]').count(), 1, answer);
    }
    await page.evaluate(() => window.TarvoSlidesEditor.execute("go-to"));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === "textInputDialogInput");
    await page.fill("#textInputDialogInput", "3");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.querySelector("#canvas .canvas-object"));
  });
});
