// Translation lookup: the shared runtime (TarvoOfficeI18n) and the page loader (TarvoI18n) with its
// lookup chain, catalogue fetching and page relabelling.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const scripts = ["editor/assets/js/tarvo-office/tarvo-i18n.js", "assets/i18n/i18n.js"];

// A fetch answering from `files` (name -> table, or a number for an HTTP status, or an Error to throw).
function fakeFetch(files, calls = []) {
  return async (url, init) => {
    calls.push({ url: String(url), init });
    const entry = files[String(url).split("/").pop()];
    if (entry instanceof Error) throw entry;
    if (entry === undefined || typeof entry === "number") return { ok: false, status: entry ?? 404, json: async () => ({}) };
    return { ok: true, status: 200, json: async () => (typeof entry === "function" ? entry() : entry) };
  };
}

function pageWith(files, { html, calls } = {}) {
  return loadScripts(scripts, {
    html: html ?? "<!doctype html><html lang=\"en\"><body></body></html>",
    beforeScripts(window) { window.fetch = fakeFetch(files, calls); },
  });
}

test("normalizeLocale keeps the language part of known locales", () => {
  const { TarvoOfficeI18n: i18n } = pageWith({});
  const cases = [["hr-HR", "hr"], ["HR_hr", "hr"], ["sl", "sl"], ["SL-si", "sl"], ["en-GB", "en"], ["de-AT", "en"],
    ["", "en"], [undefined, "en"], [null, "en"], ["constructor", "en"], ["__proto__", "en"]];
  for (const [value, expected] of cases) assert.equal(i18n.normalizeLocale(value), expected, String(value));
});

test("format fills known placeholders and leaves the others as written", () => {
  const { TarvoOfficeI18n: i18n } = pageWith({});
  const cases = [
    ["Slide {n}", { n: 3 }, "Slide 3"], ["Slide {n}", {}, "Slide {n}"], ["Slide {n}", { n: 0 }, "Slide 0"],
    ["Slide {n}", { n: null }, "Slide {n}"], ["Slide {n}", undefined, "Slide {n}"],
    ["{name}: {ratio}:1 of {required}:1", { name: "Title", ratio: 2.5, required: 4.5 }, "Title: 2.5:1 of 4.5:1"],
    ["{a_1} {constructor} {x-y}", { a_1: "ok" }, "ok {constructor} {x-y}"],
  ];
  for (const [text, vars, expected] of cases) assert.equal(i18n.format(text, vars), expected, text);
});

test("the shared t: locale, then English, then the fallback, then the humanised key", () => {
  const { TarvoOfficeI18n: i18n } = pageWith({});
  assert.equal(i18n.VERSION, "1.5.0");
  assert.equal(i18n.t("dontSave"), "Don’t Save");
  assert.equal(i18n.t("language", "hr"), "Jezik");
  assert.equal(i18n.t("save", "sl-SI"), "Shrani");
  assert.equal(i18n.t("unknownKey", "hr", "Fallback"), "Fallback");
  assert.equal(i18n.t("exportSavedToFolder"), "Export Saved To Folder");
  assert.equal(i18n.t("reportFeedback"), "Report Feedback");
  assert.equal(i18n.t("save_as--copy"), "Save as copy");
  assert.equal(i18n.t("toString"), "To String", "prototype names are not catalogue entries");
  assert.equal(i18n.format(i18n.t("accessibilityContrastLow", "sl"), { name: "Naslov", ratio: 2, required: 4.5 }),
    "Naslov: kontrast besedila je 2:1; priporočeno je najmanj 4.5:1.");
  assert.ok(Object.isFrozen(i18n.CATALOG) && Object.isFrozen(i18n.CATALOG.hr));
});

test("the loader resolves a key through the whole chain", async () => {
  const files = {
    "en.json": { fileEnglishOnly: "English file text", inBoth: "English both", language: "File language", fileHr: "English of hr key" },
    "hr.json": { inBoth: "Hrvatski oboje", language: "Datotečni jezik", fileHr: "Hrvatski tekst", save: "Datotečno spremi" },
  };
  const window = pageWith(files);
  const loader = window.TarvoI18n;
  assert.equal(loader.locale, "en");
  assert.equal(JSON.stringify(loader.catalog), "{}");
  assert.equal(loader.t("save"), "Save", "before a load the shared catalogue answers");

  const result = await loader.load("hr-HR");
  assert.equal(result.locale, "hr");
  assert.equal(loader.locale, "hr");
  assert.equal(loader.t("save"), "Spremi", "1. shared text of the locale wins over the file");
  assert.equal(loader.t("language"), "Jezik", "shared text wins for language");
  assert.equal(loader.t("fileHr"), "Hrvatski tekst", "2. file text of the locale");
  assert.equal(loader.t("fileEnglishOnly"), "English file text", "4. a key only in en.json shows English");
  assert.equal(loader.english.language, "Language", "3. shared English over the English file");
  assert.equal(loader.t("missingEverywhere", "Caller fallback"), "Caller fallback", "5. the caller's fallback");
  assert.equal(loader.t("missingEverywhere"), "Missing Everywhere", "6. the humanised key");
  assert.equal(loader.tf("slideNumber", { n: 4 }, "Slide {n}"), "Slide 4");
  assert.equal(result.catalog, loader.catalog);
  assert.equal(result.english, loader.english);
});

test("the loader fetches uncached from its folder and survives missing or broken files", async () => {
  const calls = [];
  const { TarvoOfficeI18n: i18n } = pageWith({});
  const loader = i18n.createLoader({
    baseUrl: "https://tarvo.localhost/assets/i18n/i18n.js",
    fetchImpl: fakeFetch({ "en.json": 500, "sl.json": new Error("offline") }, calls),
  });
  const result = await loader.load("sl");
  assert.deepEqual(calls.map((call) => call.url),
    ["https://tarvo.localhost/assets/i18n/en.json", "https://tarvo.localhost/assets/i18n/sl.json"]);
  assert.ok(calls.every((call) => call.init && call.init.cache === "no-store"));
  assert.equal(result.locale, "sl");
  assert.equal(loader.t("save"), "Shrani");

  calls.length = 0;
  const english = await loader.load();
  assert.equal(english.locale, "en");
  assert.deepEqual(calls.map((call) => call.url), ["https://tarvo.localhost/assets/i18n/en.json"], "English needs one file");

  const odd = i18n.createLoader({ baseUrl: "https://x.test/", fetchImpl: fakeFetch({ "en.json": () => ["not", "a", "table"] }) });
  assert.equal((await odd.load("de")).locale, "en");
  assert.equal(odd.t("save"), "Save");
});

test("a load relabels the page, sets its language and announces the locale", async () => {
  const html = `<!doctype html><html lang="en"><body>
    <h1 id="title" data-i18n="uiLanguage">x</h1><span id="keep" data-i18n="">Keep me</span>
    <button id="button" data-i18n-title="save" data-i18n-aria-label="reportFeedback"></button>
    <input id="input" data-i18n-placeholder="enterHexColor"></body></html>`;
  const window = pageWith({ "en.json": { uiLanguage: "Language", reportFeedback: "Report a bug" },
    "sl.json": { uiLanguage: "Jezik vmesnika", reportFeedback: "Prijavi napako" } }, { html });
  const events = [];
  window.addEventListener("tarvo:locale-changed", (event) => events.push(event.detail.locale));
  await window.TarvoI18n.load("sl");
  const { document } = window;
  assert.equal(document.getElementById("title").textContent, "Jezik vmesnika");
  assert.equal(document.getElementById("keep").textContent, "Keep me", "an empty data-i18n keeps its text");
  assert.equal(document.getElementById("button").getAttribute("title"), "Shrani");
  assert.equal(document.getElementById("button").getAttribute("aria-label"), "Prijavi napako");
  assert.equal(document.getElementById("input").getAttribute("placeholder"), "Vnesite šestnajstiško barvo");
  assert.equal(document.documentElement.getAttribute("lang"), "sl");
  assert.deepEqual(events, ["sl"]);

  const fragment = document.createElement("div");
  fragment.innerHTML = "<b data-i18n=\"reportFeedback\"></b>";
  window.TarvoI18n.localizeDocument(fragment);
  assert.equal(fragment.textContent, "Prijavi napako", "relabelling also works on a detached part of the page");
});

test("when two loads overlap, the language chosen last stays", async () => {
  let releaseHr;
  const hrGate = new Promise((resolve) => { releaseHr = resolve; });
  const window = pageWith({});
  const loader = window.TarvoOfficeI18n.createLoader({
    baseUrl: "https://tarvo.localhost/assets/i18n/i18n.js",
    fetchImpl: async (url) => {
      if (url.endsWith("hr.json")) await hrGate;
      return { ok: true, json: async () => ({}) };
    },
  });
  const events = [];
  window.addEventListener("tarvo:locale-changed", (event) => events.push(event.detail.locale));
  const slow = loader.load("hr");
  await loader.load("sl");
  releaseHr();
  assert.equal((await slow).locale, "hr", "the earlier call still answers its own result");
  assert.equal(loader.locale, "sl");
  assert.deepEqual(events, ["sl"]);
});

test("the page loader needs the shared runtime", () => {
  assert.throws(() => loadScripts(["assets/i18n/i18n.js"], { html: "<!doctype html><body></body>" }),
    /^Error: Tarvo shared i18n runtime failed to load\.$/);
});
