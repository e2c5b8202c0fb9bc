// The colour tables and colour arithmetic (TarvoColors), and the font catalogue with its helpers
// (TarvoFontCatalog, catalog.json, TarvoFonts).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, webRoot } = require("../support/page-loader");

const blank = { html: "<!doctype html><body></body>" };
const colors = () => loadScripts(["editor/assets/js/tarvo-office/tarvo-colors.js"], blank).TarvoColors;
const json = (value) => JSON.parse(JSON.stringify(value));

test("the standard colours and the default theme", () => {
  const C = colors();
  assert.equal(C.VERSION, "1.8.0");
  assert.deepEqual(json(C.STANDARD), ["#000000", "#ffffff", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#808080", "#595959",
    "#404040", "#262626", "#0d0d0d", "#ff0000", "#c00000", "#7030a0", "#ff6600", "#ffff00", "#92d050", "#00b050",
    "#00b0f0", "#0070c0", "#002060"]);
  assert.deepEqual(json(C.DEFAULT_THEME), ["#ffffff", "#000000", "#7f7f7f", "#d9e2f3", "#f59e0b", "#4472c4", "#70ad47",
    "#ffc000", "#ed7d31", "#5b9bd5"]);
  for (const frozen of [C, C.STANDARD, C.DEFAULT_THEME]) assert.ok(Object.isFrozen(frozen));
});

test("the theme grid: fixed grey columns, tints and shades of the others, accent in fifth place", () => {
  const C = colors();
  const grid = json(C.themeColumns());
  assert.equal(grid.length, 10);
  assert.ok(grid.every((column) => column.length === 6));
  assert.deepEqual(grid[0], ["#ffffff", "#f2f2f2", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#7f7f7f"]);
  assert.deepEqual(grid[1], ["#000000", "#262626", "#404040", "#595959", "#7f7f7f", "#a6a6a6"]);
  assert.deepEqual(grid[4], ["#fdeed3", "#fbdaa2", "#f9c368", "#f59e0b", "#bf7b09", "#8e5c06"]);
  assert.deepEqual(grid[5], ["#dde6f4", "#b8c9e9", "#8ba8da", "#4472c4", "#355999", "#274272"]);

  const blue = json(C.themeColumns("#0070c0"));
  assert.equal(blue[4][3], "#0070c0");
  assert.deepEqual(blue.filter((_, index) => index !== 4), grid.filter((_, index) => index !== 4), "only the fifth column changes");
  assert.deepEqual(json(C.themeColumns("not a colour")), grid, "an invalid accent falls back to the default");
  const listed = json(C.themeColumns(["#112233", "nope"]));
  assert.equal(listed[0][0], "#112233");
  assert.deepEqual(listed[1], grid[1], "missing or invalid bases come from the default theme");
});

test("hex parsing and channel conversion", () => {
  const C = colors();
  const hexCases = [
    [["  #ABC  "], "#aabbcc"], [["f80"], "#ff8800"], [["#A1B2C3"], "#a1b2c3"], [["#abcd"], null],
    [["#abcd", "#123456"], "#123456"], [["xyz"], null], [[null, "#000000"], "#000000"], [[123], null],
  ];
  for (const [args, expected] of hexCases) assert.equal(C.normalizeHex(...args), expected, JSON.stringify(args));
  assert.equal(JSON.stringify(C.hexToRgb("#ff8000")), JSON.stringify({ r: 255, g: 128, b: 0 }));
  assert.equal(C.hexToRgb("nope"), null);
  assert.equal(C.rgbToHex(300, -5, "x"), "#ff0000", "channels are held in range; non-numbers count as 0");
  assert.equal(C.rgbToHex(127.5, 15.49, 0.5), "#800f01", "rounded half up");
});

test("colour mixing", () => {
  const C = colors();
  const cases = [
    [["#000000", "#ffffff", 0.5], "#808080"], [["#000000", "#ffffff", 2], "#ffffff"], [["#000000", "#ffffff", -1], "#000000"],
    [["#000000", "#ffffff"], "#808080"], [["#ABC", "nope"], "#aabbcc"], [["nope", "#fff"], "#ffffff"], [["nope", "worse"], "#000000"],
  ];
  for (const [args, expected] of cases) assert.equal(C.mix(...args), expected, JSON.stringify(args));
});

test("HSV conversions in both scales", () => {
  const C = colors();
  const red = C.hexToHsv01("#ff0000");
  assert.deepEqual([red.h, red.s, red.v], [0, 1, 1]);
  const accent = C.rgbToHsv(245, 158, 11);
  assert.deepEqual(json(C.hexToHsv01("no colour")), json({ h: accent.h, s: accent.s / 100, v: accent.v / 100 }));
  assert.deepEqual(json(C.hexToHsv01("nope", "#00ff00")), json({ h: 120, s: 1, v: 1 }));
  const magenta = C.rgbToHsv(255, 0, 128);
  assert.ok(magenta.h > 329 && magenta.h < 331, "negative hues wrap into 0..360");
  assert.deepEqual(json(C.rgbToHsv(0, 0, 0)), json({ h: 0, s: 0, v: 0 }));
  const rgb = C.hsvToRgb(-60, 100, 100);
  assert.deepEqual([rgb.r, rgb.g, rgb.b], [255, 0, 255], "hue -60 is 300");
  assert.deepEqual(json(C.hsvToRgb(0, 150, -3)), json({ r: 0, g: 0, b: 0 }));
  for (const hex of ["#f59e0b", "#4472c4", "#7030a0", "#00b050", "#808080", "#ffffff"]) {
    const hsv = C.hexToHsv01(hex);
    assert.equal(C.hsv01ToHex(hsv.h, hsv.s, hsv.v), hex, `${hex} survives a round trip`);
  }
  assert.equal(C.hsv01ToHex(480, 5, 1), "#00ff00", "hue taken modulo 360, saturation held at 1");
});

const fontScripts = ["editor/assets/fonts/catalog.js", "editor/assets/js/tarvo-office/tarvo-fonts.js"];

test("catalog.js and catalog.json hold the same 102 rows", () => {
  const window = loadScripts(fontScripts, blank);
  const fromJson = JSON.parse(fs.readFileSync(path.join(webRoot, "editor/assets/fonts/catalog.json"), "utf8"));
  assert.equal(JSON.stringify(window.TarvoFontCatalog), JSON.stringify(fromJson));
  assert.equal(JSON.stringify(window.TarvoFonts.BUNDLED), JSON.stringify(fromJson));
  assert.equal(fromJson.length, 102);
  const counts = {};
  for (const row of fromJson) counts[row.category] = (counts[row.category] || 0) + 1;
  assert.deepEqual(counts, { "sans-serif": 44, display: 14, serif: 20, monospace: 10, handwriting: 14 });
  assert.deepEqual([1, 19, 53, 100, 102].map((position) => fromJson[position - 1].family),
    ["Inter", "Bebas Neue", "Abril Fatface", "Google Sans Code", "Cookie"]);
  assert.ok(Object.isFrozen(window.TarvoFontCatalog) && window.TarvoFontCatalog.every(Object.isFrozen));
  const sorted = fromJson.map((row) => row.family).sort(new Intl.Collator("en", { sensitivity: "base" }).compare);
  assert.deepEqual(sorted.slice(0, 4), ["Abril Fatface", "Alegreya Sans", "Alfa Slab One", "Anton"]);
});

test("unique keeps the first spelling of each family", () => {
  const fonts = loadScripts(fontScripts, blank).TarvoFonts;
  assert.equal(fonts.VERSION, "1.7.0");
  assert.deepEqual(json(fonts.unique(["Arial", "  arial ", "'Inter'", "", { family: "Lato" }, { family: '"Inter"' }, null, 7])),
    ["Arial", "Inter", "Lato"]);
  assert.deepEqual(json(fonts.unique("Arial")), []);
});

test("buildCatalog merges the catalogue with document, system and missing fonts", () => {
  const fonts = loadScripts(fontScripts, blank).TarvoFonts;
  const rows = fonts.buildCatalog({ systemFonts: ["Arial", "inter"] });
  assert.equal(rows.length, 103);
  assert.equal(JSON.stringify(rows[0]), JSON.stringify({ family: "Inter", bundled: true, system: true, document: false, missing: false }));
  assert.equal(JSON.stringify(rows[102]), JSON.stringify({ family: "Arial", bundled: false, system: true, document: false, missing: false }));
  assert.ok(Object.isFrozen(rows[0]));
  assert.equal(fonts.buildCatalog().length, 102);

  const merged = fonts.buildCatalog({ documentFonts: ["Comic Sans", "Lato"], systemFonts: ["DejaVu Sans"], missingFonts: ["Gone Font", "dejavu sans"] });
  assert.deepEqual(json(merged.slice(102).map((row) => [row.family, row.document, row.system, row.missing])),
    [["Comic Sans", true, false, true], ["DejaVu Sans", false, true, false], ["Gone Font", false, false, true]]);
  const lato = merged.find((row) => row.family === "Lato");
  assert.deepEqual(json([lato.bundled, lato.document, lato.missing]), [true, true, false]);
});

test("enumerateSystemFonts asks the font service, then the local-font query, else gives nothing", async () => {
  const fonts = loadScripts(fontScripts, blank).TarvoFonts;
  assert.deepEqual(json(await fonts.enumerateSystemFonts({ listSystemFonts: async () => ["DejaVu Sans", "dejavu sans", "Noto Sans"] })),
    ["DejaVu Sans", "Noto Sans"]);
  assert.deepEqual(json(await fonts.enumerateSystemFonts({ listSystemFonts: async () => { throw new Error("no fontconfig"); } })), []);
  assert.deepEqual(json(await fonts.enumerateSystemFonts()), []);

  const withQuery = loadScripts(fontScripts, {
    ...blank,
    beforeScripts(window) {
      window.queryLocalFonts = async () => [{ family: "Cantarell", style: "Regular" }, { family: "Cantarell", style: "Bold" }, { family: "Arial" }];
    },
  }).TarvoFonts;
  assert.deepEqual(json(await withQuery.enumerateSystemFonts({})), ["Cantarell", "Arial"]);
});

test("TarvoFonts without the catalogue script offers only what it is given", () => {
  const fonts = loadScripts(["editor/assets/js/tarvo-office/tarvo-fonts.js"], blank).TarvoFonts;
  assert.equal(fonts.BUNDLED.length, 0);
  assert.deepEqual(json(fonts.buildCatalog({ systemFonts: ["Arial"] }).map((row) => row.family)), ["Arial"]);
});
