"use strict";
// The document normaliser: a full document keeps its values, a hostile one is repaired to the
// documented values, random JSON never breaks it, and normalising twice equals normalising once.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadModel, fullDocument, json, copy } = require("../support/document-model");

const model = loadModel();
model.installRuleContext({ fontCatalog: () => [{ family: "Inter" }, { family: "Arial" }, { family: "Georgia" }] });
const normalize = (raw) => JSON.parse(json(model.normalizeProject(raw)));
const INVALID = "The file is not a valid Tarvo Slidora project.";
const HEX = /^#[0-9a-f]{6}$/;
const TYPES = ["text", "formula", "chart", "image", "shape", "path", "line", "flowchart", "connector", "table", "video", "audio", "web", "comment"];

function assertTwiceEqualsOnce(result, where) {
  assert.equal(json(model.normalizeProject(result)), json(result), where);
}

test("only presentations with a slide list are accepted", () => {
  for (const raw of [null, "x", [], { projectType: "presentation" }, { projectType: "Presentation", slides: [] }, { slides: [] },
    { projectType: "presentation", slides: {} }]) {
    assert.throws(() => model.normalizeProject(raw), (error) => error.message === INVALID, json(raw));
  }
});

test("an empty presentation gets one slide, the standard layouts, the built-in styles and the default palette", () => {
  const result = normalize({ projectType: "presentation", slides: [] });
  assert.deepEqual([result.schema, result.formatVersion, result.app], ["tarvo.slidora.presentation", 1, "Tarvo Slidora"]);
  assert.equal(result.slides.length, 1);
  assert.equal(result.slides[0].name, "Slide 1");
  assert.equal(result.slides[0].masterPageId, result.master.id);
  assert.equal(result.settings.startSlideId, result.slides[0].id);
  assert.deepEqual(result.presentationLayouts.map((layout) => layout.name),
    ["title-slide", "title-content", "section-header", "two-content", "comparison", "title-only", "blank", "picture-caption"]);
  assert.deepEqual(result.presentationLayouts[4].placeholders.map((entry) => entry.object), ["title", "text", "text", "object", "object"]);
  assert.deepEqual(result.paragraphStyles.map((style) => style.id), ["normal", "title", "heading1", "heading2", "heading3"]);
  assert.deepEqual(result.settings.palette.map((entry) => entry.id), ["palette-primary", "palette-text", "palette-surface", "palette-muted", "palette-accent"]);
  assert.deepEqual([result.pageSizeMm.width.toFixed(4), result.pageSizeMm.height, result.pageReferencePx], ["338.6667", 190.5, { width: 1280, height: 720 }]);
  assert.equal(result.master.name, "A-Master");
  assert.equal(result.metadata.title, "New presentation");
  assert.match(result.metadata.id, /^presentation-[0-9a-f-]{36}$/);
  assertTwiceEqualsOnce(result, "empty");
});

test("the grid size and the placeholders of a layout keep their limits", () => {
  for (const [gridSize, expected] of [[1, 2], [200, 200], [500, 200], [13.6, 14]]) {
    assert.equal(normalize({ projectType: "presentation", slides: [], editor: { gridSize } }).editor.gridSize, expected, `grid ${gridSize}`);
  }
  const placeholders = Array.from({ length: 40 }, (_, index) => ({ object: "text", placeholderIndex: index }));
  const [layout] = normalize({ projectType: "presentation", slides: [], presentationLayouts: [{ name: "crowded", placeholders }] }).presentationLayouts
    .filter((entry) => entry.name === "crowded");
  assert.deepEqual(layout.placeholders.map((entry) => entry.placeholderIndex), Array.from({ length: 32 }, (_, index) => index));
});

test("a new blank project already satisfies the normaliser", () => {
  const blank = JSON.parse(json(model.createBlankProject()));
  assert.equal(json(normalize(blank)), json(blank));
  assert.deepEqual([blank.slides[0].layoutName, blank.slides[0].transition.type, blank.settings.startSlideId], ["title-slide", "fade", blank.slides[0].id]);
  assert.equal(blank.settings.accessibility.language, "en");
  model.window.document.documentElement.lang = "hr";
  assert.equal(model.createBlankProject().settings.accessibility.language, "hr");
  model.window.document.documentElement.lang = "en";
  const slide = JSON.parse(json(model.createSlide(4)));
  assert.deepEqual([slide.name, slide.masterPageId, slide.layoutName], ["Slide 4", "", "title-content"]);
});

test("a full document keeps every value it sets", () => {
  const raw = fullDocument();
  const before = json(raw);
  const result = normalize(raw);
  assert.equal(json(raw), before, "the argument is left alone");
  const expected = copy(raw);
  delete expected.paragraphStyles;
  expected.slides[0].objects = expected.slides[0].objects.map((object) => ({ id: object.id, type: object.type }));
  expected.slides[0].objects[8].rotation = 0;
  assertSubset(result, expected, "document");
  assert.equal(result.slides[0].objects.length, 14);
  assert.equal(result.slides[0].animationSequence.length, 1);
  assertTwiceEqualsOnce(result, "full");
});

test("a hostile document is repaired to the documented values", () => {
  const raw = {
    projectType: "presentation", formatVersion: 7, schema: "other", app: "x", variables: [1], components: {}, extra: { kept: true },
    metadata: { title: 5, author: { a: 1 }, iconSrc: "data:image/svg+xml;base64,PHN2Zz4=", iconFileName: "i.svg", createdAt: "2026-01-01T00:00:00.000Z" },
    settings: {
      width: 50.123456, height: 1920.000049, measurementUnit: "cm", documentIntent: 3, margins: { top: -5, left: 7 },
      layout: { columns: 40.6, gutter: -1 }, projectColor: "", navigation: { keyboard: false, clickAdvance: false, hideCursor: false, cursorIdleSeconds: 99 },
      startup: { restartBehavior: "again", endBehavior: "loop" }, accessibility: { language: "  " }, viewerHideTitlebar: true,
      buttonDefaults: {}, viewerWindowShadow: 1, viewerWindowRadius: 2, startSlideId: "missing",
      palette: Array.from({ length: 30 }, (_, i) => ({ id: i === 1 ? "palette-1" : undefined, color: i === 2 ? "#ABC" : i === 3 ? "red" : "#123456" })),
      typographyDefaults: { fontSize: 1000, fontWeight: 950.4, lineHeight: 0, color: "blue" },
      hiddenFonts: ["arial", "Arial", "Inter", "Unknown Sans", 5],
      mediaControllerDefaults: { video: { width: 1, fill: "nope" } }, objectDefaults: { shape: { borderWidth: 99, lineStyle: "wavy" } },
      protection: "yes",
    },
    editor: { gridSize: 1, guides: { items: [{ axis: "y", position: 2500 }, { axis: "q", position: -5 }, ...Array.from({ length: 120 }, () => ({}))] } },
    paragraphStyles: [{ id: "caption", builtin: true, name: "Caption" }, { name: " heading 1 ", style: { fontSize: 30 } }, "junk"],
    characterStyles: Array.from({ length: 120 }, () => ({ style: { color: "nope" } })),
    stylePresets: [{ sourceType: "line", style: { color: "#111111", fill: "#222222", lineWidth: 4 }, opacity: 9 }, { sourceType: "x", family: "zzz" }],
    imageAdjustmentPresets: [{ name: " ", category: "weird", style: { imageBrightness: 120, unrelated: 1 } }],
    assets: [
      { dataUrl: "data:text/plain;base64,AA" }, "junk",
      { dataUrl: "data:video/webm;codecs=vp8,opus;base64,VVVV", duration: 12.5, trimStart: 3, trimEnd: 3, size: -4 },
    ],
    presentationLayouts: [{ displayName: "No name" }],
    master: { id: "dup", name: "  ", objects: [{ type: "shape", parentId: "x" }, { type: "gadget" }] },
    masterPages: [{ id: "dup" }, { id: "dup", name: "   " }, "junk", { name: "Own", bogus: 1 }],
    slides: [
      {
        id: "s1", masterPageId: "dup", bogus: true,
        objects: [{ id: "keep", type: "shape" }, { id: "gone", type: "gizmo" }, { id: "v", type: "video", content: { src: "data:video/webm;codecs=vp8,opus;base64,VVVV", durationHint: 0 } }],
        animationSequence: [{ objectId: "gone" }, { objectId: "keep", type: "none", phase: "exit", repeat: 99, duration: 0 }, { objectId: "missing" }],
      },
      { masterPageId: "deleted-master", background: { gradientColor1: "#ff0000" }, transition: { duration: -1 } },
      { masterPageId: "none", name: "" },
    ],
  };
  const result = normalize(raw);
  assert.deepEqual([result.schema, result.formatVersion, result.app, "variables" in result, "components" in result, result.extra],
    ["tarvo.slidora.presentation", 1, "Tarvo Slidora", false, false, { kept: true }]);
  assert.deepEqual([result.metadata.title, result.metadata.author, result.metadata.iconSrc, result.metadata.iconFileName, result.metadata.updatedAt],
    [5, "", "", "", "2026-01-01T00:00:00.000Z"]);
  const settings = result.settings;
  assert.deepEqual([settings.width, settings.height, settings.measurementUnit, settings.documentIntent], [72, 1920, "px", "screen"]);
  assert.deepEqual(settings.margins, { top: 0, right: 0, bottom: 0, left: 7, inside: 7, outside: 0 });
  assert.deepEqual(settings.layout, { columns: 12, gutter: 0 });
  assert.deepEqual([settings.projectColor, settings.accessibility.language], ["#f5840b", "en"]);
  assert.deepEqual(settings.navigation, { show: true, showCounter: true, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 });
  assert.deepEqual([settings.startup.restartBehavior, settings.startup.endBehavior, settings.startup.startButtonText], ["beginning", "stay", "Start"]);
  for (const key of ["viewerHideTitlebar", "buttonDefaults", "viewerWindowShadow", "viewerWindowRadius"]) assert.ok(!(key in settings), key);
  assert.equal(settings.palette.length, 24);
  assert.equal(settings.palette[0].id, "palette-1");
  assert.match(settings.palette[1].id, /^palette-[0-9a-f]{8}-/);
  assert.deepEqual([settings.palette[0].name, settings.palette[2].color, settings.palette[3].color], ["Color 1", "#aabbcc", "#f5840b"]);
  assert.deepEqual(settings.typographyDefaults, { fontFamily: "Inter", color: "#000000", fontSize: 240, fontWeight: 900, lineHeight: 0.7 });
  assert.deepEqual(settings.hiddenFonts, ["Arial"]);
  const media = settings.mediaControllerDefaults;
  assert.deepEqual([media.video.width, media.video.fill, media.video.trackColor, media.audio.height], [10, "#f5840b", "#65716d", 44]);
  assert.deepEqual(settings.objectDefaults.shape, { fill: "#e8eef2", borderColor: "#667085", borderWidth: 30, radius: 0, lineStyle: "solid" });
  assert.deepEqual(settings.protection, { enabled: false, passwordHash: "" });
  assert.equal(settings.startSlideId, "s1");
  assert.equal(result.editor.gridSize, 2);
  assert.equal(result.editor.guides.items.length, 100);
  assert.deepEqual(result.editor.guides.items.slice(0, 3), [{ id: "guide-1", axis: "y", position: 1920 }, { id: "guide-2", axis: "x", position: 0 }, { id: "guide-3", axis: "x", position: 72 }]);
  assert.deepEqual(result.paragraphStyles.map((style) => style.id), ["normal", "title", "heading1", "heading2", "heading3"]);
  assert.equal(result.paragraphStyles[2].style.fontSize, 30);
  assert.equal(result.characterStyles.length, 100);
  assert.equal(result.characterStyles[0].style.color, "#000000");
  assert.deepEqual([result.stylePresets[0].family, result.stylePresets[0].style, result.stylePresets[0].opacity, result.stylePresets[0].name],
    ["line", { color: "#111111", lineWidth: 4 }, 1, "Style preset 1"]);
  assert.deepEqual([result.stylePresets[1].sourceType, result.stylePresets[1].family], ["shape", "vector"]);
  assert.deepEqual([result.imageAdjustmentPresets[0].name, result.imageAdjustmentPresets[0].category, result.imageAdjustmentPresets[0].style],
    ["Presets 1", "custom", { imageBrightness: 120 }]);
  assert.equal(result.assets.length, 1);
  assert.deepEqual([result.assets[0].kind, result.assets[0].dataUrl, result.assets[0].trimEnd, result.assets[0].size, result.assets[0].name, result.assets[0].source],
    ["video", "data:video/webm;base64,VVVV", 0, 0, "Media asset 1", "project"]);
  assert.equal(result.assets[0].id, model.documentAssetHash("data:video/webm;base64,VVVV"));
  assert.equal(result.presentationLayouts.length, 8);
  assert.deepEqual([result.master.id, result.master.name, result.master.objects.length, result.master.objects[0].parentId, result.master.objects[0].z], ["dup", "A-Master", 1, "", 1]);
  const pages = result.masterPages;
  assert.equal(pages.length, 3);
  assert.ok(pages[0].id !== "dup" && pages[1].id !== "dup" && pages[0].id !== pages[1].id);
  assert.deepEqual(pages.map((page) => page.name), ["B-Master", "Master 3", "Own"]);
  assert.ok(!("bogus" in pages[2]));
  const [first, second, third] = result.slides;
  assert.ok(!("bogus" in first));
  assert.deepEqual(first.objects.map((object) => object.id), ["keep", "v"]);
  assert.deepEqual(first.objects.map((object) => object.z), [1, 2]);
  assert.equal(first.objects[1].content.durationHint, 12.5);
  assert.equal(first.masterPageId, "dup");
  assert.deepEqual(first.animationSequence.map((step) => [step.objectId, step.type, step.phase, step.repeat, step.duration]), [["keep", "fade", "exit", 20, 0.05]]);
  assert.deepEqual([second.masterPageId, second.name, second.transition, second.background.fillType, second.background.gradientStops[0].color],
    ["dup", "Slide 2", { type: "none", duration: 0 }, "gradient", "#ffffff"]);
  assert.deepEqual([third.masterPageId, third.name], ["none", "Slide 3"]);
  assertTwiceEqualsOnce(result, "hostile");
});

test("slide backgrounds infer their fill and keep unknown fields", () => {
  const background = (raw) => JSON.parse(json(model.normalizeSlideBackground(raw)));
  assert.equal(background({ image: "data:image/png;base64,AA" }).fillType, "image");
  assert.equal(background({}).fillType, "color");
  const gradient = background({ color: "#112233", gradientType: "radial", gradientStops: [{ color: "#000000", offset: 0 }, { color: "#ffffff", offset: 100 }], extra: 1 });
  assert.deepEqual([gradient.fillType, gradient.gradientAngle, gradient.gradientCustomSize, gradient.gradientRadiusY, gradient.fill, gradient.gradientStops[0].color, gradient.extra],
    ["gradient", 0, true, 70, "#112233", "#112233", 1]);
  assert.equal(model.slideBackgroundFillCss({ color: "" }), "#ffffff");
  assert.match(model.slideBackgroundFillCss(gradient), /^radial-gradient\(ellipse at 50% 50%, #112233 0%, #ffffff 100%\)$/);
});

test("text style references are refreshed from the document's styles", () => {
  const raw = fullDocument();
  raw.characterStyles = [{ id: "accent", name: "Accent", style: { color: "#ff0000" } }];
  raw.slides[0].objects[0].content.html = '<p data-tarvo-paragraph-style="title">T</p><p><span data-tarvo-character-style="accent">a</span><span data-tarvo-character-style="gone">b</span></p>';
  const text = normalize(raw).slides[0].objects[0].content;
  assert.match(text.html, /data-tarvo-paragraph-style="title" style="[^"]*font-size:38px/);
  assert.match(text.html, /data-tarvo-character-style="accent" style="[^"]*color:#ff0000/);
  assert.ok(!text.html.includes("gone"));
  assert.equal(text.text, "Tab");
});

// ---- random documents

function checkLimits(doc) {
  const problems = [];
  const expect = (condition, message) => { if (!condition) problems.push(message); };
  const s = doc.settings;
  expect(s.width >= 72 && s.width <= 7680 && s.height >= 72 && s.height <= 7680, "page size");
  expect(s.palette.length >= 1 && s.palette.length <= 24 && s.palette.every((entry) => HEX.test(entry.color)), "palette");
  expect(new Set(s.palette.map((entry) => entry.id)).size === s.palette.length, "palette ids");
  expect(doc.editor.guides.items.length <= 100, "guides");
  for (const key of ["paragraphStyles", "characterStyles", "stylePresets", "imageAdjustmentPresets", "presentationLayouts"]) {
    expect(doc[key].length <= 100, key);
  }
  expect(doc.paragraphStyles[0].id === "normal", "built-ins first");
  expect(doc.presentationLayouts.length >= 1 && doc.presentationLayouts.every((layout) => layout.name && layout.placeholders.length <= 32), "layouts");
  expect(doc.slides.length >= 1 && doc.slides.some((slide) => slide.id === s.startSlideId), "slides");
  const masterIds = [doc.master.id, ...doc.masterPages.map((page) => page.id)];
  expect(new Set(masterIds).size === masterIds.length, "master ids");
  const layers = [doc.master.objects, doc.master.topObjects, ...doc.masterPages.flatMap((page) => [page.objects, page.topObjects]),
    ...doc.presentationLayouts.map((layout) => layout.objects)];
  for (const slide of doc.slides) {
    layers.push(slide.objects);
    expect(slide.masterPageId === "none" || masterIds.includes(slide.masterPageId), "slide master");
    const ids = new Set(slide.objects.map((object) => object.id));
    expect(slide.animationSequence.every((step) => ids.has(step.objectId)), "animation steps");
    expect(HEX.test(slide.background.color), "background colour");
  }
  for (const object of layers.flat()) {
    expect(TYPES.includes(object.type), `type ${object.type}`);
    expect(typeof object.id === "string" && object.id !== "", "object id");
    expect(object.width >= 10 && object.height >= (object.type === "line" ? 1 : 10), "object size");
    expect(object.opacity >= 0 && object.opacity <= 1 && object.tabOrder >= 0 && object.tabOrder <= 9999, "object ranges");
    expect(object.parentId === "" && !("events" in object) && !("states" in object), "retired object fields");
    expect(HEX.test(object.style.shadowColor) && HEX.test(object.style.glowColor), "effect colours");
    expect(Number.isFinite(object.x) && Number.isFinite(object.y) && Number.isFinite(object.z), "object position");
    if (object.type === "table") expect(object.content.rows <= 30 && object.content.columns <= 12, "table grid");
  }
  for (const asset of doc.assets) expect(/^data:(image|video|audio)\//i.test(asset.dataUrl), "asset data address");
  return problems;
}

function randomJson(random, depth) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const keys = ["type", "id", "x", "y", "width", "height", "z", "style", "content", "objects", "slides", "name", "color", "fill",
    "fillType", "settings", "master", "masterPages", "palette", "editor", "guides", "items", "assets", "dataUrl", "rows", "columns",
    "cells", "animationSequence", "objectId", "presentationLayouts", "placeholders", "topObjects", "html", "text", "series",
    "gradientStops", "imageCurves", "actionLink", "target", "background", "paragraphStyles", "characterStyles", "accessibility",
    "animation", "nodes", "subpaths", "mergedCells", "columnWidths", "width", "startSlideId", "metadata", "masterPageId"];
  const roll = random();
  if (depth > 4 || roll < 0.2) {
    return pick([null, true, false, 0, -1, 1e12, -1e12, 0.5, "", "x", "#abc", "#ABCDEF", "none", "data:image/png;base64,AA",
      "data:video/webm;codecs=vp8,opus;base64,AA", "<p onclick=x>t</p>", "__proto__", ...TYPES]);
  }
  if (roll < 0.45) return Array.from({ length: Math.floor(random() * 6) }, () => randomJson(random, depth + 1));
  const object = {};
  for (let count = Math.floor(random() * 8); count > 0; count -= 1) object[pick(keys)] = randomJson(random, depth + 1);
  if (random() < 0.5) object.type = pick(TYPES);
  return object;
}

test("random JSON documents never make the normaliser throw and always come out within the limits", () => {
  let seed = 20260101;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  for (let round = 0; round < 150; round += 1) {
    const raw = randomJson(random, 0);
    const doc = raw && typeof raw === "object" && !Array.isArray(raw) ? raw : {};
    doc.projectType = "presentation";
    if (!Array.isArray(doc.slides)) doc.slides = [randomJson(random, 1), { objects: Array.from({ length: 4 }, () => randomJson(random, 2)) }];
    const text = JSON.stringify(doc);
    const result = normalize(JSON.parse(text));
    assert.deepEqual(checkLimits(result), [], text.slice(0, 400));
    assertTwiceEqualsOnce(result, text.slice(0, 400));
  }
});

function assertSubset(actual, expected, where) {
  if (expected === null || typeof expected !== "object") {
    assert.deepEqual(actual, expected, where);
    return;
  }
  assert.ok(actual !== null && typeof actual === "object", `${where} is no object`);
  for (const key of Object.keys(expected)) assertSubset(actual[key], expected[key], `${where}.${key}`);
}
