// The presentation document: its fixed header values, a new blank document and a new slide, the eight
// standard layouts, slide backgrounds and animation steps. The shapes here are what the document
// normaliser rebuilds; nothing in this file touches the page.

const DOCUMENT_SCHEMA = "tarvo.slidora.presentation";
const DOCUMENT_FORMAT_VERSION = 1;
const DOCUMENT_PROJECT_TYPE = "presentation";
const DOCUMENT_APP_NAME = "Tarvo Slidora";
const DOCUMENT_LIST_LIMIT = 100;
const LAYOUT_PLACEHOLDER_LIMIT = 32;
const SLIDE_BACKGROUND_FITS = Object.freeze(["cover", "contain", "fill"]);
const ANIMATION_STEP_PHASES = Object.freeze(["enter", "exit", "motionPath"]);
const ANIMATION_STEP_TRIGGERS = Object.freeze(["on-click", "with-previous", "after-previous"]);
// name, display-name key, display name, placeholders as [kind, x, y, width, height] in percent of the page.
const STANDARD_LAYOUTS = Object.freeze([
  ["title-slide", "layoutTitleSlide", "Title Slide", [["title", 7, 22, 86, 18], ["subtitle", 14, 45, 72, 13]]],
  ["title-content", "layoutTitleContent", "Title and Content", [["title", 5, 5, 90, 14], ["object", 6, 25, 88, 68]]],
  ["section-header", "layoutSectionHeader", "Section Header", [["title", 8, 28, 84, 20], ["subtitle", 14, 53, 72, 13]]],
  ["two-content", "layoutTwoContent", "Two Content",
    [["title", 5, 5, 90, 14], ["object", 5, 25, 43, 68], ["object", 52, 25, 43, 68]]],
  ["comparison", "layoutComparison", "Comparison", [["title", 5, 5, 90, 14], ["text", 5, 23, 43, 10], ["text", 52, 23, 43, 10],
    ["object", 5, 36, 43, 57], ["object", 52, 36, 43, 57]]],
  ["title-only", "layoutTitleOnly", "Title Only", [["title", 5, 5, 90, 14]]],
  ["blank", "layoutBlank", "Blank", []],
  ["picture-caption", "layoutPictureCaption", "Picture with Caption", [["image", 6, 8, 88, 69], ["text", 10, 81, 80, 11]]],
]);

function createBlankProject() {
  const now = new Date().toISOString();
  const master = { id: ruleNewId("master-page"), name: "A-Master", objects: [], topObjects: [] };
  const slide = createSlide(1);
  slide.masterPageId = master.id;
  slide.layoutName = "title-slide";
  const settings = defaultDocumentSettings(editorLocaleLanguage());
  settings.startSlideId = slide.id;
  return {
    schema: DOCUMENT_SCHEMA, formatVersion: DOCUMENT_FORMAT_VERSION, projectType: DOCUMENT_PROJECT_TYPE, app: DOCUMENT_APP_NAME,
    metadata: {
      id: ruleNewId("presentation"), title: ruleText("newPresentation", "New presentation"), author: "", subject: "",
      description: "", keywords: "", category: "", coverSrc: "", coverFileName: "", iconSrc: "", iconFileName: "",
      createdAt: now, updatedAt: now,
    },
    settings,
    editor: defaultEditorViewSettings(),
    paragraphStyles: ensureSlidoraBuiltinParagraphStyles([]),
    characterStyles: [],
    stylePresets: [],
    imageAdjustmentPresets: [],
    assets: [],
    presentationLayouts: standardPresentationLayouts(),
    pageSizeMm: { width: pxToMm(1280), height: pxToMm(720) },
    pageReferencePx: { width: 1280, height: 720 },
    master,
    masterPages: [],
    slides: [slide],
  };
}

function createSlide(index) {
  return {
    id: ruleNewId("slide"),
    name: slideDefaultName(index),
    background: { color: "#ffffff", image: "", fit: "cover", fillType: "color" },
    transition: { type: "fade", duration: 0.35 },
    autoAdvance: 0,
    objects: [],
    masterPageId: "",
    layoutName: "title-content",
    notesText: "",
    animationSequence: [],
  };
}

function standardPresentationLayouts() {
  const pageMm = { width: pxToMm(1280), height: pxToMm(720) };
  return STANDARD_LAYOUTS.map(([name, key, displayName, placeholders]) => ({
    name,
    displayName: ruleText(key, displayName),
    placeholders: placeholders.map(([kind, x, y, width, height], index) => ({
      object: kind,
      xMm: (x / 100) * pageMm.width, yMm: (y / 100) * pageMm.height,
      widthMm: (width / 100) * pageMm.width, heightMm: (height / 100) * pageMm.height,
      xPct: x, yPct: y, wPct: width, hPct: height, placeholderIndex: index, textStyle: {},
    })),
    objects: [],
    masterPageId: "",
  }));
}

function slideBackgroundFillCss(background, geometry) {
  const source = ruleIsRecord(background) ? background : {};
  const color = typeof source.color === "string" && source.color ? source.color : "#ffffff";
  if (source.fillType !== "gradient") return color;
  const gradient = typeof window !== "undefined" && window.TarvoUI && window.TarvoUI.gradient;
  if (gradient) return gradient.paint({ ...source, fill: color }, geometry);
  return fallbackGradientCss({ ...source, fill: color });
}

function normalizeSlideBackground(raw) {
  const background = ruleIsRecord(raw) ? presentationCore().clone(raw) : {};
  background.color = normalizeHexColor(background.color, "#ffffff");
  background.image = typeof background.image === "string" ? background.image : "";
  background.fit = ruleChoice(background.fit, SLIDE_BACKGROUND_FITS, "cover");
  if (!["color", "gradient", "image"].includes(background.fillType)) {
    const hasGradient = ["gradientStops", "gradientColor1", "gradientColor2"].some((key) => background[key] !== undefined && background[key] !== null && background[key] !== "");
    background.fillType = background.image ? "image" : hasGradient ? "gradient" : "color";
  }
  if (background.fillType === "gradient") {
    background.gradientType = gradientTypeValue(background.gradientType);
    background.gradientShape = ruleChoice(background.gradientShape, ["ellipse", "circle"], "ellipse");
    background.gradientAngle = ruleNumber(background.gradientAngle, background.gradientType === "linear" ? 90 : 0);
    background.gradientCenterX = ruleClamp(ruleNumber(background.gradientCenterX, 50), 0, 100);
    background.gradientCenterY = ruleClamp(ruleNumber(background.gradientCenterY, 50), 0, 100);
    background.gradientCustomSize = background.gradientCustomSize !== false;
    background.gradientRadiusX = ruleClamp(ruleNumber(background.gradientRadiusX, 70), 2, 300);
    background.gradientRadiusY = ruleClamp(ruleNumber(background.gradientRadiusY, background.gradientRadiusX), 2, 300);
    background.fill = background.color;
    if (!Array.isArray(background.gradientStops) || background.gradientStops.length < 2) background.gradientColor1 = background.color;
    syncGradientStops(background, background.color);
    background.gradientStops[0].color = background.color;
    background.gradientColor1 = background.color;
    if (background.gradientUseMid !== true) background.gradientColorMid = background.color;
  }
  return background;
}

// Steps whose object is not among `objectIds` are dropped.
function normalizeAnimationSequence(raw, objectIds) {
  const ids = objectIds instanceof Set ? objectIds : new Set(objectIds || []);
  const steps = [];
  for (const entry of Array.isArray(raw) ? raw : []) {
    if (!ruleIsRecord(entry)) continue;
    const objectId = entry.objectId === null || entry.objectId === undefined ? "" : String(entry.objectId);
    if (!objectId || !ids.has(objectId)) continue;
    steps.push(normalizeAnimationStep(entry, objectId));
  }
  return steps;
}

// ---- helpers

function normalizeAnimationStep(entry, objectId) {
  const phase = ruleChoice(entry.phase, ANIMATION_STEP_PHASES, "enter");
  let type = "motionPath";
  if (phase !== "motionPath") {
    type = animationType(entry.type);
    if (type === "none") type = "fade";
  }
  return {
    id: documentText(entry.id) || ruleNewId("animation-step"),
    objectId,
    phase,
    type,
    trigger: ruleChoice(entry.trigger, ANIMATION_STEP_TRIGGERS, "on-click"),
    duration: ruleClamp(ruleNumber(entry.duration, phase === "exit" ? 0.35 : 1), 0.05, 20),
    delay: ruleClamp(ruleNumber(entry.delay, 0), 0, 60),
    repeat: ruleClamp(Math.round(ruleNumber(entry.repeat, 1)), 1, 20),
    autoReverse: entry.autoReverse === true,
  };
}

// The CSS of a gradient fill for pages without the UI kit's gradient paint.
function fallbackGradientCss(style) {
  const stops = gradientStops(style, style.fill).map((stop) => `${stop.color} ${stop.offset}%`).join(", ");
  const type = gradientTypeValue(style.gradientType);
  if (type === "linear") return `linear-gradient(${ruleNumber(style.gradientAngle, 90)}deg, ${stops})`;
  const shape = style.gradientShape === "circle" ? "circle" : "ellipse";
  const centre = `${ruleClamp(ruleNumber(style.gradientCenterX, 50), 0, 100)}% ${ruleClamp(ruleNumber(style.gradientCenterY, 50), 0, 100)}%`;
  return `radial-gradient(${shape} at ${centre}, ${stops})`;
}

// Millimetres of a length in stage pixels (96 pixels per 25.4 millimetres).
function pxToMm(px) {
  return (px * 25.4) / 96;
}

function slideDefaultName(index) {
  return ruleText("slideDefault", "Slide {n}", { n: index });
}

// The language of the editor's interface (the editor sets it on the root element), "en" when none.
function editorLocaleLanguage() {
  const root = typeof document !== "undefined" && document ? document.documentElement : null;
  const locale = root && typeof root.lang === "string" ? root.lang.trim() : "";
  return locale || "en";
}

// A stored date and time in the form of the interface's language; null when the text is no date.
function interfaceDateText(value) {
  const text = documentText(value);
  const date = text ? new Date(text) : null;
  return date && !Number.isNaN(date.getTime()) ? date.toLocaleString(document.documentElement.lang || undefined) : null;
}

// Lines or ";"-separated "x,y" pairs; a pair with fewer than two numbers is dropped.
