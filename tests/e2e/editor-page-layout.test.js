"use strict";
// The editor page's grid and palettes in Chromium: the slide list width and its breakpoint, the interface
// scale, the inspector column of the layers pane, the space a side panel reserves, the ribbon row, the notes
// row, the dark theme, and the floating find panel. Layout only: the page's scripts play no part here but to open
// the notes row.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const box = (page, selector) => page.evaluate((css) => {
  const element = document.querySelector(css);
  const rect = element.getBoundingClientRect();
  return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, right: rect.right,
    display: getComputedStyle(element).display };
}, selector);

async function openAt(browser, width, height = 800) {
  const page = await browser.open("editor/index-zunda.html", { viewport: { width, height } });
  await page.waitForLoadState("load");
  return page;
}

const setScale = (page, percent) => page.evaluate((value) => {
  document.documentElement.setAttribute("data-interface-scale", String(value));
  document.documentElement.style.setProperty("--tarvo-interface-scale", String(value / 100));
}, percent);

const bodyClass = (page, ...names) => page.evaluate((list) => document.body.classList.add(...list), names);

test("the editor page's grid and themes in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());

  await t.test("the slide list is 224px wide above 1280px and 190px at 1280px; the page never scrolls", async () => {
    for (const [width, expected] of [[1281, 224], [1280, 190]]) {
      const page = await openAt(browser, width);
      assert.equal((await box(page, ".slides-panel")).width, expected, `window ${width}`);
      const fits = await page.evaluate(() => {
        const panel = document.querySelector(".slides-panel");
        return { overflow: panel.scrollWidth - panel.clientWidth, add: document.getElementById("addSlideButton").getBoundingClientRect().right };
      });
      assert.ok(fits.overflow <= 0 && fits.add <= expected, `window ${width}: the list and its + button fit (${JSON.stringify(fits)})`);
      const designer = await box(page, ".designer-area");
      assert.equal(designer.left, expected);
      assert.equal(designer.right, width, "the designer area takes the rest");
      assert.equal((await box(page, ".inspector-panel")).display, "none", "no inspector column without a pane");
      const status = await box(page, ".statusbar");
      assert.equal(status.height, 34);
      assert.equal(status.top + status.height, 800, "the status bar ends the window");
      assert.deepEqual(await page.evaluate(() => [document.scrollingElement.scrollHeight, document.scrollingElement.scrollWidth]),
        [800, width]);
      await page.context().close();
    }
  });

  await t.test("at scale 125 the ribbon row is 172.5px, the slide list 280px and the status bar 42.5px", async () => {
    const page = await openAt(browser, 1400);
    await setScale(page, 125);
    await bodyClass(page, "tarvo-slides-profile");
    // The ribbon script puts its band before the workspace; a stand-in of the same place shows the row.
    await page.evaluate(() => document.querySelector(".workspace").before(document.createElement("div")));
    assert.equal((await box(page, ".workspace")).top, 172.5);
    assert.equal((await box(page, ".slides-panel")).width, 280);
    assert.equal((await box(page, ".statusbar")).height, 42.5);
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector(".canvas")).zoom), "1", "the canvas keeps its own zoom");
    await page.context().close();
  });

  await t.test("the layers pane adds a 340px column; an open side panel hides it and reserves 390px", async () => {
    const page = await openAt(browser, 1400);
    await bodyClass(page, "slides-layers-open");
    const inspector = await box(page, ".inspector-panel");
    assert.deepEqual([inspector.width, inspector.right, inspector.display], [340, 1400, "flex"]);
    assert.equal((await box(page, "#layersTab")).display, "flex");
    for (const hidden of [".inspector-panel > .tabs", "#propertiesTab", "#assetsTab"]) {
      assert.equal((await box(page, hidden)).display, "none", hidden);
    }
    await bodyClass(page, "tarvo-ui-side-panel-open");
    assert.equal((await box(page, ".inspector-panel")).display, "none");
    assert.equal((await box(page, ".designer-area")).right, 1400 - 390);
    await page.context().close();
  });

  await t.test("speaker notes take a row between the canvas and the status bar", async () => {
    const page = await openAt(browser, 1400, 800);
    await page.evaluate(() => document.getElementById("speakerNotesPanel").classList.remove("hidden"));
    assert.equal((await box(page, "#speakerNotesPanel")).display, "none", "no notes row without the body class");
    // The editor keeps the notes row in step with its own state, so the row is opened as a user opens it.
    await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.execute("slide-notes-toggle")), true);
    const notes = await box(page, "#speakerNotesPanel");
    assert.deepEqual([notes.height, notes.top + notes.height], [148, 800 - 34]);
    await page.context().close();
  });

  await t.test("the dark theme re-colours the panels but never the slide", async () => {
    const page = await openAt(browser, 1400);
    const colours = () => page.evaluate(() => [".slides-panel", ".statusbar", ".canvas"]
      .map((selector) => getComputedStyle(document.querySelector(selector)).backgroundColor));
    assert.deepEqual(await colours(), ["rgb(255, 255, 255)", "rgb(255, 255, 255)", "rgb(255, 255, 255)"]);
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    assert.deepEqual(await colours(), ["rgb(32, 37, 44)", "rgb(32, 37, 44)", "rgb(255, 255, 255)"]);
    await page.context().close();
  });

  await t.test("the find panel floats at the top right; a dialog card centres on its backdrop", async () => {
    const page = await openAt(browser, 1400);
    await page.evaluate(() => {
      document.getElementById("presentationFindPanel").classList.remove("hidden");
      document.getElementById("textInputDialog").classList.remove("hidden");
    });
    const find = await box(page, "#presentationFindPanel");
    assert.deepEqual([find.top, find.right, find.width], [122, 1400 - 18, 310]);
    const card = await box(page, "#textInputDialog > .dialog-card");
    assert.equal(card.width, 480);
    assert.equal(card.left, (1400 - 480) / 2);
    assert.equal((await box(page, "#textInputDialog")).width, 1400);
    await page.context().close();
  });
});
