// Loads the document model (the shared document rules, the model fragments and the scripts they
// need) into one jsdom window, and builds the fixture documents the document model tests share.
"use strict";

const { loadFragments, loadScripts } = require("./page-loader");

const APP = "editor/assets/js/app";
const FRAGMENTS = ["10-rich-text.js", "11-rule-support.js", "12-formulas.js", "13-mathml-sanitizer.js", "14-tables.js", "16-text-styles.js",
  "17-text-style-ranges.js", "18-links.js", "20-fonts.js", "22-values.js", "23-media-store.js", "24-object-defaults.js", "30-document-model.js",
  "31-normalize-object.js", "34-document-settings.js",
  "35-style-presets.js", "36-normalize-project.js"];
const SCRIPTS = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js", "editor/assets/js/tarvo-office/tarvo-zunda-schema.js", "editor/assets/vendor/katex/katex.js"];
const NAMES = ["normalizeProject", "normalizeObject", "createBlankProject", "createSlide", "normalizeSlideBackground",
  "slideBackgroundFillCss", "stylePresetFamily", "stylePresetKeysForType", "normalizeMotionPathPoints", "documentAssetHash",
  "standardPresentationLayouts", "installRuleContext"];

function loadModel(options = {}) {
  return loadFragments(APP, FRAGMENTS, NAMES, { scripts: SCRIPTS, ...options });
}

function loadCore() {
  return loadScripts(["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"]).TarvoPresentationCore;
}

const json = (value) => JSON.stringify(value);
const copy = (value) => JSON.parse(JSON.stringify(value));

const COMMON = {
  x: 40, y: 50, rotation: 15, opacity: 0.5, visible: false, locked: true, cursor: "pointer", tooltip: "Tip",
  tooltipPosition: "left", focusable: true, tabOrder: 4, groupId: "group-1", masterOverrideOf: "m-1",
  masterOverrideRootId: "m-root", masterOverrideMasterPageId: "master-page-a", masterOverrideScope: "masterTop",
  presentation: { class: "title", layoutName: "title-slide", placeholderIndex: 0, userTransformed: "true" },
  accessibility: {
    label: "Label", description: "Desc", decorative: true, role: "heading2", transcript: "T", captionsVtt: "WEBVTT",
    captionsFileName: "c.vtt", captionsLanguage: "hr", captionsLabel: "Titlovi", captionsDefault: false,
  },
  animation: {
    enter: { type: "zoom", duration: 0.8, delay: 0.1 }, exit: { type: "spin", duration: 0.4, delay: 0.2 },
    motionPath: { points: "10, 20\n-5.5, 7", curve: "linear", duration: 2, delay: 1 },
  },
};
const EFFECTS = {
  blendMode: "multiply", flipX: true, flipY: true, effectShadow: "custom", shadowColor: "#112233", shadowAngle: 45,
  shadowDistance: 9, shadowBlur: 11, shadowOpacity: 40, effectGlow: "soft", glowColor: "#445566", glowRadius: 5,
  glowOpacity: 30, softEdges: 4, effectReflection: "full", reflectionDistance: 3, reflectionOpacity: 21,
  reflectionBlur: 2, reflectionSize: 60, blur: 2,
};
const FILL = {
  fillType: "gradient", fill: "#102030", gradientType: "radial", gradientShape: "circle", gradientColor1: "#102030",
  gradientColor2: "#405060", gradientUseMid: false, gradientColorMid: "#102030", gradientMidpoint: 50, gradientAngle: 30,
  gradientCenterX: 40, gradientCenterY: 60, gradientCustomSize: true, gradientRadiusX: 80, gradientRadiusY: 90,
  gradientStops: [{ color: "#102030", offset: 0 }, { color: "#405060", offset: 100 }],
};
const corners = (radius) => ({ radius, radiusTL: radius, radiusTR: radius + 1, radiusBR: radius + 2, radiusBL: radius + 3 });

// One object of each of the fourteen types with every documented field set to a valid, non-default value.
function fullObjects() {
  const object = (id, type, width, height, z, content, style) => ({
    id, type, name: `${type} one`, width, height, z, ...copy(COMMON), content, style: { ...copy(EFFECTS), ...style },
  });
  return [
    object("o-text", "text", 300, 120, 1, {
      html: "<p>Hello <b>world</b></p>", text: "Hello world", storyRootId: "o-text", prevFrameId: "", nextFrameId: "o-next",
      textPathTargetId: "o-path", pageNumberField: true, linkedBackupHtml: "<p>Backup</p>",
      actionLink: { type: "slide", target: "slide-2", name: "Go" },
    }, {
      fontFamily: "Inter", fontSize: 24, fontWeight: "700", fontStyle: "italic", color: "#223344", textAlign: "justify",
      verticalAlign: "center", padding: 9, paddingTop: 1, paddingRight: 2, paddingBottom: 3, paddingLeft: 4, letterSpacing: 2,
      textTransform: "uppercase", textDecoration: "underline", wrapAroundObjects: true, wrapMargin: 12, columns: 2,
      columnGap: 30, textPathStartOffset: 10, textPathBaseline: -20, textPathAlign: "middle", lineHeight: 1.4,
    }),
    object("o-formula", "formula", 300, 90, 2, { latex: "x^2", mathml: '<math xmlns="http://www.w3.org/1998/Math/MathML"><mi>x</mi></math>', mathError: "" },
      { color: "#334455", fontSize: 50, textAlign: "left", verticalAlign: "flex-end" }),
    object("o-chart", "chart", 400, 300, 3, { chartType: "line", title: "Sales", categories: ["A", "B"], series: [{ name: "S", values: [1, 2] }] }, {
      background: "#fafafa", borderColor: "#010203", borderWidth: 2, color: "#0a0b0c", gridColor: "#0d0e0f",
      fontFamily: "Inter", fontSize: 20, lineStyle: "dashed", ...corners(10),
    }),
    object("o-image", "image", 320, 200, 4, {
      src: "data:image/png;base64,AAAA", fileName: "a.png", alt: "Alt", naturalWidth: 640, naturalHeight: 400,
      aspectRatio: 1.6, crop: { left: 1, top: 2, right: 3, bottom: 4 }, generatedCode: { kind: "barcode", text: "123", format: "ean13" },
    }, {
      objectFit: "cover", cropZoom: 150, cropX: 40, cropY: 60, cropManual: true, cropImageX: -5, cropImageY: 6,
      cropImageWidth: 500, cropImageHeight: 300, imageMask: "rounded", maskRadius: 20, borderColor: "#123456",
      borderWidth: 3, lineStyle: "dotted", ...corners(20), imageBrightness: 120, imageContrast: 90, imageSaturation: 80,
      imageHue: 30, imageGrayscale: 10, imageSepia: 20, imageInvert: 5, imageThreshold: 1, imageLevelsBlack: 5,
      imageLevelsMid: 1.2, imageLevelsWhite: 95, imageExposure: 0.5, imageGamma: 1.1, imageHighlights: -10,
      imageShadows: 10, imageClarity: 15, imageDehaze: 5, imageTemperature: 20, imageTint: -5,
      imageColorBalanceShadowsCyanRed: 10, imageHslMasterLightness: 3, imageHslRedHue: 10, imageHslBlueSaturation: -20,
      imageUnsharpAmount: 50, imageUnsharpRadius: 2, imageUnsharpThreshold: 4, imageNoise: 6, imagePosterize: 4,
      imagePixelate: 3, imageMosaic: 5, imageRemoveColorEnabled: true, imageRemoveColorTarget: "#00ff00",
      imageRemoveColorTolerance: 30, imageRemoveColorSoftness: 15, imageReplaceColorEnabled: true,
      imageReplaceColorTarget: "#ff0000", imageReplaceColorWith: "#0000ff", imageReplaceColorTolerance: 25,
      imageReplaceColorSoftness: 12, imageVignetteAmount: 40, imageVignetteMidpoint: 50, imageVignetteFeather: 60,
      imageFeatherEdges: 7, imageCurves: { rgb: [[0, 0], [0.5, 0.6], [1, 1]], red: [[0, 0], [1, 1]], green: [[0, 0], [1, 1]], blue: [[0, 0], [1, 1]] },
      imageAdjustmentSections: { curves: true, unsharp: false, vignette: true, colorBalance: true, selectiveHsl: true, removeColor: true, replaceColor: true },
      imageAdjustmentBypass: { imageBrightness: true },
    }),
    object("o-shape", "shape", 220, 140, 5, { shapeType: "star", text: "Star" }, {
      ...FILL, borderColor: "#111111", borderWidth: 4, lineStyle: "dashed", radius: 12, color: "#222222", fontFamily: "Inter",
      fontSize: 30, fontWeight: "600", textAlign: "right", verticalAlign: "flex-end",
    }),
    object("o-path", "path", 220, 140, 6, {
      pathType: "compound", closed: true, booleanOperation: "union",
      nodes: [{ x: 0, y: 0, inX: 0, inY: 0, outX: 5, outY: 5, smooth: true }, { x: 100, y: 100, inX: -5, inY: 0, outX: 0, outY: 0, smooth: false }],
      subpaths: [{ nodes: [{ x: 0, y: 0, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false }, { x: 50, y: 50, inX: 0, inY: 0, outX: 0, outY: 0, smooth: false }], closed: true, hole: true, polygonIndex: 1 }],
    }, { fillType: "image", fill: "#abcdef", fillImageSrc: "data:image/png;base64,BBBB", fillImageFileName: "f.png", fillImageFit: "stretch",
      borderColor: "#333333", borderWidth: 5, lineStyle: "dotted", lineCap: "square", lineJoin: "bevel" }),
    object("o-line", "line", 300, 6, 7, {}, { color: "#444444", lineWidth: 6, lineStyle: "dashed", lineCap: "butt", startMarker: "circle", endMarker: "arrow" }),
    object("o-flow", "flowchart", 240, 120, 8, { flowType: "decision", text: "Yes?" }, {
      fillType: "color", fill: "#fefefe", borderColor: "#555555", borderWidth: 3, color: "#666666", fontFamily: "Inter",
      fontSize: 26, fontWeight: "700", textAlign: "left",
    }),
    object("o-conn", "connector", 260, 40, 9, {
      fromId: "o-shape", toId: "o-flow", fromAnchor: { side: "right", t: 40 }, toAnchor: { side: "left", t: 60 },
      routing: "elbow", startX: 5, startY: 45, endX: 95, endY: 55,
    }, { color: "#777777", lineWidth: 4, lineStyle: "dotted", startMarker: "arrow", endMarker: "none" }),
    object("o-table", "table", 400, 200, 10, {
      rows: 2, columns: 2, cells: [["a", "b"], ["c", "d"]], cellStyles: [[{ fontSize: 12, textAlign: "center" }, {}], [{}, { borderTopWidth: 2 }]],
      headerRow: false, columnWidths: [40, 60], rowHeights: [50, 50], mergedCells: [{ row: 0, column: 0, rowSpan: 1, columnSpan: 2 }],
    }, {
      background: "#f0f0f0", headerBackground: "#e0e0e0", color: "#101010", headerColor: "#202020", borderColor: "#303030",
      borderWidth: 2, fontFamily: "Inter", fontSize: 16, fontWeight: "500", textAlign: "right", cellPadding: 12,
      lineStyle: "dashed", ...corners(4),
    }),
    object("o-video", "video", 480, 270, 11, {
      src: "data:video/mp4;base64,CCCC", fileName: "v.mp4", videoUrl: "https://youtu.be/abc", embedUrl: "https://www.youtube.com/embed/abc",
      posterSrc: "data:image/png;base64,DDDD", posterFileName: "p.png", controls: false, showSeek: false, showDuration: false,
      showVolume: false, autoplay: true, loop: true, muted: true, volume: 40, startTime: 2, endTime: 9, durationHint: 12,
      playbackRate: 1.5, preload: "auto",
    }, { background: "#000000", color: "#fafafa", fill: "#123123", trackColor: "#321321", controlColor: "#abcabc",
      borderColor: "#cbacba", borderWidth: 3, radius: 12, objectFit: "cover" }),
    object("o-audio", "audio", 400, 50, 12, {
      src: "data:audio/mpeg;base64,EEEE", fileName: "a.mp3", controls: false, showSeek: false, showDuration: false,
      showVolume: false, autoplay: true, loop: true, volume: 70, startTime: 1, endTime: 5, durationHint: 6,
      playbackRate: 0.5, preload: "none",
    }, { background: "#eeeeee", color: "#111111", fill: "#222222", trackColor: "#333333", controlColor: "#444444",
      borderColor: "#555555", borderWidth: 2, radius: 20 }),
    object("o-web", "web", 500, 300, 13, { url: "https://example.org/page", title: "Example" }, { borderWidth: 3, borderColor: "#999999", radius: 10 }),
    object("o-comment", "comment", 32, 32, 14, { text: "Check this" }, { background: "#f5840b", color: "#ffffff", borderColor: "#d97706", borderWidth: 2, radius: 16 }),
  ];
}

function fullDocument() {
  return {
    schema: "tarvo.slidora.presentation", formatVersion: 1, projectType: "presentation", app: "Tarvo Slidora",
    metadata: {
      id: "presentation-1", title: "Deck", author: "A", subject: "S", description: "D", keywords: "K", category: "C",
      coverSrc: "data:image/png;base64,AA", coverFileName: "c.png", iconSrc: "data:image/png;base64,BB", iconFileName: "i.png",
      createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-02T00:00:00.000Z",
    },
    settings: {
      width: 1920, height: 1080, measurementUnit: "mm", documentIntent: "print",
      pageLayout: { facingPages: true, firstPageSide: "left" },
      margins: { top: 10, right: 11, bottom: 12, left: 13, inside: 14, outside: 15 },
      bleed: { top: 1, right: 2, bottom: 3, left: 4, inside: 5, outside: 6 },
      layout: { columns: 3, gutter: 12 }, projectColor: "#336699", viewerBackground: "#000000", viewerDoNotScale: true,
      startSlideId: "slide-2", loop: true,
      navigation: { show: false, showCounter: false, keyboard: true, clickAdvance: true, hideCursor: true, cursorIdleSeconds: 3 },
      startup: { showLoading: false, showStartScreen: true, startButtonText: "Go", autoFullscreen: true, restartBehavior: "resume", endBehavior: "restart" },
      accessibility: { language: "sl", respectReducedMotion: false, announcePageChanges: false },
      palette: [{ id: "p-1", name: "One", color: "#010101" }],
      typographyDefaults: { fontFamily: "Inter", color: "#0f0f0f", fontSize: 16, fontWeight: 500, lineHeight: 1.5 },
      hiddenFonts: [], protection: { enabled: true, passwordHash: "hash" },
      mediaControllerDefaults: {
        video: { width: 500, height: 280, controls: false, showSeek: true, showDuration: true, showVolume: true, background: "#101010", color: "#ffffff", fill: "#336699", trackColor: "#202020", controlColor: "#ffffff", radius: 4 },
        audio: { width: 400, height: 40, controls: true, showSeek: false, showDuration: true, showVolume: true, background: "#ffffff", color: "#303030", fill: "#336699", trackColor: "#404040", controlColor: "#ffffff", radius: 6 },
      },
      objectDefaults: { shape: { fill: "#eeeeee", borderColor: "#111111", borderWidth: 2, radius: 4, lineStyle: "dotted" } },
    },
    editor: {
      showGrid: true, gridSize: 10, snapEnabled: false, snapToGrid: true, snapToObjects: false, showObjectBounds: false,
      showLinkedTextFrames: false, rulers: { show: false }, guides: { show: false, snap: false, items: [{ id: "g", axis: "y", position: 300 }] },
    },
    paragraphStyles: [], characterStyles: [], stylePresets: [], imageAdjustmentPresets: [],
    assets: [{ id: "asset-v", kind: "video", name: "Clip", dataUrl: "data:video/mp4;base64,CCCC", size: 3, createdAt: "2026-01-01T00:00:00.000Z", source: "recording", duration: 12, trimStart: 1, trimEnd: 8 }],
    presentationLayouts: [{ name: "custom", displayName: "Custom", placeholders: [{ object: "title", xMm: 1, yMm: 2, widthMm: 30, heightMm: 10, placeholderIndex: 0, textStyle: {} }], objects: [], masterPageId: "" }],
    pageSizeMm: { width: 508, height: 285.75 }, pageReferencePx: { width: 1920, height: 1080 },
    master: { id: "master-page-a", name: "A-Master", objects: [], topObjects: [] },
    masterPages: [{ id: "master-page-b", name: "B-Master", objects: [], topObjects: [] }],
    slides: [
      {
        id: "slide-1", name: "First", background: { color: "#ffeedd", image: "", fit: "contain", fillType: "color" },
        transition: { type: "fade", duration: 0.5 }, autoAdvance: 3, objects: fullObjects(), masterPageId: "master-page-b",
        layoutName: "custom", notesText: "Notes",
        animationSequence: [{ id: "step-1", objectId: "o-text", phase: "exit", type: "zoom", trigger: "after-previous", duration: 2, delay: 1, repeat: 2, autoReverse: true }],
      },
      { id: "slide-2", name: "Second", background: { color: "#ffffff", image: "", fit: "cover", fillType: "color" }, transition: { type: "none", duration: 0.35 }, autoAdvance: 0, objects: [], masterPageId: "none", layoutName: "", notesText: "", animationSequence: [] },
    ],
  };
}

module.exports = { loadModel, loadCore, fullObjects, fullDocument, json, copy };
