"use strict";
// The editor's own texts on the served editor page in Chromium: in English the timing fields read
// "Duration (s)" and the tight reflection preset "Tight"; when Croatian or Slovenian arrives after the
// start-up document was made, that untouched document takes the language (title, slide names), the
// status bar names the current slide in it, and the style gallery shows the built-in styles' names in it.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser, ribbonReady } = require("./support/browser");
const catalogues = { hr: require("../../assets/i18n/hr.json"), sl: require("../../assets/i18n/sl.json") };

async function openEditor(browser) {
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e=1", { viewport: { width: 1600, height: 900 } });
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  await ribbonReady(page);
  return page;
}

const captions = (page, selector) => page.evaluate((query) => [...document.querySelectorAll(query)].map((node) => node.textContent.trim()), selector);

test("the editor's texts in English, Croatian and Slovenian", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());

  await t.test("English timing fields and reflection presets", async () => {
    const page = await openEditor(browser);
    const durations = await captions(page, ".ribbon-field-caption[data-i18n='durationSeconds']");
    assert.ok(durations.length >= 3, "the transition, entrance and exit durations");
    assert.deepEqual([...new Set(durations)], ["Duration (s)"]);
    assert.deepEqual(await captions(page, "[data-tarvo-effect-preset^='reflection:'] span, [data-tarvo-effect-preset^='reflection:']")
      .then((texts) => texts.filter((text) => text === "Tight")), ["Tight"]);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  for (const locale of ["hr", "sl"]) {
    await t.test(`${locale}: the start-up document, the status bar and the style gallery`, async () => {
      const page = await openEditor(browser);
      const catalogue = catalogues[locale];
      await page.evaluate((language) => window.TarvoI18n.load(language), locale);
      await page.waitForFunction((title) => window.TarvoSlidesEditor.getProjectSnapshot().metadata.title === title, catalogue.newPresentation);
      await page.evaluate(async () => {
        await window.TarvoSlidesEditor.execute("page-add");
        await window.TarvoSlidesEditor.execute("page-add");
      });
      const slideName = (n) => catalogue.slideDefault.replace("{n}", n);
      assert.deepEqual(await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.name)),
        [slideName(1), slideName(2), slideName(3)]);
      assert.equal(await page.textContent("#currentPageName"), slideName(3));
      assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.getState().canUndo), true, "the added slides are steps");
      await page.click('[data-ribbon-tab="home"]');
      assert.deepEqual(await captions(page, "[data-ribbon-panel='home'] .style-tile[data-style] .style-tile-sample"),
        [catalogue.normal, catalogue.title, catalogue.heading1, catalogue.heading2, catalogue.heading3]);
      assert.deepEqual([...new Set(await captions(page, ".ribbon-field-caption[data-i18n='durationSeconds']"))], [catalogue.durationSeconds]);
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});
