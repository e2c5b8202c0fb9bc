// The editor's messages, fonts and pickers, run from the app.js fragments in a jsdom page: the text lookup
// with its fallbacks, the language choice, the font catalogue and the fonts a document uses, the font
// menus, the select and font pickers over the UI kit, the symbol insertion and the text prompt.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadFragments, assembledFragments } = require("../support/page-loader");

// Values from the page are of another realm: compared by their JSON.
const same = (actual, expected, message) => assert.equal(JSON.stringify(actual), JSON.stringify(expected), message);

const APP = "editor/assets/js/app";
const FRAGMENTS = assembledFragments(APP, (name) => name !== "78-startup.js");
const NAMES = ["t", "tf", "loadLocale", "loadFontCatalog", "normalizeFontFamilyName", "cssFontFamilyValue",
  "usedProjectFontFamilyNames", "collectObjectFonts", "projectFontMenuNames", "fontOptionsHtml", "openFontPicker",
  "openStableSelectPicker", "bindSelectPickerControls", "openTextInputDialog", "insertCommonSymbol",
  "bindSymbolTargetTracking", "installStartupSeams", "loadProjectData", "createBlankProject", "commitHistory", "ruleOpenDocument"];
const CATALOGUE_ROWS = [
  { family: "Roboto", category: "sans-serif" }, { family: "Arial", category: "sans-serif" },
  { family: "Open Sans", category: "sans-serif" }, { family: "Éclair", category: "display" },
  { family: "", category: "serif" }, { family: "Inter", category: "sans-serif" }, { family: "Lora", category: "serif" },
];

// The fragments in one scope, with a fake translation loader, suite settings and UI kit where asked.
function editor({ language = "system", catalogue = {}, loadFails = false, fontRows = CATALOGUE_ROWS, kit = {}, settings } = {}) {
  const log = { loads: [], warnings: [], kit: [] };
  const scope = loadFragments(APP, FRAGMENTS, NAMES, {
    scripts: ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
      "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"],
    beforeScripts(window) {
      window.console.warn = (...args) => log.warnings.push(args.map(String).join(" "));
      window.TarvoSuite = { settings: { get: async (key, fallback) => (key === "ui.language" ? language : fallback) } };
      window.TarvoI18n = {
        locale: "en",
        catalog: { ready: "Loader ready." },
        async load(requested) {
          log.loads.push(requested);
          if (loadFails) throw new Error("offline");
          this.locale = requested;
          return { catalog: catalogue };
        },
        localizeDocument() {},
      };
      if (fontRows) window.TarvoFontCatalog = fontRows;
      window.fetch = async () => { throw new Error("no network"); };
      window.TarvoUI = kit;
      if (settings) window.TarvoSettings = settings;
    },
  });
  scope.installStartupSeams();
  return { ...scope, log };
}

test("t and tf: catalogue text, built-in English, then the readable key", async (t) => {
  const { window, loadLocale, t: text, tf } = editor({ catalogue: { greeting: "Bok", emptyOne: "" } });
  t.after(() => window.close());
  assert.equal(text("ready"), "Ready.");
  await loadLocale();
  const cases = [
    ["greeting", "Bok"], ["emptyOne", ""], ["ready", "Ready."], ["editingMasterTop", "Editing: Keep on top"],
    ["imageDehaze", "Image Dehaze"], ["colorDodge", "Color Dodge"], ["arrow-left", "Arrow left"],
    ["snake__case_key", "Snake case key"], ["layer2Name", "Layer2 Name"],
  ];
  for (const [key, expected] of cases) assert.equal(text(key), expected, key);
  assert.equal(tf("slideDefault", { n: 3 }), "Slide 3");
  assert.equal(tf("objectDefault", { type: "Shape" }), "Shape {n}", "a placeholder without a value stays");
  assert.equal(tf("selectedObjects", { n: 2, extra: "x" }), "Selected objects: 2");
});

test("the interface language: the stored choice, else the browser's; a failed load keeps the loader's catalogue", async (t) => {
  const stored = editor({ language: "hr" });
  t.after(() => stored.window.close());
  await stored.loadLocale();
  assert.deepEqual(stored.log.loads, ["hr"]);
  assert.equal(stored.window.document.documentElement.lang, "hr");

  const system = editor({ language: "de" });
  t.after(() => system.window.close());
  await system.loadLocale();
  assert.deepEqual(system.log.loads, [system.window.navigator.language]);

  const failing = editor({ loadFails: true });
  t.after(() => failing.window.close());
  await failing.loadLocale();
  assert.equal(failing.t("ready"), "Loader ready.");
  assert.ok(failing.log.warnings.some((line) => line.includes("[Tarvo Slidora] locale load failed; using built-in English fallbacks.")));
  assert.equal(failing.window.document.documentElement.lang, "en");
});

test("the font catalogue: sorted without empty families, names normalised to its spelling, Inter when missing", async (t) => {
  const loaded = editor();
  t.after(() => loaded.window.close());
  await loaded.loadFontCatalog();
  same(loaded.projectFontMenuNames(), ["Arial", "Éclair", "Inter", "Lora", "Open Sans", "Roboto"]);
  const names = [
    ["Arial Bold Italic", "Arial"], ['"Open Sans", sans-serif', "Open Sans"], ["  roboto  ", "Roboto"],
    ["OpenSans", "Open Sans"], ["Lora SemiBold", "Lora"], ["Unknown Face Bold", "Unknown Face Bold"], ["", "Inter"],
  ];
  for (const [raw, expected] of names) assert.equal(loaded.normalizeFontFamilyName(raw), expected, raw);
  assert.equal(loaded.cssFontFamilyValue("Lora"), '"Lora", "Inter"');
  assert.equal(loaded.cssFontFamilyValue("inter"), '"Inter"');

  const missing = editor({ fontRows: null });
  t.after(() => missing.window.close());
  await missing.loadFontCatalog();
  same(missing.projectFontMenuNames(), ["Inter"]);
  assert.ok(missing.log.warnings.some((line) => line.includes("[Tarvo Slidora] font catalog load failed; using Inter.")));
});

test("fonts in use: catalogue families in order of first use; menus keep used fonts the settings switch off", async (t) => {
  let usedPassed = null;
  const scope = editor({
    settings: {
      createDocumentState: () => ({ sync() {} }),
      fontPrefs: () => ({ disabled: ["Lora", "Roboto"] }),
      filterFontCatalog(catalogue, prefs, used) {
        usedPassed = [...used];
        return catalogue.filter((row) => !prefs.disabled.includes(row.family) || used.includes(row.family));
      },
    },
  });
  t.after(() => scope.window.close());
  await scope.loadFontCatalog();
  const documentData = scope.createBlankProject();
  documentData.settings.typographyDefaults.fontFamily = "Open Sans";
  documentData.slides[0].objects.push(
    { id: "a", type: "text", x: 0, y: 0, width: 10, height: 10, style: { fontFamily: "Lora Bold" },
      content: { html: '<p><span style="font-family: Arial, sans-serif">x</span><font face="Nowhere">y</font></p>' } },
  );
  documentData.slides.push({ id: "later", name: "Later", objects: [
    { id: "b", type: "text", x: 0, y: 0, width: 10, height: 10, style: { fontFamily: "Arial" }, content: { html: "<p>z</p>" } }] });
  scope.loadProjectData(documentData);
  same(scope.usedProjectFontFamilyNames(), ["Open Sans", "Lora", "Arial", "Inter"], "Inter comes from the built-in paragraph styles");
  // An edit on a slide other than the current one is seen once it is committed.
  scope.ruleOpenDocument().slides[1].objects[0].content.html = '<p><span style="font-family: Roboto">z</span></p>';
  scope.commitHistory();
  same(scope.usedProjectFontFamilyNames(), ["Open Sans", "Lora", "Arial", "Roboto", "Inter"]);
  scope.ruleOpenDocument().slides[1].objects[0].content.html = "<p>z</p>";
  scope.commitHistory();
  const fonts = scope.collectObjectFonts(documentData.slides[0].objects[0], new scope.window.Set());
  same([...fonts].sort(), ["Arial", "Lora", "Nowhere"]);
  const menu = scope.projectFontMenuNames();
  assert.ok(menu.includes("Lora"), "a used font stays offered");
  assert.ok(!menu.includes("Roboto"), "an unused disabled font is gone");
  assert.deepEqual(usedPassed, ["Open Sans", "Lora", "Arial", "Inter"]);
  assert.equal(scope.projectFontMenuNames("Roboto")[0], "Roboto", "the selected family comes first when hidden");
  const select = scope.window.document.createElement("select");
  select.innerHTML = scope.fontOptionsHtml("Lora");
  const options = [...select.options];
  same(options.map((option) => option.value), ["Arial", "Inter", "Lora", "Open Sans", "─".repeat(12), "Éclair"]);
  assert.equal(options[4].disabled, true);
  assert.equal(select.value, "Lora");
});

test("select controls open the kit's pickers; the same select twice closes; a font choice lands in the select", async (t) => {
  const opened = [];
  const handle = (kind, select, options) => {
    const node = select.ownerDocument.createElement("div");
    select.ownerDocument.body.append(node);
    const record = { kind, select, options, closed: 0, node };
    opened.push(record);
    return { node, close() { record.closed += 1; node.remove(); } };
  };
  const scope = editor({
    kit: {
      openSelectPicker: (select, options) => handle("select", select, options),
      openFontPicker: (select, options) => handle("font", select, options),
      buildFontMenuSections: (rows, used, selected) => ({ selected, used, all: rows, groups: [] }),
    },
  });
  t.after(() => scope.window.close());
  await scope.loadFontCatalog();
  scope.bindSelectPickerControls();
  const { document, MouseEvent, KeyboardEvent } = scope.window;
  document.body.insertAdjacentHTML("beforeend", `
    <select id="plain"><option value="a">A</option><option value="b">B</option></select>
    <select id="font" class="font-family-select"><option value="Inter">Inter</option></select>
    <select id="multi" multiple><option>x</option></select>`);
  const plain = document.getElementById("plain");
  const font = document.getElementById("font");

  const press = new MouseEvent("mousedown", { bubbles: true, cancelable: true, button: 0 });
  plain.dispatchEvent(press);
  assert.equal(press.defaultPrevented, true, "the browser's list never opens");
  plain.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  assert.equal(opened.at(-1).kind, "select");
  assert.equal(opened.at(-1).options.className, "select-picker-popover slidora-select-picker");
  assert.equal(opened.at(-1).options.minWidth, 190);
  plain.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  assert.equal(opened.length, 1, "the second click closed instead of opening");
  assert.equal(opened[0].closed, 1);

  font.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", bubbles: true, cancelable: true }));
  assert.equal(opened.at(-1).kind, "font");
  assert.equal(opened.at(-1).options.minWidth, 230);
  assert.equal(opened.at(-1).options.maxHeight, 440);
  let changes = 0;
  font.addEventListener("change", () => { changes += 1; });
  opened.at(-1).options.onSelect("Lora");
  assert.equal(font.value, "Lora");
  assert.match(font.style.fontFamily, /Lora/);
  assert.equal(changes, 1);
  assert.equal(scope.openFontPicker(font) !== null, true, "after a choice the next open opens again");

  // The kit dismissed the popover itself: the next click opens again; a press outside closes.
  plain.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  const dismissed = opened.at(-1);
  dismissed.node.dispatchEvent(new scope.window.CustomEvent("tarvo-ui-floating-dismiss", { bubbles: true }));
  plain.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  assert.notEqual(opened.at(-1), dismissed);
  assert.equal(dismissed.closed, 0);
  document.body.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true, button: 0 }));
  assert.equal(opened.at(-1).closed, 1);

  const countBefore = opened.length;
  const multiPress = new MouseEvent("mousedown", { bubbles: true, cancelable: true, button: 0 });
  document.getElementById("multi").dispatchEvent(multiPress);
  assert.equal(multiPress.defaultPrevented, false);
  font.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", ctrlKey: true, bubbles: true, cancelable: true }));
  assert.equal(opened.length, countBefore);
});

test("pickers do nothing while the kit lacks them", async (t) => {
  const scope = editor({ kit: { openSelectPicker() { throw new Error("TarvoUI.openSelectPicker is not available yet."); } } });
  t.after(() => scope.window.close());
  const select = scope.window.document.createElement("select");
  scope.window.document.body.append(select);
  assert.equal(scope.openStableSelectPicker(select), null);
  assert.equal(scope.openFontPicker(select), null);
  assert.deepEqual(scope.log.warnings, []);
});

test("symbols go into the last focused inspector field, else a text selection is asked for", async (t) => {
  const scope = editor({ catalogue: JSON.parse(fs.readFileSync(path.resolve(__dirname, "../../../assets/i18n/en.json"), "utf8")) });
  t.after(() => scope.window.close());
  await scope.loadLocale();
  scope.bindSymbolTargetTracking();
  const { document } = scope.window;
  assert.equal(scope.insertCommonSymbol("©"), false);
  const toast = document.querySelector("#toastRegion .toast.error");
  assert.equal(toast.textContent, "Select a text field or edit text first.");

  const inspector = document.querySelector(".inspector-panel");
  inspector.insertAdjacentHTML("beforeend", '<input id="symbolField" type="text" value="ab-cd"><input id="numberField" type="number">');
  const field = document.getElementById("symbolField");
  field.focus();
  field.setSelectionRange(2, 3);
  document.getElementById("numberField").focus();
  const events = [];
  field.addEventListener("input", () => events.push("input"));
  field.addEventListener("change", () => events.push("change"));
  assert.equal(scope.insertCommonSymbol("→"), true);
  assert.equal(field.value, "ab→cd");
  assert.equal(field.selectionStart, 3);
  assert.deepEqual(events, ["input", "change"]);
});

test("the text prompt answers the trimmed text, null on cancel, and null to a prompt it replaces", async (t) => {
  const scope = editor();
  t.after(() => scope.window.close());
  const { document, KeyboardEvent, MouseEvent } = scope.window;
  const dialog = document.getElementById("textInputDialog");
  const input = document.getElementById("textInputDialogInput");

  const first = scope.openTextInputDialog({ title: "Rename", label: "Slide name", value: "Old", confirmLabel: "Rename" });
  assert.equal(dialog.classList.contains("hidden"), false);
  assert.equal(document.getElementById("textInputDialogTitle").textContent, "Rename");
  assert.equal(document.getElementById("textInputDialogLabel").textContent, "Slide name");
  assert.equal(document.getElementById("confirmTextInputDialogButton").textContent, "Rename");
  assert.equal(input.value, "Old");
  const second = scope.openTextInputDialog({});
  assert.equal(await first, null);
  assert.equal(document.getElementById("textInputDialogTitle").textContent, "Name");
  assert.equal(document.getElementById("confirmTextInputDialogButton").textContent, "Save");

  input.value = "   ";
  document.getElementById("confirmTextInputDialogButton").click();
  assert.equal(dialog.classList.contains("hidden"), false, "an empty text is not an answer");
  input.value = "  New name ";
  input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  assert.equal(await second, "New name");
  assert.equal(dialog.classList.contains("hidden"), true);

  const escaped = scope.openTextInputDialog({ value: "x" });
  input.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  assert.equal(await escaped, null);
  const backdrop = scope.openTextInputDialog({ value: "x" });
  dialog.dispatchEvent(new MouseEvent("click", { bubbles: true }));
  assert.equal(await backdrop, null);
});
