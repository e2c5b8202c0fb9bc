"use strict";
// axe-core on the editor in Chromium: with each ribbon tab shown and with each dialog open, in the light
// and the dark theme, in English and in Croatian, the page has no violation of serious or critical impact,
// and in Croatian no text of the interface is still the English of a catalogue.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { startBrowser } = require("./support/browser");
const { EDITOR_DIALOGS, openEditor, editorReady, loadDialogDeck, openDialog, closeDialog, anyModalShown } = require("./support/editor-dialogs");
const { englishShown } = require("./support/english-shown");

const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const LANGUAGES = ["en", "hr"];
const THEMES = ["light", "dark"];
// Each tab is shown with the dialog deck's chart selected, so the object tab, the chart's format panel and the
// rulers' band under the selection are on the page too.
const TABS = ["file", "home", "insert", "draw", "slide", "animations", "arrange", "view", "object"];

// The serious and critical violations within `scope` (a selector, or the whole page), one line each.
function violations(scope) {
  return window.axe.run(scope ? { include: [scope] } : document, { resultTypes: ["violations"] }).then((result) => result.violations
    .filter((violation) => ["serious", "critical"].includes(violation.impact))
    .map((violation) => `${violation.id} (${violation.impact}): ${violation.nodes.length} × ${violation.help}: `
      + violation.nodes.slice(0, 6).map((node) => node.target.join(" ")).join(" | ")));
}

async function useLanguage(page, locale) {
  if (await page.evaluate(() => document.documentElement.lang) === locale) return;
  await page.evaluate((language) => window.TarvoI18n.load(language), locale);
  await page.waitForFunction((language) => document.documentElement.lang === language, locale);
  await editorReady(page);
}

// The theme as the user switches it: the File tab's dark mode button.
async function useTheme(page, theme) {
  if (await page.evaluate(() => document.documentElement.dataset.theme) === theme) return;
  await page.click('[data-ribbon-tab="file"]');
  await page.click('[data-ribbon-panel="file"] [data-slides-command="toggle-theme"]');
  await page.waitForFunction((wanted) => document.documentElement.dataset.theme === wanted, theme);
}

// A fresh page in the row's language and theme, axe-core in it.
async function prepare(page, { locale, theme }) {
  if (await page.evaluate(anyModalShown)) {
    await page.reload();
    await editorReady(page);
  }
  if (!await page.evaluate(() => Boolean(window.axe))) await page.evaluate(AXE);
  await useLanguage(page, locale);
  await useTheme(page, theme);
}

test("the editor's tabs and dialogs pass axe-core in both themes, in English and Croatian", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openEditor(browser);
  page.setDefaultTimeout(8000);

  for (const locale of LANGUAGES) {
    for (const theme of THEMES) {
      for (const tab of TABS) {
        await t.test(`${locale} ${theme}: the ${tab} tab`, async () => {
          await prepare(page, { locale, theme });
          await page.evaluate(loadDialogDeck);
          await page.evaluate(() => window.TarvoSlidoraDeepAuditTestApi.selectIds(["chart"]));
          await page.click(`[data-ribbon-tab="${tab}"]`);
          assert.deepEqual(await page.evaluate(violations, null), []);
          if (locale !== "en") assert.deepEqual(await page.evaluate(englishShown, null), [], "English left in the interface");
        });
      }
      for (const dialog of EDITOR_DIALOGS) {
        await t.test(`${locale} ${theme}: ${dialog.name}`, async () => {
          await prepare(page, { locale, theme });
          await openDialog(page, dialog);
          const found = await page.evaluate(violations, dialog.holder);
          const english = locale === "en" ? [] : await page.evaluate(englishShown, dialog.holder);
          await closeDialog(page, dialog);
          assert.deepEqual(found, []);
          assert.deepEqual(english, [], "English left in the dialog");
        });
      }
    }
  }
  assert.deepEqual(page.problems, []);
});
