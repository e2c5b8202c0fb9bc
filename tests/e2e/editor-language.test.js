"use strict";
// The editor's own texts on the served editor page in Chromium: in English the timing fields read
// "Duration (s)" and the tight reflection preset "Tight", and the style gallery shows its names whole;
// when Croatian or Slovenian arrives after the start-up document was made, that untouched document takes
// the language (title, slide names), the status bar names the current slide in it, and the style
// gallery, the layout gallery, the empty template list and the new project's sizes speak it; a document
// made in Croatian shows its built-in layouts' names in English, and a layout name the user typed stays.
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

const english = require("../../assets/i18n/en.json");
const LAYOUT_KEYS = ["layoutTitleSlide", "layoutTitleContent", "layoutSectionHeader", "layoutTwoContent", "layoutComparison",
  "layoutTitleOnly", "layoutBlank", "layoutPictureCaption"];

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
    await page.click('[data-ribbon-tab="home"]');
    const cut = await page.evaluate(() => [...document.querySelectorAll("[data-ribbon-panel='home'] .style-tile[data-style] .style-tile-sample")]
      .filter((sample) => sample.getClientRects().length && sample.scrollWidth > sample.clientWidth).map((sample) => sample.textContent));
    assert.deepEqual(cut, [], "style names cut in the gallery");
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  for (const locale of ["hr", "sl"]) {
    await t.test(`${locale}: the start-up document, the status bar and the style gallery`, async () => {
      const page = await openEditor(browser);
      const catalogue = catalogues[locale];
      await page.evaluate((language) => window.TarvoI18n.load(language), locale);
      await page.waitForFunction((title) => window.TarvoSlidesEditor.getProjectSnapshot().metadata.title === title, catalogue.newPresentation);
      assert.deepEqual(await captions(page, ".page-templates-list .page-template-empty"), [catalogue.noSlideTemplates]);
      await page.click('[data-ribbon-tab="file"]');
      await page.click('[data-slides-command="file-new"]');
      assert.equal((await page.textContent("#newProjectSizePresets [data-preset-id='portrait-hd']")).trim(), catalogue.portrait);
      await page.click("#cancelNewProjectButton");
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
      assert.deepEqual(await captions(page, "[data-layout-gallery] .office-layout-name"), LAYOUT_KEYS.map((key) => catalogue[key]));
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }

  await t.test("a document made in Croatian, opened in English: built-in layouts in English, a typed name as typed", async () => {
    const page = await openEditor(browser);
    await page.evaluate(([names, typed]) => {
      const api = window.TarvoSlidoraDeepAuditTestApi;
      const data = api.project();
      data.presentationLayouts.forEach((layout, index) => { layout.displayName = names[index]; });
      data.presentationLayouts[5].displayName = typed;
      api.loadProject(data);
    }, [LAYOUT_KEYS.map((key) => catalogues.hr[key]), "Samo naslov, moj"]);
    await page.waitForFunction((typed) => [...document.querySelectorAll("[data-layout-gallery] .office-layout-name")]
      .some((caption) => caption.textContent === typed), "Samo naslov, moj");
    const expected = LAYOUT_KEYS.map((key) => english[key]);
    expected[5] = "Samo naslov, moj";
    assert.deepEqual(await captions(page, "[data-layout-gallery] .office-layout-name"), expected);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
