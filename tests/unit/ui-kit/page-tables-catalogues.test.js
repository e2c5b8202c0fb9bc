// The translation catalogues as shipped: every English key translated into Croatian and Slovenian with the
// same placeholders, the shared catalogue complete in all three languages, every key a page asks
// for present with the English its code falls back on, and one catalogue per language.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, webRoot } = require("../support/page-loader");

const root = path.resolve(__dirname, "../../..");
const readCatalogue = (name) => JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n", name), "utf8"));
const files = { en: readCatalogue("en.json"), hr: readCatalogue("hr.json"), sl: readCatalogue("sl.json") };
const placeholders = (text) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((match) => match[1]).sort().join(",");

function checkTranslations(label, english, translations) {
  for (const [locale, table] of Object.entries(translations)) {
    const missing = Object.keys(english).filter((key) => !Object.prototype.hasOwnProperty.call(table, key));
    assert.deepEqual(missing, [], `${label} ${locale}: keys without a translation`);
    const extra = Object.keys(table).filter((key) => !Object.prototype.hasOwnProperty.call(english, key));
    assert.deepEqual(extra, [], `${label} ${locale}: keys that English lacks`);
    for (const [key, text] of Object.entries(table)) {
      assert.equal(typeof text, "string", `${label} ${locale} ${key}`);
      assert.ok(text.trim(), `${label} ${locale} ${key} is empty`);
      assert.equal(placeholders(text), placeholders(english[key]), `${label} ${locale} ${key} placeholders`);
    }
  }
}

test("hr.json and sl.json translate every key of en.json", () => {
  assert.ok(Object.keys(files.en).length > 0);
  for (const [key, text] of Object.entries(files.en)) assert.ok(typeof text === "string" && text.trim(), `en ${key}`);
  checkTranslations("file", files.en, { hr: files.hr, sl: files.sl });
});

test("the shared catalogue has the same 145 keys in all three languages", () => {
  const { CATALOG } = loadScripts(["editor/assets/js/tarvo-office/tarvo-i18n.js"], { html: "<!doctype html><body></body>" }).TarvoOfficeI18n;
  const catalog = JSON.parse(JSON.stringify(CATALOG));
  assert.deepEqual(Object.keys(catalog), ["en", "hr", "sl"]);
  assert.equal(Object.keys(catalog.en).length, 145);
  checkTranslations("shared", catalog.en, { hr: catalog.hr, sl: catalog.sl });
  // Where a file repeats a shared key the shared text shows, so the file should not say something else.
  for (const locale of ["en", "hr", "sl"]) {
    for (const key of Object.keys(files[locale]).filter((name) => name in catalog[locale])) {
      assert.equal(files[locale][key], catalog[locale][key], `${locale} ${key}`);
    }
  }
});

// The folders of every page (editor, print page, viewer, preview) and of the scripts they load.
const PAGE_FOLDERS = ["editor", "viewer", "preview", "assets/i18n"];
// The functions a page script asks for a catalogue text with: the key first, then (where given) the English
// it falls back on.
const TEXT_REQUEST = /\b(?:ruleText|tf?|translate(?:Format)?|tableText|menuNote)\(\s*"([A-Za-z0-9_]+)"(?:\s*,\s*"((?:[^"\\]|\\.)*)")?/g;
const MARKUP_REQUEST = /\sdata-i18n(?:-title|-aria-label|-placeholder)?="([^"]+)"/g;

// Every text a page asks for by key, in its scripts and its markup, with the English a script falls back on
// when none is loaded.
function pageTextRequests() {
  const requests = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      const where = path.relative(root, file);
      if (entry.isDirectory()) {
        if (entry.name !== "vendor") walk(file);
      } else if (entry.name.endsWith(".js")) {
        for (const [, key, english] of fs.readFileSync(file, "utf8").matchAll(TEXT_REQUEST)) {
          requests.push({ key, english: english === undefined ? undefined : JSON.parse(`"${english}"`), file: where });
        }
      } else if (entry.name.endsWith(".html")) {
        for (const [, key] of fs.readFileSync(file, "utf8").matchAll(MARKUP_REQUEST)) requests.push({ key, english: undefined, file: where });
      }
    }
  };
  for (const folder of PAGE_FOLDERS) walk(path.join(root, folder));
  return requests;
}

test("every text a page asks for is in the catalogues, and its English fallback is the catalogue's", () => {
  const { CATALOG } = loadScripts(["editor/assets/js/tarvo-office/tarvo-i18n.js"], { html: "<!doctype html><body></body>" }).TarvoOfficeI18n;
  const english = { ...CATALOG.en, ...files.en };
  const requests = pageTextRequests();
  for (const folder of ["editor/assets/js/app/", "editor/assets/js/slides-profile/", "viewer/", "editor/index-zunda.html"]) {
    assert.ok(requests.some(({ file }) => file.startsWith(folder)), `the requests of ${folder} were found`);
  }
  assert.deepEqual(requests.filter(({ key }) => !(key in english)).map(({ key, file }) => `${key} (${file})`), [], "keys no catalogue has");
  assert.deepEqual(requests.filter(({ key, english: fallback }) => fallback !== undefined && key in english && fallback !== english[key])
    .map(({ key, english: fallback, file }) => `${key}: "${fallback}" in ${file}, "${english[key]}" in the catalogue`), []);
});

test("the catalogue folder holds one catalogue per language the shared catalogue speaks", () => {
  const { CATALOG } = loadScripts(["editor/assets/js/tarvo-office/tarvo-i18n.js"], { html: "<!doctype html><body></body>" }).TarvoOfficeI18n;
  const shipped = fs.readdirSync(path.join(root, "assets/i18n")).filter((name) => name.endsWith(".json")).map((name) => name.replace(/\.json$/, ""));
  assert.deepEqual(shipped.sort(), Object.keys(CATALOG).sort());
});

test("the shipped catalogues load through the page loader", async () => {
  const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-i18n.js", "assets/i18n/i18n.js"], {
    html: "<!doctype html><html lang=\"en\"><body><span data-i18n=\"reportFeedback\"></span></body></html>",
    beforeScripts(win) {
      win.fetch = async (url) => {
        const file = path.join(webRoot, new URL(url).pathname);
        if (!fs.existsSync(file)) return { ok: false, json: async () => ({}) };
        const text = fs.readFileSync(file, "utf8");
        return { ok: true, json: async () => JSON.parse(text) };
      };
    },
  });
  const loader = window.TarvoOfficeI18n.createLoader({ baseUrl: "https://tarvo.localhost/assets/i18n/i18n.js" });
  await loader.load("hr");
  assert.equal(loader.t("reportFeedback"), "Prijavi grešku");
  assert.equal(loader.tf("slideDefault", { n: 2 }), "Slajd 2");
  assert.equal(loader.t("language"), "Jezik");
  assert.equal(window.document.querySelector("span").textContent, "Prijavi grešku");
});
