// The ribbon state: one flat snapshot of what the editor is doing (selection, formats, slide, master,
// layouts, panes, aids), rebuilt on every notification and announced with "tarvo:slides-state". Listeners
// get values only, never live document objects, and a broken listener never breaks an editor operation.

const RIBBON_TEXT_OBJECT_TYPES = Object.freeze(["text", "flowchart", "table", "formula"]);
const RIBBON_SHADOW_TYPES = Object.freeze(["text", "formula", "shape", "path", "flowchart", "line", "connector", "image", "table", "chart"]);
const RIBBON_USED_FONTS = 3;

// The used-font list walks every text's HTML; it is kept per history position, which every commit or restore renews.
let ribbonUsedFontsCache = { snapshot: null, fonts: [] };
let ribbonStateFailureLogged = false;
let ribbonStateWaitDepth = 0;
// An announcement asked for inside `whileRibbonStateWaits` and not yet made.
let ribbonStateWaiting = false;

// The snapshot with what the ribbon shows of the commands (their entries' enabled rules and captions).
function ribbonSelectionState() {
  const state = project ? documentRibbonState() : notReadyRibbonState();
  return { ...state, ...editorSeams.ribbonCommandFacets(state) };
}

function documentRibbonState() {
  const selection = ribbonSelectedObjects();
  const single = selection.length === 1 ? selection[0] : null;
  const style = single && ruleIsRecord(single.style) ? single.style : {};
  const content = single && ruleIsRecord(single.content) ? single.content : {};
  const unlocked = selection.filter((object) => object.locked !== true);
  const allUnlocked = selection.length > 0 && unlocked.length === selection.length;
  const allOf = (types) => allUnlocked && selection.every((object) => types.includes(object.type));
  const defaults = typographyDefaults();
  const lineLike = objectKinds.kindCan(single, "isLineLike");
  const media = objectKinds.kindCan(single, "playsMedia");
  const image = objectKinds.kindCan(single, "isPicture");
  const effects = drawingKit().normalizeAdvancedEffects(style);
  const editor = ruleIsRecord(project.editor) ? project.editor : {};
  const on = (value) => value !== false;
  const weight = formatState("fontWeight", defaults.fontWeight);
  const fontStyle = formatState("fontStyle", "normal");
  const decoration = formatState("textDecoration", "none");
  const align = formatState("textAlign", "left");
  const verticalAlign = formatState("verticalAlign", "flex-start");
  return {
    ready: true,
    paragraphStyles: textStyleList("paragraph").filter(ruleIsRecord).map((entry) => ({
      id: documentText(entry.id),
      name: paragraphStyleDisplayName(entry),
      style: presentationCore().clone(resolvedTextStyle("paragraph", entry.id) || {}),
    })),
    canUndo: historyIndex > 0,
    canRedo: historyIndex < history.length - 1,
    canHistory: history.length > 1,
    activeShapeType,
    selectionCount: selection.length,
    fullScreen: desktopFullscreenActive === true,
    selectionType: single ? documentText(single.type) : "",
    selectionTypes: [...new Set(selection.map((object) => documentText(object.type)))],
    canCut: selection.length > 0,
    canCopy: selection.length > 0,
    canPaste: objectClipboard.length > 0,
    canFormat: ribbonTextObjects().length > 0 || Boolean(inlineTextEditId),
    inlineTextEditing: Boolean(inlineTextEditId),
    fontFamily: ribbonStyleValue("fontFamily", defaults.fontFamily) || documentText(defaults.fontFamily),
    usedFonts: ribbonUsedFonts(),
    fontSize: Number(ribbonStyleValue("fontSize", defaults.fontSize)) || 0,
    lineHeight: Number(ribbonStyleValue("lineHeight", ruleNumber(defaults.lineHeight, 1.2))) || 0,
    fontWeight: weight.mixed ? "" : documentText(weight.value),
    fontWeightMixed: weight.mixed,
    fontStyle: fontStyle.mixed ? "" : documentText(fontStyle.value) || "normal",
    fontStyleMixed: fontStyle.mixed,
    textDecoration: decoration.mixed ? "" : documentText(decoration.value) || "none",
    textDecorationMixed: decoration.mixed,
    textAlign: align.mixed ? "" : documentText(align.value) || "left",
    textAlignMixed: align.mixed,
    textColor: ribbonStyleValue("color", defaults.color) || documentText(defaults.color),
    fill: documentText(style.fill || style.background) || "#ffffff",
    fillType: documentText(style.fillType) || "color",
    canGradientFill: allOf(["shape", "path", "flowchart"]),
    canImageFill: allOf(["shape", "path"]),
    borderColor: documentText(lineLike ? style.color : style.borderColor) || "#667085",
    lineWidth: lineLike ? ruleNumber(style.lineWidth, 3) : ruleNumber(style.borderWidth, 1),
    lineStyle: documentText(style.lineStyle) || "solid",
    objectShadow: documentText(style.effectShadow) || "none",
    shadowColor: documentText(style.shadowColor) || "#101828",
    shadowAngle: ruleNumber(style.shadowAngle, 90),
    shadowDistance: ruleNumber(style.shadowDistance, 6),
    shadowBlur: ruleNumber(style.shadowBlur, 12),
    shadowOpacity: ruleNumber(style.shadowOpacity, 25),
    ...effects,
    cornerRadius: ruleNumber(style.radiusTL ?? style.radius, 0),
    canCornerRadius: allUnlocked && selection.every((object) => (objectKinds.kindCan(object, "drawsNamedShape") && ruleIsRecord(object.content) && object.content.shapeType === "rectangle")
      || ["image", "table", "chart"].includes(object.type)),
    verticalAlign: verticalAlign.mixed ? "" : documentText(verticalAlign.value) || "flex-start",
    verticalAlignMixed: verticalAlign.mixed,
    columns: ruleClamp(Math.round(Number(ribbonStyleValue("columns", 1)) || 1), 1, 8),
    rulers: on(ruleIsRecord(editor.rulers) ? editor.rulers.show : undefined),
    grid: editor.showGrid === true,
    snapping: on(editor.snapEnabled),
    snapToObjects: on(editor.snapToObjects),
    snapToGuides: on(ruleIsRecord(editor.guides) ? editor.guides.snap : undefined),
    snapToGrid: on(editor.snapToGrid),
    objectBounds: on(editor.showObjectBounds),
    linkedTextFrames: on(editor.showLinkedTextFrames),
    canBoolean: canBooleanPathSelection(selection) === true,
    canGroup: selection.length > 1,
    canUngroup: selection.some((object) => Boolean(object.groupId)),
    canAlign: selection.length > 0,
    canDistribute: selection.length > 2,
    canImage: Boolean(image && single.locked !== true),
    canShadow: allOf(RIBBON_SHADOW_TYPES),
    canEffects: allUnlocked && ribbonEffectsAllowed(selection),
    imageMask: image ? documentText(style.imageMask) || "none" : "none",
    imageMaskRadius: image ? ruleClamp(ruleNumber(style.maskRadius, 24), 0, 1000) : 24,
    canChart: Boolean(objectKinds.kindCan(single, "plotsData") && single.locked !== true),
    canMedia: Boolean(media && single.locked !== true),
    mediaControls: Boolean(media && content.controls !== false),
    mediaAutoplay: Boolean(media && content.autoplay === true),
    mediaLoop: Boolean(media && content.loop === true),
    ...ribbonSlideState(),
    ...ribbonAnimationState(single),
    uiTheme: currentUiTheme(),
    layersPaneOpen: document.body.classList.contains("slides-layers-open"),
  };
}

// The same field list with the values the ribbon shows before a document exists.
function notReadyRibbonState() {
  return {
    ready: false, canUndo: false, canRedo: false, canHistory: false, activeShapeType, selectionCount: 0, selectionType: "",
    fullScreen: false, canCut: false, canCopy: false, canPaste: false, canFormat: false, inlineTextEditing: false,
    fontFamily: "Inter", fontSize: 18, fontWeight: "400", fontStyle: "normal", textDecoration: "none", textAlign: "left",
    textColor: "#111827", fill: "#e8eef2", fillType: "color", canGradientFill: false, canImageFill: false,
    borderColor: "#667085", lineWidth: 1, lineStyle: "solid", objectShadow: "none", shadowColor: "#101828",
    shadowAngle: 90, shadowDistance: 6, shadowBlur: 12, shadowOpacity: 25, glowColor: "#5b8def", glowRadius: 8,
    glowOpacity: 38, softEdges: 0, reflectionDistance: 4, reflectionOpacity: 24, reflectionBlur: 1, reflectionSize: 58,
    verticalAlign: "flex-start", columns: 1, rulers: true, grid: false, snapping: false, objectBounds: true,
    linkedTextFrames: true, canBoolean: false, canGroup: false, canUngroup: false, canAlign: false, canDistribute: false,
    canImage: false, canShadow: false, canEffects: false, imageMask: "none", imageMaskRadius: 24, canChart: false,
    slideBackgroundColor: "#ffffff", slideBackgroundType: "color", slideHasBackgroundImage: false, slideTransition: "none",
    slideTransitionDuration: 0.35, slideAutoAdvance: 0, slideMasterId: "none", masterPages: [], canDeleteMaster: false,
    slideLayoutName: "", slideLayouts: [], slideEditScope: "slide", layoutCanvasEditMode: false, canEditLayout: false,
    speakerNotesOpen: false, hasSpeakerNotes: false, animationPaneOpen: false, animationEnter: "none",
    animationEnterDuration: 0.5, animationEnterDelay: 0, animationExit: "none", animationExitDuration: 0.35,
    animationExitDelay: 0, motionPathPresent: false, motionPathCurve: "smooth", motionPathDuration: 1, motionPathDelay: 0,
  };
}

// The shared reading of a style property over the text objects: {value, mixed}.
function ribbonStyleState(prop, fallback) {
  const objects = ribbonTextObjects();
  if (!objects.length) return { value: fallback, mixed: false };
  const values = objects.map((object) => {
    const value = ruleIsRecord(object.style) ? object.style[prop] : undefined;
    return value === undefined || value === null ? fallback : value;
  });
  const mixed = values.some((value) => String(value) !== String(values[0]));
  return { value: mixed ? "" : values[0], mixed };
}

function ribbonStyleValue(prop, fallback) {
  return ribbonStyleState(prop, fallback).value;
}

// While a text is edited inline its selection decides the format; otherwise the shared style reading.
function formatState(prop, fallback) {
  const object = inlineTextEditId ? objectByIdInScope(inlineTextEditId) : null;
  if (object) {
    const snapshot = editorSeams.textFormatSnapshot(object);
    const value = ruleIsRecord(snapshot) ? snapshot[prop] : undefined;
    const mixed = value === undefined || value === null || value === "";
    return { value: mixed ? "" : value, mixed };
  }
  return ribbonStyleState(prop, fallback);
}

// Announces the snapshot; whatever goes wrong while building or dispatching it is swallowed (logged once).
// Inside `whileRibbonStateWaits` the announcement waits until the frame showing the change is painted,
// once however many asked: the ribbon is read a frame later, and the frame is the change's own.
function notifyRibbonState() {
  if (ribbonStateWaitDepth > 0) {
    ribbonStateWaiting = true;
    runAfterNextPaint(announceWaitingRibbonState);
    return;
  }
  // An announcement made now makes the waiting one needless.
  ribbonStateWaiting = false;
  try {
    const detail = { activeTool, inkColor, ...ribbonSelectionState() };
    window.dispatchEvent(new CustomEvent("tarvo:slides-state", { detail }));
  } catch (error) {
    if (ribbonStateFailureLogged) return;
    ribbonStateFailureLogged = true;
    warnQuietly("Ribbon state", error);
  }
}

function announceWaitingRibbonState() {
  if (ribbonStateWaiting) notifyRibbonState();
}

// Typing runs its commits here: the ribbon shows the format at the caret, which a person reads once a
// frame, and building it for every key cost more than the key itself.

function whileRibbonStateWaits(work) {
  ribbonStateWaitDepth += 1;
  try {
    return work();
  } finally {
    ribbonStateWaitDepth -= 1;
  }
}

// ---- helpers

function ribbonSelectedObjects() {
  return [...selectedObjectIds].map((objectId) => objectByIdInScope(objectId)).filter(Boolean);
}

function ribbonTextObjects() {
  return ribbonSelectedObjects().filter((object) => object.locked !== true && RIBBON_TEXT_OBJECT_TYPES.includes(object.type));
}

function ribbonUsedFonts() {
  const snapshot = history[historyIndex] || null;
  // A step that only moved objects uses the fonts the step before it did.
  if (snapshot && ribbonUsedFontsCache.snapshot && snapshotBeforePlaceOnlyStep(snapshot) === ribbonUsedFontsCache.snapshot) {
    ribbonUsedFontsCache.snapshot = snapshot;
  }
  if (!snapshot || ribbonUsedFontsCache.snapshot !== snapshot) {
    ribbonUsedFontsCache = { snapshot, fonts: usedProjectFontFamilyNames(project).slice(0, RIBBON_USED_FONTS) };
  }
  return [...ribbonUsedFontsCache.fonts];
}

function ribbonEffectsAllowed(selection) {
  const graphics = drawingKit();
  const capabilities = graphics.selectionCapabilities(selection);
  return !(ruleIsRecord(capabilities) && capabilities.canFormatEffects === false);
}

function ribbonSlideState() {
  const slide = currentSlide();
  const background = slide && ruleIsRecord(slide.background) ? slide.background : {};
  const transition = slide && ruleIsRecord(slide.transition) ? slide.transition : {};
  const main = defaultMasterPage();
  const usesNone = Boolean(slide && slide.masterPageId === "none");
  const master = usesNone ? null : assignedMasterPage(slide);
  const ribbonSlides = selectedSlidesInOrder();
  const layoutNames = [...new Set(ribbonSlides.map((entry) => documentText(entry.layoutName)))];
  return {
    slideBackgroundColor: documentText(background.color) || "#ffffff",
    slideBackgroundType: ribbonBackgroundType(background),
    slideHasBackgroundImage: Boolean(background.image),
    slideTransition: documentText(transition.type) || "none",
    slideTransitionDuration: ruleClamp(ruleNumber(transition.duration, 0.35), 0.05, 10),
    slideAutoAdvance: ruleClamp(ruleNumber(slide && slide.autoAdvance, 0), 0, 3600),
    slideMasterId: usesNone || !master ? "none" : documentText(master.id),
    masterPages: masterPages().map((page) => ({ id: documentText(page.id), name: documentText(page.name) || "Master" })),
    canDeleteMaster: Boolean(master && main && master !== main),
    slideLayoutName: layoutNames.length === 1 ? layoutNames[0] : "",
    slideLayoutMixed: layoutNames.length > 1,
    slideSelectionIds: ribbonSlides.map((entry) => entry.id),
    slideLayouts: ribbonSlideLayouts(),
    slideEditScope: activeScope,
    layoutCanvasEditMode: layoutCanvasEditMode === true && activeScope === "slide",
    canEditLayout: Boolean(currentPresentationLayout()),
    speakerNotesOpen: speakerNotesOpen === true && activeScope === "slide",
    hasSpeakerNotes: Boolean(slide && documentText(slide.notesText).trim()),
    animationPaneOpen: document.body.classList.contains("slides-animation-open"),
  };
}

function ribbonBackgroundType(background) {
  if (background.fillType) return documentText(background.fillType);
  if (background.image) return "image";
  const stops = Array.isArray(background.gradientStops) && background.gradientStops.length > 0;
  return stops || background.gradientColor1 ? "gradient" : "color";
}

// Layout placeholders in per cent of the page; a missing per cent comes from the millimetre field.
function ribbonSlideLayouts() {
  const layouts = Array.isArray(project.presentationLayouts) ? project.presentationLayouts : [];
  const page = presentationPageSizeMm();
  const side = { x: Math.max(0.1, page.width), y: Math.max(0.1, page.height) };
  const percent = (placeholder, key, mmKey, axis) => (typeof placeholder[key] === "number" && Number.isFinite(placeholder[key])
    ? placeholder[key] : (100 * ruleNumber(placeholder[mmKey], 0)) / side[axis]);
  return layouts.filter((layout) => ruleIsRecord(layout) && documentText(layout.name)).map((layout) => ({
    name: documentText(layout.name),
    displayName: layoutDisplayName(layout) || "Layout",
    placeholders: (Array.isArray(layout.placeholders) ? layout.placeholders : []).filter(ruleIsRecord).map((placeholder) => ({
      object: documentText(placeholder.object) || "object",
      xPct: percent(placeholder, "xPct", "xMm", "x"),
      yPct: percent(placeholder, "yPct", "yMm", "y"),
      wPct: percent(placeholder, "wPct", "widthMm", "x"),
      hPct: percent(placeholder, "hPct", "heightMm", "y"),
    })),
  }));
}

function ribbonAnimationState(single) {
  const animation = single && ruleIsRecord(single.animation) ? single.animation : {};
  const enter = ruleIsRecord(animation.enter) ? animation.enter : {};
  const exit = ruleIsRecord(animation.exit) ? animation.exit : {};
  const motion = ruleIsRecord(animation.motionPath) ? animation.motionPath : {};
  return {
    animationEnter: animationType(enter.type),
    animationEnterDuration: Math.max(0, ruleNumber(enter.duration, 0.5)),
    animationEnterDelay: Math.max(0, ruleNumber(enter.delay, 0)),
    animationExit: animationType(exit.type),
    animationExitDuration: Math.max(0, ruleNumber(exit.duration, 0.35)),
    animationExitDelay: Math.max(0, ruleNumber(exit.delay, 0)),
    motionPathPresent: parseMotionPathPoints(motion.points).length > 0,
    motionPathCurve: motion.curve === "linear" ? "linear" : "smooth",
    motionPathDuration: ruleClamp(ruleNumber(motion.duration, 1), 0.05, 20),
    motionPathDelay: ruleClamp(ruleNumber(motion.delay, 0), 0, 60),
  };
}
