// The ribbon state snapshot: its fields with and without a document, the shared and mixed readings of
// text formats, background, master and layout fields, the used-font list kept per history position,
// and announcing it without letting a broken listener break the operation that announced it.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const READY_FIELDS = `ready paragraphStyles canUndo canRedo canHistory activeShapeType selectionCount fullScreen selectionType
selectionTypes canCut canCopy canPaste canFormat inlineTextEditing fontFamily usedFonts fontSize lineHeight fontWeight
fontWeightMixed fontStyle fontStyleMixed textDecoration textDecorationMixed textAlign textAlignMixed textColor fill fillType
canGradientFill canImageFill borderColor lineWidth lineStyle objectShadow shadowColor shadowAngle shadowDistance shadowBlur
shadowOpacity effectGlow glowColor glowRadius glowOpacity softEdges effectReflection reflectionDistance reflectionOpacity
reflectionBlur reflectionSize cornerRadius canCornerRadius verticalAlign verticalAlignMixed columns rulers grid snapping
snapToObjects snapToGuides snapToGrid objectBounds linkedTextFrames canBoolean canGroup canUngroup canAlign canDistribute
canImage canShadow canEffects imageMask imageMaskRadius canChart canMedia mediaControls mediaAutoplay mediaLoop
slideBackgroundColor slideBackgroundType slideHasBackgroundImage slideTransition slideTransitionDuration slideAutoAdvance
slideMasterId masterPages canDeleteMaster slideLayoutName slideLayoutMixed slideSelectionIds slideLayouts slideEditScope
layoutCanvasEditMode canEditLayout speakerNotesOpen hasSpeakerNotes animationPaneOpen animationEnter animationExit
animationEnterDuration animationEnterDelay animationExitDuration animationExitDelay motionPathPresent motionPathCurve
motionPathDuration motionPathDelay uiTheme layersPaneOpen commandsEnabled commandLabels`.split(/\s+/);

const NOT_READY = {
  ready: false, canUndo: false, canRedo: false, canHistory: false, activeShapeType: "rectangle", selectionCount: 0, selectionType: "",
  fullScreen: false, canCut: false, canCopy: false, canPaste: false, canFormat: false, inlineTextEditing: false,
  fontFamily: "Inter", fontSize: 18, fontWeight: "400", fontStyle: "normal", textDecoration: "none", textAlign: "left",
  textColor: "#111827", fill: "#e8eef2", fillType: "color", canGradientFill: false, canImageFill: false, borderColor: "#667085",
  lineWidth: 1, lineStyle: "solid", objectShadow: "none", shadowColor: "#101828", shadowAngle: 90, shadowDistance: 6,
  shadowBlur: 12, shadowOpacity: 25, glowColor: "#5b8def", glowRadius: 8, glowOpacity: 38, softEdges: 0, reflectionDistance: 4,
  reflectionOpacity: 24, reflectionBlur: 1, reflectionSize: 58, verticalAlign: "flex-start", columns: 1, rulers: true,
  grid: false, snapping: false, objectBounds: true, linkedTextFrames: true, canBoolean: false, canGroup: false,
  canUngroup: false, canAlign: false, canDistribute: false, canImage: false, canShadow: false, canEffects: false,
  imageMask: "none", imageMaskRadius: 24, canChart: false, slideBackgroundColor: "#ffffff", slideBackgroundType: "color",
  slideHasBackgroundImage: false, slideTransition: "none", slideTransitionDuration: 0.35, slideAutoAdvance: 0,
  slideMasterId: "none", masterPages: [], canDeleteMaster: false, slideLayoutName: "", slideLayouts: [], slideEditScope: "slide",
  layoutCanvasEditMode: false, canEditLayout: false, speakerNotesOpen: false, hasSpeakerNotes: false, animationPaneOpen: false,
  animationEnter: "none", animationEnterDuration: 0.5, animationEnterDelay: 0, animationExit: "none", animationExitDuration: 0.35,
  animationExitDelay: 0, motionPathPresent: false, motionPathCurve: "smooth", motionPathDuration: 1, motionPathDelay: 0,
};

const text = (objectId, style, extra = {}) => ({ id: objectId, type: "text", name: objectId, x: 10, y: 10, width: 200, height: 60,
  content: { html: "<p>Text</p>" }, style, ...extra });

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "deck", title: "Deck" },
  settings: { width: 1280, height: 720, typographyDefaults: { fontFamily: "Roboto", color: "#222222", fontSize: 20 } },
  pageSizeMm: { width: 200, height: 100 },
  masterPages: [{ id: "second", name: "Second", objects: [], topObjects: [] }],
  presentationLayouts: [{ name: "Split", displayName: "", placeholders: [{ object: "title", xMm: 20, yMm: 10, widthMm: 100, heightMm: 50 }, { xPct: 5, yPct: 6, wPct: 7, hPct: 8 }] }],
  slides: [
    { id: "s1", name: "One", layoutName: "Split", objects: [
      text("small", { fontSize: 18, fontFamily: "Lora", color: "#ff0000", fontWeight: "700", textAlign: "center", columns: 2 }),
      text("large", { fontSize: 24, fontFamily: "Inter", color: "#00ff00", fontWeight: "700", textAlign: "right", columns: 3 }),
      text("held", { fontSize: 30 }, { locked: true }),
    ] },
    { id: "s2", name: "Two", masterPageId: "none", background: { gradientColor1: "#123456" }, objects: [] },
    { id: "s3", name: "Three", masterPageId: "second", objects: [] },
  ],
});

function editor() {
  const app = loadEditorApp({ document: deck() });
  app.state = () => JSON.parse(JSON.stringify(app.run("ribbonSelectionState()")));
  app.select = (...ids) => app.run("selectedObjectIds = new Set(value); selectedObjectId = value[0] || ''", ids);
  app.show = (slideId) => app.run("showOnlySlide(value)", slideId);
  return app;
}

test("the snapshot's fields with a document and before one", () => {
  const app = editor();
  assert.deepEqual(Object.keys(app.state()).sort(), [...READY_FIELDS].sort());
  app.run("project = null");
  const { commandsEnabled, commandLabels, ...fields } = app.state();
  assert.deepEqual(fields, NOT_READY);
  assert.ok(Object.keys(commandsEnabled).length > 0);
  assert.deepEqual(Object.entries(commandsEnabled).filter(([, enabled]) => enabled), [], "no command is enabled before a document");
  assert.deepEqual(commandLabels, { "toggle-theme": { key: "darkMode", text: "Dark Mode" } });
});

test("text formats over the selection", async (t) => {
  const app = editor();
  await t.test("sizes 18 and 24 are mixed: size 0, columns 1, family and colour from the defaults", () => {
    app.select("small", "large");
    const state = app.state();
    assert.deepEqual(
      [state.fontSize, state.columns, state.fontFamily, state.textColor, state.fontWeight, state.fontWeightMixed, state.textAlign, state.textAlignMixed],
      [0, 1, "Roboto", "#222222", "700", false, "", true]);
    assert.equal(state.canFormat, true);
  });
  await t.test("one text object gives its own values", () => {
    app.select("small");
    const state = app.state();
    assert.deepEqual([state.fontSize, state.columns, state.fontFamily, state.textColor, state.textAlign], [18, 2, "Lora", "#ff0000", "center"]);
  });
  await t.test("only locked text: nothing to format", () => {
    app.select("held");
    const state = app.state();
    assert.equal(state.canFormat, false);
    assert.equal(state.fontSize, 20, "no text objects: the defaults' size");
  });
});

test("slide, master and layout fields", () => {
  const app = editor();
  const first = app.state();
  assert.equal(first.slideMasterId, first.masterPages[0].id);
  assert.equal(first.canDeleteMaster, false, "the main master cannot be deleted");
  assert.deepEqual(first.masterPages.map((page) => page.name).slice(1), ["Second"]);
  assert.deepEqual(first.slideLayouts, [{ name: "Split", displayName: "Split", placeholders: [
    { object: "title", xPct: 10, yPct: 10, wPct: 50, hPct: 50 },
    { object: "object", xPct: 5, yPct: 6, wPct: 7, hPct: 8 },
  ] }]);
  assert.equal(first.slideLayoutName, "Split");
  assert.equal(first.canEditLayout, true);

  app.show("s2");
  const second = app.state();
  assert.deepEqual([second.slideBackgroundType, second.slideMasterId, second.canDeleteMaster], ["gradient", "none", false]);

  app.show("s3");
  assert.deepEqual([app.state().slideMasterId, app.state().canDeleteMaster], ["second", true]);

  app.run("selectedSlideIds = new Set(['s1', 's2'])");
  const both = app.state();
  assert.deepEqual([both.slideLayoutName, both.slideLayoutMixed, both.slideSelectionIds], ["", true, ["s1", "s2"]]);
});

test("the used fonts are kept per history position", () => {
  const app = editor();
  assert.equal(app.run("normalizeFontFamilyName('lora bold')"), "lora bold", "not in the starting catalogue");
  app.run("fontCatalog = value", ["Inter", "Lora", "Roboto", "Merriweather"].map((family) => ({ family, category: "serif" })));
  assert.equal(app.run("normalizeFontFamilyName('lora bold')"), "Lora", "a replaced catalogue renews the remembered names");
  app.run("ribbonUsedFontsCache = { snapshot: null, fonts: [] }");
  const before = app.state().usedFonts;
  assert.deepEqual(before, ["Roboto", "Lora", "Inter"]);
  app.run("currentSlide().objects[0].style.fontFamily = 'Merriweather'");
  assert.deepEqual(app.state().usedFonts, before, "an edit not yet committed does not renew the list");
  app.run("commitHistory()");
  assert.deepEqual(app.state().usedFonts, ["Roboto", "Merriweather", "Inter"]);
});

test("announcing the snapshot: tool and ink colour first; a throwing listener leaves the operation done", async () => {
  const app = editor();
  let calls = 0;
  app.window.addEventListener("tarvo:slides-state", () => {
    calls += 1;
    throw new Error("listener exploded");
  });
  app.window.addEventListener("error", (event) => event.preventDefault());
  const slides = app.run("project.slides.length");
  assert.equal(await app.execute("page-add"), true);
  assert.equal(app.run("project.slides.length"), slides + 1);
  assert.ok(calls > 0);
  const detail = app.events.at(-1);
  assert.deepEqual(Object.keys(detail).slice(0, 2), ["activeTool", "inkColor"]);
  assert.deepEqual([detail.activeTool, detail.inkColor, detail.selectionCount], ["select", "#2563eb", 0]);
  assert.equal(detail.canUndo, true);

  app.run("ribbonSelectionState = null");
  const warnings = [];
  app.window.console.warn = (...args) => warnings.push(args.join(" "));
  app.run("notifyRibbonState(); notifyRibbonState()");
  assert.equal(warnings.length, 1, "a failing snapshot is written to the console once");
});
