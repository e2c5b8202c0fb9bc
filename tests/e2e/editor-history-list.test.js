"use strict";
// The undo history list on the served editor page in Chromium: opened by the history command, one row
// per step with the current row and the redo branch marked and the counter, a row restoring its step,
// and the undo command closing the list.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("the history list shows the steps and restores any of them", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");

  const list = () => page.evaluate(() => {
    const popover = document.getElementById("historyPopover");
    return {
      open: !popover.classList.contains("hidden"),
      counter: document.getElementById("historyCountLabel").textContent,
      rows: [...document.querySelectorAll("#historyList .history-row")].map((row) => ({
        label: row.querySelector(".history-row-label").textContent,
        time: /^\d\d:\d\d$/.test(row.querySelector(".history-row-time").textContent),
        current: row.classList.contains("current"),
        redo: row.classList.contains("redo-branch"),
      })),
      slides: window.TarvoSlidesEditor.getProjectSnapshot().slides.length,
    };
  });

  await page.evaluate(async () => {
    const editor = window.TarvoSlidesEditor;
    for (let i = 0; i < 3; i += 1) await editor.execute("page-add");
    await editor.execute("undo");
    await editor.execute("history-show");
  });
  const shown = await list();
  assert.equal(shown.open, true);
  assert.equal(shown.counter, "3/4");
  assert.deepEqual(shown.rows.map((row) => [row.label, row.current, row.redo, row.time]), [
    ["Project opened", false, false, true],
    ["Slide structure", false, false, true],
    ["Slide structure", true, false, true],
    ["Slide structure", false, true, true],
  ]);

  await page.click('#historyList [data-history-index="1"]');
  const restored = await list();
  assert.equal(restored.slides, 2);
  assert.equal(restored.counter, "2/4");
  assert.deepEqual(restored.rows.map((row) => [row.current, row.redo]), [[false, false], [true, false], [false, true], [false, true]]);

  await page.click('#historyList [data-history-index="3"]');
  assert.equal((await list()).slides, 4, "a row of the redo branch restores it too");

  await page.evaluate(() => window.TarvoSlidesEditor.execute("history-undo"));
  const closed = await list();
  assert.deepEqual([closed.open, closed.slides], [false, 3]);
  assert.deepEqual(page.problems, []);
});
