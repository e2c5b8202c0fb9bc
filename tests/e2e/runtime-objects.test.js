"use strict";
// Object visuals and keyboard helpers on the served editor page in Chromium: the wrap float's shape, a
// link click that stays on the slide, Tab onto focusable objects, and the focus bindings of the
// accessibility module.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { mountOnEditorPage } = require("./support/stage");

const deck = require("../unit/fixtures/runtime-objects-deck.json");

test("object visuals and keyboard helpers in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const { page } = await mountOnEditorPage(browser, deck);
  await page.waitForFunction(() => document.querySelector("[data-object-id='chart'] svg"));

  await t.test("the slide draws each object type; the wrap float carries a polygon", async () => {
    const shown = await page.evaluate(() => {
      const inner = (id) => document.querySelector(`[data-object-id='${id}'] .runtime-inner`);
      const float = inner("story").querySelector(".runtime-text-wrap-exclusion");
      const math = inner("formula").querySelector("math").getBoundingClientRect();
      return {
        float: float ? getComputedStyle(float).shapeOutside : "",
        columns: getComputedStyle(inner("story")).columnCount,
        math: math.width > 0 && math.height > 0,
        chart: Boolean(inner("chart").querySelector("svg")),
        cells: inner("table").querySelectorAll("th, td").length,
        frame: inner("web").querySelector("iframe").getAttribute("src"),
      };
    });
    assert.match(shown.float, /^polygon\(/);
    assert.deepEqual({ ...shown, float: undefined }, { float: undefined, columns: "2", math: true, chart: true, cells: 8, frame: "https://example.test/" });
  });

  await t.test("a link click in a text keeps the slide and the page", async () => {
    const before = await page.evaluate(() => [window.testRuntime.currentIndex, location.href]);
    await page.click("[data-object-id='story'] a");
    await page.waitForTimeout(100);
    assert.deepEqual(await page.evaluate(() => [window.testRuntime.currentIndex, location.href]), before);
  });

  await t.test("Tab walks the focusable objects with a visible outline", async () => {
    await page.evaluate(() => document.querySelector(".tarvo-runtime").focus());
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(() => {
      const element = document.activeElement;
      const style = getComputedStyle(element);
      return [element.dataset.objectId, style.outlineStyle, style.outlineWidth];
    });
    assert.deepEqual(focused, ["story", "solid", "3px"]);
  });

  await t.test("dialog focus wraps, toolbars and grids move by arrows, hidden elements are not focusable", async () => {
    const result = await page.evaluate(async () => {
      const a11y = window.TarvoAccessibility;
      const box = document.createElement("div");
      box.style.cssText = "position: fixed; top: 0; left: 0; z-index: 200000";
      box.innerHTML = "<div id='t-dialog'><button id='d1'>1</button><button id='d2' style='display:none'>2</button><input id='d3'></div>"
        + "<div id='t-bar'><button id='b1'>1</button><button id='b2'>2</button></div>"
        + "<div id='t-grid'><button id='g1'>1</button><button id='g2'>2</button><button id='g3'>3</button><button id='g4'>4</button></div>";
      document.body.appendChild(box);
      const dialog = document.getElementById("t-dialog");
      a11y.bindDialogFocus(dialog);
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { first: document.activeElement.id, focusable: a11y.focusableElements(dialog).map((element) => element.id) };
    });
    assert.deepEqual(result, { first: "d1", focusable: ["d1", "d3"] });
    const ids = async () => page.evaluate(() => document.activeElement.id);
    await page.keyboard.press("Shift+Tab");
    assert.equal(await ids(), "d3");
    await page.keyboard.press("Tab");
    assert.equal(await ids(), "d1");
    await page.evaluate(() => {
      window.TarvoAccessibility.bindToolbarNavigation(document.getElementById("t-bar"), { loop: false });
      window.TarvoAccessibility.bindGridNavigation(document.getElementById("t-grid"), { columns: 2 });
      document.getElementById("b2").focus();
    });
    await page.keyboard.press("ArrowRight");
    assert.equal(await ids(), "b2");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await ids(), "b1");
    await page.evaluate(() => document.getElementById("g2").focus());
    await page.keyboard.press("ArrowRight");
    assert.equal(await ids(), "g1");
    await page.keyboard.press("ArrowDown");
    assert.equal(await ids(), "g3");
    await page.keyboard.press("ArrowDown");
    assert.equal(await ids(), "g1");
  });
});
