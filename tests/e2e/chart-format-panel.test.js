"use strict";
// Format Chart on the served editor page in Chromium: a new chart opens it beside the canvas with its
// laid-out navigation and gallery; real clicks and keys format the chart in one undo step each; Edit
// data opens the data dialog; Escape or another selection closes the panel.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const chartContent = () => TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((object) => object.type === "chart").content;

test("Format Chart on the editor page", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html", { viewport: { width: 1440, height: 900 } });
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await page.evaluate(`window.chartContent = ${chartContent}`);
  const panel = ".slidora-chart-format-shell #slidoraChartFormatDialog";

  await t.test("inserting a chart opens the panel beside the canvas, laid out", async () => {
    await page.evaluate(() => TarvoSlidesEditor.execute("tool", { type: "chart" }));
    await page.waitForSelector(`${panel} [data-format-group]`);
    const look = await page.evaluate(() => {
      const shell = document.querySelector(".slidora-chart-format-shell").getBoundingClientRect();
      const canvas = document.querySelector("#canvas").getBoundingClientRect();
      const tabs = [...document.querySelectorAll("#slidoraChartFormatDialog [data-format-group]")].map((tab) => {
        const box = tab.getBoundingClientRect();
        const icon = tab.querySelector("svg").getBoundingClientRect();
        return { width: Math.round(box.width), tall: box.height >= 40, icon: [icon.width, icon.height] };
      });
      return {
        title: document.querySelector(".slidora-chart-format-shell h2").textContent,
        atRightEdge: Math.round(shell.right) === window.innerWidth && shell.width >= 280,
        besideCanvas: shell.left >= canvas.left,
        tabs,
        font: getComputedStyle(document.querySelector(".chart-format-panel")).fontSize,
      };
    });
    assert.equal(look.title, "Format Chart");
    assert.equal(look.atRightEdge, true);
    assert.equal(look.besideCanvas, true);
    assert.equal(new Set(look.tabs.map((tab) => tab.width)).size, 1, "four equal tabs");
    assert.deepEqual(look.tabs.map((tab) => [tab.tall, tab.icon]), Array(4).fill([true, [16, 16]]));
    assert.equal(look.font, "11px");
  });

  await t.test("real clicks and keys: a style tile recolours in one undo step; arrows move between tabs", async () => {
    await page.focus(`${panel} [data-format-group="chart"]`);
    await page.keyboard.press("ArrowLeft");
    await page.waitForSelector(`${panel} [data-format-content="style"]`);
    const gallery = await page.evaluate(() => {
      const tiles = [...document.querySelectorAll("#slidoraChartFormatDialog [data-format-style]")];
      const area = document.querySelector(".chart-format-gallery").getBoundingClientRect();
      return { count: tiles.length, columns: new Set(tiles.map((tile) => Math.round(tile.getBoundingClientRect().left))).size,
        height: area.height, focused: document.activeElement.dataset.formatGroup };
    });
    assert.deepEqual(gallery, { count: 48, columns: 3, height: gallery.height, focused: "style" });
    assert.ok(gallery.height <= 290, `the gallery scrolls within 290 px (${gallery.height})`);
    await page.click(`${panel} [data-format-style="17"]`);
    const styled = await page.evaluate(chartContent);
    assert.equal(styled.chartStyleId, 17);
    assert.deepEqual(styled.series.map((series) => series.color),
      await page.evaluate(() => TarvoCharts.chartStylePalette(17).slice(0, 2)));
    assert.equal(await page.evaluate(() => document.querySelector(".chart-format-style-tile.is-active").dataset.formatStyle), "17");
    await page.evaluate(() => TarvoSlidesEditor.execute("undo"));
    assert.equal((await page.evaluate(chartContent)).chartStyleId, 10, "one undo step");
    assert.equal(await page.evaluate(() => document.querySelector(".chart-format-style-tile.is-active").dataset.formatStyle), "10",
      "the panel follows the undo");
  });

  await t.test("typing a bad axis limit shows the sentence; a good one is stored and the field can be cleared", async () => {
    await page.click(`${panel} [data-format-group="elements"]`);
    await page.click(`${panel} [data-format-section="axes"]`);
    const field = `${panel} [data-format-field="yAxisMajorUnit"]`;
    await page.fill(field, "0");
    await page.press(field, "Tab");
    assert.equal(await page.$eval(field, (input) => input.validationMessage), "Check the axis limits and interval.");
    await page.fill(`${panel} [data-format-field="yAxisMaximum"]`, "40");
    await page.press(`${panel} [data-format-field="yAxisMaximum"]`, "Tab");
    assert.deepEqual(await page.evaluate(() => [chartContent().yAxisMaximum, chartContent().valueAxisMax, chartContent().yAxisMajorUnit]),
      [40, 40, null]);
    await page.fill(`${panel} [data-format-field="yAxisMaximum"]`, "");
    await page.press(`${panel} [data-format-field="yAxisMaximum"]`, "Tab");
    assert.deepEqual(await page.evaluate(() => [chartContent().yAxisMaximum, chartContent().valueAxisMax]), [null, null]);
  });

  await t.test("Edit data opens the data dialog; Escape closes the panel; a click beside the chart closes it", async () => {
    await page.click(`${panel} [data-format-group="chart"]`);
    await page.click(`${panel} [data-format-edit-data]`);
    await page.waitForSelector("#chartEditorDialog:not(.hidden) [data-chart-data-editor]:not([hidden])");
    await page.click("#chartEditorDialog [data-chart-cancel]");
    await page.focus(`${panel} [data-format-group="chart"]`);
    await page.keyboard.press("Escape");
    await page.waitForSelector(".slidora-chart-format-shell", { state: "detached" });
    assert.equal(await page.evaluate(() => TarvoSlidesEditor.execute("chart-edit")), true);
    await page.waitForSelector(panel);
    const corner = await page.evaluate(() => {
      const box = document.querySelector("#canvas").getBoundingClientRect();
      return { x: box.left + 6, y: box.top + 6 };
    });
    await page.mouse.click(corner.x, corner.y);
    await page.waitForSelector(".slidora-chart-format-shell", { state: "detached" });
  });

  await t.test("the data dialog's Apply stores 12 series at most in one step, and only hides once the selection moved on", async () => {
    const charts = () => page.evaluate(() => TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.filter((object) => object.type === "chart")
      .map((object) => object.content.series.map((series) => series.name)));
    const canRedo = () => page.evaluate(() => TarvoSlidesEditor.getState().canRedo);
    const editData = async (lines) => {
      await page.click(`${panel} [data-format-group="chart"]`);
      await page.click(`${panel} [data-format-edit-data]`);
      await page.waitForSelector("#chartEditorDialog:not(.hidden) [data-chart-data-editor]:not([hidden])");
      await page.fill('#chartEditorDialog [data-chart-field="series"]', lines.join("\n"));
      await page.click("#chartEditorDialog [data-chart-data-apply]");
    };
    await page.evaluate(() => TarvoSlidesEditor.execute("tool", { type: "chart" }));
    await page.waitForSelector(panel);
    const before = await charts();
    await editData(Array.from({ length: 14 }, (_, index) => `S${index + 1}: 1, 2, 3, 4`));
    await page.click("#chartEditorDialog [data-chart-save]");
    const applied = await charts();
    assert.equal(applied[1].length, 12);
    await page.click(`${panel} [data-format-group="data"]`);
    assert.equal(await page.$eval(`${panel} [data-format-field="selectedSeries"]`, (select) => select.options.length), 12,
      "the panel shows the applied series");
    await page.evaluate(() => TarvoSlidesEditor.execute("undo"));
    assert.deepEqual(await charts(), before, "one undo step");
    assert.equal(await canRedo(), true);

    await editData(["Other: 9, 9, 9, 9"]);
    await page.evaluate(() => TarvoSlidesEditor.execute("select-all"));
    await page.waitForSelector(".slidora-chart-format-shell", { state: "detached" });
    await page.click("#chartEditorDialog [data-chart-save]");
    assert.equal(await page.$eval("#chartEditorDialog", (root) => root.classList.contains("hidden")), true);
    assert.deepEqual(await charts(), before);
    assert.equal(await canRedo(), true, "no history step was recorded");
  });

  assert.deepEqual(page.problems, []);
});
