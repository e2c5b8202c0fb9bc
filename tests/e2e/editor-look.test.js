"use strict";
// The editor's look on the served page in Chromium, read from computed styles: the slide list's
// breakpoint, the 125 % interface scale, the pane columns, protection, the dark theme and the ribbon
// band's geometry.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("computed styles of the editor page", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html", { viewport: { width: 1600, height: 900 } });
  await page.waitForFunction(() => !document.querySelector(".tarvo-slides-ribbon").classList.contains("editor-not-ready"));
  // Web fonts arriving after start-up change the ribbon's height and so the fitted zoom: let that settle.
  await page.evaluate(() => document.fonts.ready.then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))));
  const width = (selector) => page.evaluate((css) => Math.round(document.querySelector(css).getBoundingClientRect().width * 10) / 10, selector);
  const height = (selector) => page.evaluate((css) => Math.round(document.querySelector(css).getBoundingClientRect().height * 10) / 10, selector);
  const state = (change) => page.evaluate(change);

  await t.test("the slide list is 190 px up to a 1280 px window and 224 px above", async () => {
    for (const [windowWidth, expected] of [[1280, 190], [1281, 224]]) {
      await page.setViewportSize({ width: windowWidth, height: 900 });
      assert.equal(await width(".slides-panel"), expected, `${windowWidth} px window`);
    }
    await page.setViewportSize({ width: 1600, height: 900 });
  });

  const setInterfaceScale = (percent) => page.evaluate((value) => {
    if (value === 100) {
      document.documentElement.removeAttribute("data-interface-scale");
      document.documentElement.style.removeProperty("--tarvo-interface-scale");
    } else {
      document.documentElement.setAttribute("data-interface-scale", String(value));
      document.documentElement.style.setProperty("--tarvo-interface-scale", String(value / 100));
    }
  }, percent);

  await t.test("the ribbon band: 34 px tabs over a 104 px panel row; at 125 % it is 172.5 px and the slide list 280 px", async () => {
    assert.equal(await height(".tarvo-slides-ribbon"), 138);
    assert.equal(await height(".slides-ribbon-panel.active"), 99);
    try {
      await setInterfaceScale(125);
      assert.equal(await height(".tarvo-slides-ribbon"), 172.5);
      assert.equal(await width(".slides-panel"), 280);
    } finally {
      await setInterfaceScale(100);
    }
  });

  await t.test("the fitted canvas keeps its zoom when the interface scale changes", {
    todo: "the workspace's resize fits the canvas again at the new size",
  }, async () => {
    const zoom = await page.evaluate(() => document.getElementById("zoomRange").value);
    try {
      await setInterfaceScale(125);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal(await page.evaluate(() => document.getElementById("zoomRange").value), zoom);
    } finally {
      await setInterfaceScale(100);
    }
  });

  await t.test("the layers pane adds a 340 px column; a side panel hides it and reserves 390 px", async () => {
    await state(() => document.body.classList.add("slides-layers-open"));
    assert.equal(await width(".inspector-panel"), 340);
    await state(() => document.body.classList.add("tarvo-ui-side-panel-open"));
    const layout = await page.evaluate(() => ({ inspector: getComputedStyle(document.querySelector(".inspector-panel")).display,
      reserved: getComputedStyle(document.querySelector(".workspace")).paddingRight }));
    assert.deepEqual(layout, { inspector: "none", reserved: "390px" });
    await state(() => document.body.classList.remove("slides-layers-open", "tarvo-ui-side-panel-open"));
  });

  await t.test("protected: File and View stay usable, the other panels are dimmed and inert", async () => {
    await state(() => document.body.classList.add("presentation-protected"));
    const panels = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll(".slides-ribbon-panel")].map((panel) =>
      [panel.dataset.ribbonPanel, `${panel.inert ? "inert" : "usable"} ${getComputedStyle(panel).opacity}`])));
    assert.equal(panels.file, "usable 1");
    assert.equal(panels.view, "usable 1");
    for (const key of ["home", "insert", "draw", "slide", "animations", "arrange"]) assert.equal(panels[key], "inert 0.72", key);
    await state(() => document.body.classList.remove("presentation-protected"));
    assert.equal(await page.evaluate(() => document.querySelector('[data-ribbon-panel="home"]').inert), false);
  });

  await t.test("the dark theme changes the panels and not the slide", async () => {
    const colours = () => page.evaluate(() => ({ panel: getComputedStyle(document.querySelector(".slides-ribbon-panel.active")).backgroundColor,
      slide: getComputedStyle(document.getElementById("canvas")).backgroundColor }));
    const light = await colours();
    await state(() => document.documentElement.setAttribute("data-theme", "dark"));
    const dark = await colours();
    await state(() => document.documentElement.setAttribute("data-theme", "light"));
    assert.deepEqual([light.panel, dark.panel], ["rgb(255, 255, 255)", "rgb(32, 37, 44)"]);
    assert.equal(dark.slide, light.slide);
  });

  await t.test("stacking: modal backdrops above the ribbon's pop-ups and galleries", async () => {
    const order = await page.evaluate(() => {
      const z = (node) => Number(getComputedStyle(node).zIndex);
      return { ribbon: z(document.querySelector(".tarvo-slides-ribbon")), overflow: z(document.querySelector(".slidora-ribbon-overflow-menu")),
        shapes: z(document.querySelector('[data-office-popup="insert-shape"]')), modal: z(document.querySelector(".modal-backdrop")) };
    });
    assert.deepEqual(order, { ribbon: 80, overflow: 2147482000, shapes: 2147483000, modal: 2147483600 });
  });
  assert.deepEqual(page.problems, []);
});
