"use strict";
// The suite store over a fake platform, the Settings dialog and title state, and the feedback button,
// each loaded as the editor page loads it.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const OFFICE = "editor/assets/js/tarvo-office/";
const SUITE = `${OFFICE}tarvo-suite-services.js`;
const SETTINGS_SCRIPTS = [`${OFFICE}tarvo-i18n.js`, "assets/i18n/i18n.js", "editor/assets/fonts/catalog.js",
  `${OFFICE}tarvo-accessibility.js`, `${OFFICE}tarvo-ui.js`, `${OFFICE}tarvo-fonts.js`, `${OFFICE}tarvo-settings.js`];

// Storage that keeps what it is given as JSON, as the host's file and the browser store do.
function fakePlatform({ stored = {}, recent = [], failRead = false } = {}) {
  const values = new Map(Object.entries(stored).map(([key, value]) => [key, JSON.stringify(value)]));
  const writes = [];
  return {
    values,
    writes,
    suiteStorage: {
      async get(key) {
        if (failRead && key === "settings") throw new Error("damaged");
        await new Promise((resolve) => setTimeout(resolve, 1));
        return values.has(key) ? JSON.parse(values.get(key)) : null;
      },
      async set(key, value) {
        await new Promise((resolve) => setTimeout(resolve, 1));
        writes.push(key);
        values.set(key, JSON.stringify(value));
        return true;
      },
    },
    suiteRecentFiles: { list: async () => recent, record: async (entry) => [entry], remove: async () => [] },
  };
}

// Values made in the page's realm, compared as plain data.
const plain = (value) => JSON.parse(JSON.stringify(value));

function suiteWindow(platformOptions) {
  const platform = fakePlatform(platformOptions);
  const window = loadScripts([SUITE]);
  const suite = window.TarvoOfficeSuiteServices.install(window, { platform, appId: "tarvo-slidora", version: "0.9.11" });
  return { window, platform, suite };
}

test("stored settings merge over the defaults, and keys are checked", async () => {
  const { suite, window } = suiteWindow({ stored: { settings: { ui: { scale: 150 }, extra: { kept: 1 }, fonts: [] } } });
  assert.equal(window.TarvoSuite, suite);
  assert.equal(window.document.documentElement.getAttribute("data-suite"), "tarvo-zunda");
  const all = await suite.settings.all();
  assert.deepEqual(plain(all.ui), { appearance: "system", language: "system", scale: 150 });
  assert.deepEqual(plain(all.extra), { kept: 1 });
  assert.deepEqual(plain(all.fonts), [], "an array replaces the default group whole");
  assert.equal(await suite.settings.get("ui.missing", "fallback"), "fallback");
  assert.deepEqual(plain(await suite.settings.get("ui")), plain(all.ui));
  for (const key of ["ui..scale", "__proto__.x", "a".repeat(161), " . ", "ui.constructor"]) {
    await assert.rejects(suite.settings.set(key, 1), { message: "Invalid suite setting key." }, key);
  }
  await suite.settings.set(".ui.language.", "hr");
  assert.equal(await suite.settings.get("ui.language"), "hr");
  await suite.settings.set("ui.scale.deeper", 2);
  assert.deepEqual(plain(await suite.settings.get("ui.scale")), { deeper: 2 });
});

test("every set rewrites the whole object, two at once both land, and a damaged store still saves", async () => {
  const { suite, platform, window } = suiteWindow();
  const events = [];
  window.addEventListener("tarvo:suite-settings-changed", (event) => events.push(event.detail));
  await Promise.all([suite.settings.set("ui.language", "sl"), suite.settings.set("ui.appearance", "dark")]);
  const stored = JSON.parse(platform.values.get("settings"));
  assert.equal(stored.ui.language, "sl");
  assert.equal(stored.ui.appearance, "dark");
  assert.equal(stored.recent.limit, 30, "the file holds every default after the first change");
  assert.deepEqual(plain(events), [{ key: "ui.language", value: "sl" }, { key: "ui.appearance", value: "dark" }]);

  const damaged = suiteWindow({ failRead: true });
  assert.equal((await damaged.suite.settings.all()).ui.scale, 100);
  assert.equal(await damaged.suite.settings.set("ui.scale", 125), true);
  assert.equal(JSON.parse(damaged.platform.values.get("settings")).ui.scale, 125);
});

test("the recent list keeps this program's projects, newest first, within its limit", async () => {
  const rows = Array.from({ length: 120 }, (_, index) => ({ path: `/d/deck-${String(index).padStart(3, "0")}.tslid`,
    lastOpenedAt: `2026-01-01T00:${String(index % 60).padStart(2, "0")}:${String(Math.floor(index / 60)).padStart(2, "0")}Z` }));
  rows.push({ path: "/d/report.pdf", lastOpenedAt: "2027-01-01T00:00:00Z" }, { name: "  " });
  const { suite } = suiteWindow({ recent: rows });
  const defaultLimit = await suite.recent.list({ currentApp: true, limit: 0 });
  assert.equal(defaultLimit.length, 30);
  assert.ok(defaultLimit.every((entry) => entry.format === "tslid" && entry.appId === "tarvo-slidora" && entry.kind === "presentation"));
  assert.equal(defaultLimit[0].lastOpenedAt, "2026-01-01T00:59:01Z");
  assert.equal((await suite.recent.list({ currentApp: true, limit: 500 })).length, 100);
  assert.equal((await suite.recent.list({ formats: [".PDF"] })).length, 1);
});

test("queued requests for this program are delivered in order and taken out; a throwing listener is skipped", async () => {
  const intent = (id, targetApp = "tarvo-slidora") => ({ schema: "tarvo-zunda-intent", version: 1, id, action: "open",
    targetApp, sourceApp: "x", payload: {}, resource: { path: `/d/${id}.tslid` }, createdAt: "2026-01-01T00:00:00Z" });
  const queue = [intent("a"), { schema: "other" }, intent("b"), intent("c", "elsewhere")];
  const { suite, platform, window } = suiteWindow({ stored: { "zunda:intents:v1": queue } });
  const seen = [];
  suite.intents.on(() => { throw new Error("broken listener"); });
  const off = suite.intents.on((delivered) => seen.push(delivered.id));
  window.addEventListener("tarvo:suite-intent", (event) => seen.push(`event ${event.detail.id}`));
  await suite.intents.consumePending();
  assert.deepEqual(seen, ["a", "event a", "b", "event b"]);
  assert.deepEqual(JSON.parse(platform.values.get("zunda:intents:v1")), [], "taken out, the invalid row dropped");
  off();
  assert.equal(typeof suite.intents.on("not a function"), "function");
});

async function settingsWindow(stored = {}) {
  const platform = fakePlatform({ stored: { settings: stored } });
  const window = loadScripts([SUITE, ...SETTINGS_SCRIPTS], { beforeScripts(w) { w.TarvoPlatform = platform; } });
  window.TarvoOfficeSuiteServices.install(window, { platform, appId: "tarvo-slidora" });
  await window.TarvoOfficeSettings.install(window);
  return { window, platform, settings: window.TarvoSettings };
}

test("the profile, font preferences and stored look are normalised and applied", async () => {
  const { window, settings } = await settingsWindow({ ui: { language: "sl", appearance: "dark", scale: 130 } });
  assert.equal(settings.normalizeProfile({ name: " north star media group ", initials: "" }).initials, "NSM");
  assert.equal(settings.normalizeProfile({ name: "A", initials: "ABCDEFGHIJKLMNOP" }).initials, "ABCDEFGHIJKL");
  assert.deepEqual(plain(settings.normalizeFontPrefs({ disabled: ["Arial", "arial", " ", "Inter"] }).disabled), ["Arial", "Inter"]);
  assert.deepEqual(plain(settings.metadataFromProfile({ name: "" }, "")), { creator: "Tarvo Zunda", lastModifiedBy: "Tarvo Zunda",
    initialCreator: "Tarvo Zunda", initials: "", organization: "", email: "" });
  assert.deepEqual(plain(settings.filterFontCatalog(["Arial", { family: "Inter" }, "Lato"], { disabled: ["arial", "lato"] }, ["LATO"])),
    [{ family: "Inter" }, "Lato"]);
  const root = window.document.documentElement;
  assert.deepEqual([root.lang, root.getAttribute("data-theme"), root.getAttribute("data-interface-scale")], ["sl", "dark", "100"]);
  assert.equal(root.style.getPropertyValue("--tarvo-interface-scale"), "1");
  assert.equal(settings.resolveLanguage("de"), "en");
  assert.equal(settings.resolveInterfaceScale(175), 175);
});

test("the dialog saves the eleven values in order, bounded, and uses the shared catalogue's labels", async () => {
  const { window, platform, settings } = await settingsWindow();
  const applied = [];
  window.addEventListener("tarvo:office-settings-applied", (event) => applied.push(event.detail));
  await settings.open();
  const dialog = window.document.getElementById("tarvoOfficeSettingsDialog");
  assert.ok(!dialog.classList.contains("hidden"));
  assert.match(dialog.querySelector(".tarvo-settings-panel").textContent, /^Language/, "not \"Interface language\"");
  const field = (index, panel) => dialog.querySelectorAll(`#tarvoOfficeSettingsDialog-panel-${panel} input, #tarvoOfficeSettingsDialog-panel-${panel} select`)[index];
  const cases = [[["0", "7"], [30, 15]], [["abc", "1000"], [30, 300]], [["-5", "60"], [1, 60]]];
  for (const [[limit, interval], [savedLimit, savedInterval]] of cases) {
    await settings.open();
    field(0, "general").value = "hr";
    field(2, "general").value = "150";
    field(0, "user").value = "north star media group";
    field(0, "files").value = limit;
    field(2, "files").value = interval;
    platform.writes.length = 0;
    dialog.querySelector("[data-settings-save]").click();
    await waitFor(() => applied.length && dialog.classList.contains("hidden"));
    assert.deepEqual(platform.writes, Array(11).fill("settings"));
    const stored = JSON.parse(platform.values.get("settings"));
    assert.deepEqual([stored.recent.limit, stored.files.autosaveIntervalSeconds], [savedLimit, savedInterval], `${limit}, ${interval}`);
    assert.equal(stored.user.initials, "NSM");
    assert.equal(stored.ui.scale, 150);
    applied.length = 0;
  }
  assert.equal(window.document.documentElement.getAttribute("data-interface-scale"), "150");
});

test("the unsaved-changes question: Save has the focus, Escape cancels, later clicks change nothing", async () => {
  const { window, settings } = await settingsWindow();
  const answer = settings.confirmUnsavedChanges();
  const dialog = window.document.querySelector(".tarvo-unsaved-dialog");
  assert.deepEqual([...dialog.querySelectorAll("button")].map((button) => button.textContent), ["Don\u2019t Save", "Cancel", "Save"]);
  assert.equal(window.document.activeElement.getAttribute("data-unsaved-answer"), "save");
  dialog.dispatchEvent(new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  dialog.querySelector('[data-unsaved-answer="save"]').click();
  assert.equal(await answer, "cancel");
  assert.equal(window.document.querySelector(".tarvo-unsaved-dialog"), null);
});

test("the title state labels a dirty, saving document and tells the host", async () => {
  const { window, settings } = await settingsWindow();
  const host = [];
  const state = settings.createDocumentState({ appName: "Tarvo Slidora", getTitle: () => "Deck",
    desktop: { setDocumentTitle: (title) => host.push(title), setDirtyState: (dirty) => host.push(dirty) } });
  assert.equal(state.setDirty(true), "\u2022 Deck \u2014 Tarvo Slidora");
  assert.equal(state.setSaving(true), "\u2022 Deck \u2014 Tarvo Slidora \u2014 Saving\u2026");
  assert.equal(window.document.title, "\u2022 Deck \u2014 Tarvo Slidora \u2014 Saving\u2026");
  assert.deepEqual(host.slice(0, 2), ["Deck", true]);
  assert.equal(state.reset(), "Deck \u2014 Tarvo Slidora");
});

test("the feedback button sits before the preview split, comes back to a new strip and follows the language", async () => {
  const html = '<html lang="en"><body><div class="slides-ribbon-tabs"><button class="ribbon-preview-split">P</button></div></body></html>';
  const opened = [];
  const window = loadScripts([`${OFFICE}tarvo-feedback.js`], { html, beforeScripts(w) {
    w.TarvoPlatform = { mode: "desktop", openExternal: async (url) => opened.push(url) };
  } });
  const strip = () => window.document.querySelector(".slides-ribbon-tabs");
  const button = () => window.document.querySelector("[data-tarvo-feedback-button]");
  await waitFor(() => button());
  assert.equal(button().nextElementSibling, strip().querySelector(".ribbon-preview-split"));
  assert.equal(button().textContent, "Report a bug");
  button().click();
  await waitFor(() => opened.length);
  assert.deepEqual(opened, ["https://tarvo.hr/feedback"]);

  const replacement = strip().cloneNode(false);
  strip().replaceWith(replacement);
  for (let index = 0; index < 20; index += 1) window.document.body.append(window.document.createElement("span"));
  await waitFor(() => button() && button().parentElement === strip(), 100);
  assert.equal(window.document.querySelectorAll("[data-tarvo-feedback-button]").length, 1);

  window.document.documentElement.lang = "hr";
  button().textContent = "reportFeedback";
  window.dispatchEvent(new window.CustomEvent("tarvo:locale-changed"));
  await waitFor(() => button().textContent === "Prijavi grešku");
  assert.deepEqual(plain(await window.TarvoFeedback.flushPending()), { ok: true, sent: 0 });
});

async function waitFor(check, timeout = 2000) {
  const deadline = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > deadline) throw new Error("the awaited state did not come");
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
