"use strict";
// The kit's pickers on the served editor page in Chromium, with the editor's own style sheets and its
// colour controller: the colour popover's placement, the table size drag, a font picker over a dialog.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const VIEWPORT = { width: 1280, height: 800 };

async function openEditor(browser) {
  const page = await browser.open("editor/index-zunda.html", { viewport: VIEWPORT });
  await page.waitForFunction(() => document.documentElement.dataset.tarvoEditorReady === "1" && window.TarvoColorPicker);
  return page;
}

const boxOf = (page, selector) => page.evaluate((query) => {
  const element = document.querySelector(query);
  if (!element) return null;
  const box = element.getBoundingClientRect();
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height };
}, selector);

test("the kit's pickers on the editor page in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openEditor(browser);

  await t.test("a colour field in the bottom-right corner opens the editor's popover 8 px inside the window", async () => {
    await page.evaluate(() => {
      const label = document.createElement("label");
      label.id = "cornerField";
      label.style.cssText = "position:fixed;right:2px;bottom:2px;z-index:5";
      label.innerHTML = "<span>Corner</span><input type=color id=cornerColor value=#336699>";
      document.body.append(label);
      window.TarvoUI.setupColorPickerProxies(label, { openPicker: (input, button) => window.TarvoColorPicker.open(input, button) });
      window.colorLog = [];
      document.getElementById("cornerColor").addEventListener("change", (event) => window.colorLog.push(event.target.value));
    });
    await page.click("#cornerField .color-picker-proxy-button");
    await page.waitForSelector(".tarvo-ui-color-popover");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const box = await boxOf(page, ".tarvo-ui-color-popover");
    assert.ok(Math.abs(box.right - (VIEWPORT.width - 8)) < 1, `right edge ${box.right}`);
    assert.ok(box.bottom <= VIEWPORT.height - 8 + 0.5 && box.top >= 8 - 0.5, `vertical ${box.top}..${box.bottom}`);
    assert.ok(Math.abs(box.width - 246) < 1, `width ${box.width}`);
    const anchor = await boxOf(page, "#cornerField .color-picker-proxy-button");
    assert.ok(box.bottom <= anchor.top, "flipped above the swatch");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    assert.equal(await page.locator(".tarvo-ui-color-popover").count(), 0, "a keyboard choice closes it");
    assert.deepEqual(await page.evaluate(() => window.colorLog), ["#ffffff"]);
    assert.deepEqual(page.problems, []);
  });

  await t.test("dragging the table size grid from 1,1 to row 3, column 5 chooses 3 rows and 5 columns", async () => {
    await page.evaluate(() => {
      const anchor = document.createElement("button");
      anchor.id = "tableAnchor";
      anchor.textContent = "Table";
      anchor.style.cssText = "position:fixed;left:300px;top:150px;z-index:5";
      document.body.append(anchor);
      window.tablePicks = [];
      window.tablePicker = window.TarvoUI.createTableSizePicker({
        anchor, rows: 8, columns: 10,
        onPick: (choice) => window.tablePicks.push({ ...choice, status: window.tablePicker.status.textContent }),
      });
    });
    const cell = (row, column) => boxOf(page, `.tarvo-ui-table-size-cell[data-table-row="${row}"][data-table-column="${column}"]`);
    const start = await cell(1, 1);
    const end = await cell(3, 5);
    await page.mouse.move(start.left + 9, start.top + 9);
    await page.mouse.down();
    await page.mouse.move(end.left + 9, end.top + 9, { steps: 4 });
    assert.equal(await page.evaluate(() => window.tablePicker.status.textContent), "5 × 3");
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => window.tablePicks), [{ rows: 3, columns: 5, status: "5 × 3" }]);
    assert.equal(await page.locator(".tarvo-ui-table-size-picker").count(), 0);

    await page.evaluate(() => { window.tablePicker = window.TarvoUI.createTableSizePicker({ anchor: document.getElementById("tableAnchor") }); });
    const first = await cell(1, 1);
    await page.mouse.move(first.left + 9, first.top + 9);
    await page.mouse.down();
    await page.mouse.move(first.left - 200, first.top + 300, { steps: 3 });
    await page.mouse.up();
    assert.equal(await page.locator(".tarvo-ui-table-size-picker").count(), 1, "a release outside the grid keeps it open");
    await page.keyboard.press("Escape");
    assert.equal(await page.locator(".tarvo-ui-table-size-picker").count(), 0);
  });

  await t.test("ribbon overflow: 10 px too narrow moves the last group; too narrow for one keeps the first", async () => {
    const layout = (width) => page.evaluate(async (panelWidth) => {
      document.getElementById("overflowPanel")?.remove();
      const panel = document.createElement("div");
      panel.id = "overflowPanel";
      panel.className = "ribbon-panel active";
      panel.style.cssText = `display:flex;width:${panelWidth}px;padding:0;gap:0;position:fixed;left:10px;top:300px;z-index:5;background:#fff`;
      panel.innerHTML = ["One", "Two", "Three"].map((name) => `<div class="ribbon-group" style="flex:0 0 100px;width:100px;box-sizing:border-box">`
        + `<button type="button" data-name="${name}">${name} command</button><span class="group-label">${name}</span></div>`).join("");
      document.body.append(panel);
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return {
        hidden: [...panel.querySelectorAll(".ribbon-group")].map((group) => group.classList.contains("tarvo-ribbon-overflow-hidden")),
        button: !panel.querySelector(".tarvo-ribbon-overflow-button").classList.contains("hidden"),
      };
    }, width);
    assert.deepEqual(await layout(300), { hidden: [false, false, false], button: false });
    assert.deepEqual(await layout(290), { hidden: [false, false, true], button: true });
    assert.deepEqual(await layout(60), { hidden: [false, true, true], button: true });
    await page.evaluate(() => {
      window.overflowRuns = [];
      for (const button of document.querySelectorAll("#overflowPanel [data-name]")) button.addEventListener("click", () => window.overflowRuns.push(button.dataset.name));
    });
    await page.click("#overflowPanel .tarvo-ribbon-overflow-button");
    const menu = page.locator(".tarvo-ribbon-overflow-menu:not(.hidden)");
    assert.deepEqual(await menu.locator(".tarvo-ribbon-overflow-title").allTextContents(), ["Two", "Three"]);
    await menu.locator(".tarvo-ribbon-overflow-item", { hasText: "Three command" }).click();
    assert.deepEqual(await page.evaluate(() => window.overflowRuns), ["Three"]);
    assert.equal(await page.locator(".tarvo-ribbon-overflow-menu:not(.hidden)").count(), 0);
    await page.evaluate(() => document.getElementById("overflowPanel").remove());
  });

  await t.test("the gradient editor in a side panel: a ramp click adds a stop at the pointer, dragging the preview sets the angle", async () => {
    await page.evaluate(() => {
      window.gradientStyle = { gradientType: "linear", gradientAngle: 45, gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }] };
      window.gradientMeta = [];
      window.gradientPanel = window.TarvoUI.createSidePanel({ title: "Gradient" });
      window.gradientEditor = window.TarvoUI.createGradientEditor({
        host: window.gradientPanel.body,
        getStyle: () => window.gradientStyle,
        applyStyle: (next, meta) => { window.gradientStyle = next; window.gradientMeta.push(meta.kind); },
      });
    });
    const track = await boxOf(page, "[data-tarvo-gradient-track]");
    await page.mouse.click(track.left + track.width * 0.3, track.top + track.height / 2);
    const stops = await page.evaluate(() => window.gradientStyle.gradientStops);
    assert.equal(stops.length, 3);
    assert.ok(Math.abs(stops[1].offset - 30) <= 0.6, `new stop at ${stops[1].offset}`);
    assert.equal(await page.evaluate(() => window.gradientEditor.selectedIndex), 1);
    const handle = await boxOf(page, ".tarvo-gradient-handle.selected");
    assert.ok(Math.abs(handle.left + handle.width / 2 - (track.left + track.width * 0.3)) < 3, "the handle sits at the pointer");
    const preview = await boxOf(page, "[data-tarvo-gradient-preview]");
    const centre = { x: preview.left + preview.width / 2, y: preview.top + preview.height / 2 };
    await page.mouse.move(centre.x, centre.y - 40);
    await page.mouse.down();
    assert.equal(await page.evaluate(() => window.gradientStyle.gradientAngle), 0, "straight up");
    await page.mouse.move(centre.x + 60, centre.y, { steps: 3 });
    assert.equal(await page.evaluate(() => window.gradientStyle.gradientAngle), 90, "to the right");
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => [...new Set(window.gradientMeta)]), ["add-stop", "drag-angle"]);
    await page.evaluate(() => window.gradientPanel.close("cancel"));
    assert.deepEqual(page.problems, []);
  });

  await t.test("a font picker opened from a select in a dialog is drawn above the dialog", async () => {
    await page.evaluate(() => {
      window.fontDialog = window.TarvoUI.createDialog({ title: "Fonts" });
      window.fontDialog.body.innerHTML = "<select id=dialogFont><option>Inter</option><option>Roboto</option></select>";
      window.fontPicker = window.TarvoUI.openFontPicker(document.getElementById("dialogFont"), { fonts: ["Inter", "Roboto", "Lato", "Merriweather"] });
    });
    const row = await boxOf(page, ".font-picker-popover [data-tarvo-font=Lato]");
    const onTop = await page.evaluate(({ x, y }) => Boolean(document.elementFromPoint(x, y).closest(".font-picker-popover")), { x: row.left + 10, y: row.top + row.height / 2 });
    assert.equal(onTop, true);
    await page.mouse.click(row.left + 10, row.top + row.height / 2);
    assert.equal(await page.evaluate(() => document.getElementById("dialogFont").value), "Lato");
    assert.equal(await page.evaluate(() => document.getElementById("dialogFont").isConnected), true, "the dialog stays");
    await page.evaluate(() => window.fontDialog.close());
    assert.deepEqual(page.problems, []);
  });
});
