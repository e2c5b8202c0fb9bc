// The translation catalogues as shipped: every English key translated into Croatian and Slovenian with the
// same placeholders, the shared catalogue complete in all three languages, and the keys other parts of
// the program rely on present with their English texts.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadScripts, webRoot } = require("../support/page-loader");

const readCatalogue = (name) => JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n", name), "utf8"));
const files = { en: readCatalogue("en.json"), hr: readCatalogue("hr.json"), sl: readCatalogue("sl.json") };
const placeholders = (text) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((match) => match[1]).sort().join(",");

// Texts that are rightly the same in English: placeholders only, and international terms.
const SAME_AS_ENGLISH = new Set(["objectDefault", "webPage", "formula"]);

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
      if (!SAME_AS_ENGLISH.has(key)) assert.notEqual(text, english[key], `${label} ${locale} ${key} is still English`);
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

test("the keys other parts of the program use exist with their English texts", () => {
  const expected = {
    ready: "Ready.", slideDefault: "Slide {n}", page: "Slide", slide: "Slide", master: "Master",
    keepAboveSlideContent: "Keep on top", group: "Group", palettePrimary: "Primary", paletteText: "Text",
    paletteSurface: "Surface", paletteMuted: "Muted", paletteAccent: "Accent", paletteColorDefault: "Color {n}",
    clearPageSearchToReorder: "Clear the slide search to reorder slides.", slideReorderHelp: "Drag slides to change their order.",
    noPagesMatch: "No slides match the search.",
    columnFramesUnavailable: "The slide columns are too narrow or too short to create text frames.",
    columnTextFrame: "Column text frame {n}", columnFramesCreated: "Created {n} linked text frames.", columnGuide: "Column {n}",
    motionPath: "Motion path", motionPathSource: "Motion path start", bezierPath: "Bezier", waypoint: "Waypoint {n}",
    motionPathCanvasActive: "Motion path editing is active.", comment: "Comment", flowProcess: "Process", audio: "Audio",
    rotate: "Rotate", gradientCenter: "Gradient center", gradientRadius: "Radius (%)", gradientRadiusX: "Radius X (%)",
    gradientRadiusY: "Radius Y (%)", gradientAngle: "Gradient angle", editText: "Edit text", editPathNodes: "Edit nodes",
    editQrCode: "Edit QR Code", editBarcode: "Edit Barcode", cropImage: "Crop Image", imageAdjustments: "Image Adjustments",
    editFormula: "Edit formula", editChart: "Edit chart", editComment: "Edit Comment", webPage: "URL", duplicate: "Duplicate",
    stylePresets: "Style presets", lockObject: "Lock object", unlockObject: "Unlock object", more: "More...",
    quickObjectTools: "Quick object tools", dragGuide: "Guide: {position}", deleteGuide: "Delete guide",
    guideOrientation: "Guide orientation", verticalGuide: "Vertical", horizontalGuide: "Horizontal",
    noGuides: "No project guides.", aligned: "Aligned",
    formulaInvalid: "Invalid LaTeX formula", formulaRendererUnavailable: "Formula renderer unavailable", formula: "Formula",
    chart: "Chart", text: "Text", masterTop: "Keep on top", addFrameForOverset: "Add frame for overset text",
    addLinkedTextFrame: "Add linked text frame", breakTextFlow: "Break text flow before this frame",
    selectTextFrame: "Select a text frame…", textFlow: "Text flow", columns: "Columns", columnGap: "Column gap",
    linkedTextFramePosition: "Linked frame {current} of {total}", oversetText: "Overset text",
    linkNextTextFrame: "Next text frame", linkTextFrame: "Link text frame", unlinkNextFrame: "Unlink next frame",
    unlinkPreviousFrame: "Unlink previous frame", none: "None", textOnPath: "Text on path", pathObject: "Path object",
    startOffset: "Start offset (%)", baselineOffset: "Baseline offset", pathAlignment: "Path alignment", start: "Start",
    center: "Center", end: "End",
    textOnPathHelp: "Attach text to a Shape, Path or Line. Edit the target geometry to change the text path.",
    mixed: "Mixed", characterStyle: "Character Style", paragraphStyle: "Paragraph Style", textStyles: "Text Styles",
    manageTextStyles: "Text Styles", selectTextForCharacterStyle: "Select text before applying a Character Style.",
    textWrapping: "Text wrapping", wrapAroundObjects: "Wrap around images and shapes", wrapMargin: "Wrap margin",
    wrapAroundObjectsHelp: "Wrap text around overlapping Image, Shape and closed SVG/Path objects. Rotated text boxes use normal text flow.",
    baseTextStyle: "Base text style", lineHeight: "Line Spacing", alignCenterText: "Center", normal: "Normal",
    alignTop: "Top", alignMiddle: "Center", alignBottom: "Bottom", selectedTextStyle: "Selected text",
    selectionStyle: "Selection", caretStyle: "Caret",
    selectionFormattingHelp: "These controls follow the current text selection and edit the same formatting as the inline toolbar.",
    selectTextForLink: "Select some text before adding a link.", invalidLinkUrl: "Enter a valid http, https, mailto or anchor URL.",
    linkInsertFailed: "The selected text could not be converted to a link.", cancel: "Cancel", basedOn: "Based On",
    useParentFormatting: "Use Parent Formatting", characterFormatting: "Character formatting", backgroundColor: "Background",
    paragraphFormatting: "Paragraph formatting", styleName: "Style name", copyOfStyle: "Copy of {name}",
    deleteTextStyleConfirm: "Delete style “{name}”? Existing text will keep its current formatting but will no longer be linked to the style.",
    tableMaxRows: "A table can contain up to 30 rows.", tableKeepOneRow: "A table must contain at least one row.",
    tableMaxColumns: "A table can contain up to 12 columns.", tableKeepOneColumn: "A table must contain at least one column.",
    tableCanvasEditHelp: "Click a cell to select it, or drag across cells to select a range. Double-click or press Enter to edit. Right-click the selection to insert, delete, distribute, or clear rows and columns.",
    tableMove: "Move table", tableBorders: "Borders", tableBordersAll: "All borders", tableBordersOuter: "Outer borders",
    tableBordersInner: "Inner borders", tableBorderTop: "Top border", tableBorderRight: "Right border",
    tableBorderBottom: "Bottom border", tableBorderLeft: "Left border", tableBordersNone: "No borders",
    tableResizeColumn: "Drag to resize column", tableResizeRow: "Drag to resize row", lineSpacing: "Line Spacing",
    apply: "Apply", replaceFonts: "Replace Fonts", replace: "Replace", with: "With",
    noCommandResults: "No matching commands, slides, objects or resources.", replaceAll: "Replace All", goTo: "Go To",
    noParagraphStyles: "No paragraph styles", noCharacterStyles: "No character styles yet.",
    paragraphStylePreview: "Paragraph style preview. Changes to this style update every paragraph that uses it.",
    characterStylePreview: "Character style preview", paragraphStyleDefaultName: "Paragraph Style {n}",
    characterStyleDefaultName: "Character Style {n}", objectDefault: "{type} {n}", reportFeedback: "Report a bug",
    uiLanguage: "Language",
  };
  for (const [key, text] of Object.entries(expected)) assert.equal(files.en[key], text, key);
  const telling = { slideDefault: ["Slajd {n}", "Diapozitiv {n}"], objectDefault: ["{type} {n}", "{type} {n}"],
    reportFeedback: ["Prijavi grešku", "Prijavi napako"], uiLanguage: ["Jezik sučelja", "Jezik vmesnika"] };
  for (const [key, [hr, sl]] of Object.entries(telling)) assert.deepEqual([files.hr[key], files.sl[key]], [hr, sl], key);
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
