// No Croatian or Slovenian text of any catalogue the pages carry is left as its English text, unless it is the
// same word in that language: the catalogue files, the shared catalogue, and the tables the settings, about,
// signing and evidence boxes and the chart format panel keep for themselves.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, loadFragments, webRoot } = require("../support/page-loader");

// Texts that rightly read the same, and why.
const SAME_WORD = Object.freeze({
  hr: new Map([
    ["{type} {n}", "placeholders alone: the object's kind and number"],
    ["URL", "a web address's abbreviation, read as such"],
    ["Formula", "the Croatian word"],
    ["Minimum", "the Croatian word"],
    ["Font", "the Croatian word for a typeface"],
  ]),
  sl: new Map([
    ["{type} {n}", "placeholders alone: the object's kind and number"],
    ["URL", "a web address's abbreviation, read as such"],
    ["Formula", "the Slovenian word"],
    ["Minimum", "the Slovenian word"],
  ]),
});

const OFFICE = "editor/assets/js/tarvo-office/";
const html = "<!doctype html><html lang=\"en\"><head></head><body></body></html>";
const readCatalogue = (name) => JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n", name), "utf8"));

// Every catalogue as { en, hr, sl } tables of key to text.
function catalogues() {
  const window = loadScripts([`${OFFICE}tarvo-i18n.js`, `${OFFICE}tarvo-settings.js`, "editor/assets/js/tarvo-about.js",
    `${OFFICE}tarvo-student-owner-ui.js`, `${OFFICE}tarvo-zunda-evidence-ui.js`], { html });
  const { PANEL_TEXTS } = loadFragments("editor/assets/js/slidora-chart-format-panel", ["10-texts.js"], ["PANEL_TEXTS"], { html });
  const column = (index) => Object.fromEntries(Object.entries(PANEL_TEXTS).map(([key, row]) => [key, row[index]]));
  return {
    "catalogue files": { en: readCatalogue("en.json"), hr: readCatalogue("hr.json"), sl: readCatalogue("sl.json") },
    "shared catalogue": window.TarvoOfficeI18n.CATALOG,
    settings: window.TarvoOfficeSettings.TEXTS,
    about: window.TarvoAbout.TEXTS,
    "signing prompt": window.TarvoStudentOwnerUI.TEXTS,
    "evidence dialog": window.TarvoZundaEvidenceUI.TEXTS,
    "chart format panel": { en: column(0), hr: column(1), sl: column(2) },
  };
}

test("no Croatian or Slovenian text is left in English", () => {
  const left = [];
  const found = catalogues();
  for (const [name, tables] of Object.entries(found)) {
    assert.ok(Object.keys(tables.en).length > 0, `${name} has English texts`);
    for (const locale of ["hr", "sl"]) {
      for (const [key, text] of Object.entries(tables[locale])) {
        if (text === tables.en[key] && !SAME_WORD[locale].has(text)) left.push(`${name} ${locale} ${key}: "${text}"`);
      }
    }
  }
  assert.deepEqual(left, []);
});

test("every text allowed to stay as in English is still in some catalogue", () => {
  const texts = { hr: new Set(), sl: new Set() };
  for (const tables of Object.values(catalogues())) {
    for (const locale of ["hr", "sl"]) for (const text of Object.values(tables[locale])) texts[locale].add(text);
  }
  for (const locale of ["hr", "sl"]) {
    assert.deepEqual([...SAME_WORD[locale].keys()].filter((text) => !texts[locale].has(text)), [], `${locale}: allowed texts no catalogue holds`);
  }
});
