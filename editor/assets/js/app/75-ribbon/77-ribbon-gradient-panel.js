// The gradient side panel shared by object fills and slide backgrounds. Edits show live on the canvas
// without a history step; Apply makes the one step, Cancel (or closing) puts every target's style back
// exactly as it was, keys the editing added included.

// The gradient panel's shell, the fill it edits and its editor.
let ribbonGradientShell = null;
let ribbonGradientContext = null;
let ribbonGradientController = null;

const RIBBON_GRADIENT_KEYS = Object.freeze(["fillType", "fill", "gradientType", "gradientStops", "gradientColor1",
  "gradientColor2", "gradientUseMid", "gradientColorMid", "gradientMidpoint", "gradientCenterX", "gradientCenterY",
  "gradientAngle", "gradientShape", "gradientCustomSize", "gradientRadiusX", "gradientRadiusY"]);
const RIBBON_GRADIENT_EDITOR_TYPES = Object.freeze(["linear", "radial", "diamond"]);
const RIBBON_GRADIENT_PREVIEW = Object.freeze({ width: 360, height: 160 });

function openRibbonGradientEditor(kind) {
  const slideKind = kind === "slide";
  const targets = slideKind ? slideGradientTargets() : objectGradientTargets();
  if (!targets.length) {
    editorSeams.showToast(slideKind ? ruleText("noSlideSelected", "No slide selected") : ruleText("selectObject", "Select object"), "error");
    return false;
  }
  const ui = window.TarvoUI;
  if (!ui) return false;
  closeImageAdjustmentsIfOpen();
  if (ribbonGradientContext) closeRibbonGradientEditor(false);

  for (const target of targets) makeGradientStyle(target, slideKind);
  const context = { kind: slideKind ? "slide" : "object", targets, closed: false };
  ribbonGradientContext = context;
  const gradientWord = ruleText("fillGradient", "Gradient");
  ribbonGradientShell = ui.createSidePanel({
    title: slideKind ? `${ruleText("background", "Background")} \u00b7 ${gradientWord}` : gradientWord,
    panelClass: "ribbon-gradient-side-panel",
    width: 390,
    top: workspaceTopEdge(),
    bottom: statusBarHeightBelow(),
    cancelLabel: ruleText("cancel", "Cancel"),
    applyLabel: ruleText("apply", "Apply"),
    closeLabel: ruleText("close", "Close"),
    onApply: () => finishRibbonGradient(context, true),
    onCancel: () => finishRibbonGradient(context, false),
  });
  const primary = targets[0];
  ribbonGradientController = ui.createGradientEditor({
    host: ribbonGradientShell.body,
    fallback: primary.fallback,
    types: RIBBON_GRADIENT_EDITOR_TYPES,
    getStyle: () => primary.style,
    previewCss: (style) => fillCss(style, primary.fallback, RIBBON_GRADIENT_PREVIEW),
    applyStyle: (next) => applyRibbonGradientEdit(context, next),
    colorPickerSetup: (host) => setupColorPickerProxies(host),
  });
  ribbonGradientController.render();
  editorSeams.notifyRibbonState();
  return true;
}

// Closes the open panel: apply keeps the edits as one history step, otherwise they are undone.
function closeRibbonGradientEditor(apply) {
  const context = ribbonGradientContext;
  if (!context) return false;
  const shell = ribbonGradientShell;
  finishRibbonGradient(context, apply === true);
  if (shell) shell.destroy("close");
  return true;
}

// ---- helpers

// A target is {style (the live object style or slide background), fallback, original (a copy taken
// before anything was touched), owner and key (where the style lives, so Cancel can put it back)}.
function slideGradientTargets() {
  return ribbonSlides().map((slide) => {
    const original = slide.background === undefined ? undefined : presentationCore().clone(slide.background);
    slide.background = normalizeSlideBackground(slide.background);
    return { style: slide.background, fallback: normalizeHexColor(slide.background.color, "#ffffff"), original, owner: slide, key: "background" };
  });
}

function objectGradientTargets() {
  return ribbonTargets(RIBBON_FILL_TYPES).map((object) => {
    const original = object.style === undefined ? undefined : presentationCore().clone(object.style);
    object.style = ruleIsRecord(object.style) ? object.style : {};
    return { style: object.style, fallback: normalizeHexColor(object.style.fill, RIBBON_FILL_FALLBACK), original, owner: object, key: "style" };
  });
}

function makeGradientStyle(target, slideKind) {
  const style = target.style;
  style.fillType = "gradient";
  style.fill = documentText(style.fill) || documentText(style.color) || target.fallback;
  writeGradientGeometry(style, style);
  syncGradientStops(style, target.fallback);
  if (slideKind) {
    style.fill = normalizeHexColor(style.color, target.fallback);
    style.image = "";
  }
}

// The geometry keys with their defaults and limits, read from `source` and written to `style`.
function writeGradientGeometry(style, source) {
  style.gradientType = gradientTypeValue(source.gradientType);
  style.gradientShape = source.gradientShape === "circle" ? "circle" : "ellipse";
  style.gradientAngle = ruleNumber(source.gradientAngle, style.gradientType === "linear" ? 90 : 0);
  style.gradientCenterX = ruleClamp(ruleNumber(source.gradientCenterX, 50), 0, 100);
  style.gradientCenterY = ruleClamp(ruleNumber(source.gradientCenterY, 50), 0, 100);
  style.gradientCustomSize = source.gradientCustomSize !== false;
  style.gradientRadiusX = ruleClamp(ruleNumber(source.gradientRadiusX, 70), 2, 300);
  style.gradientRadiusY = ruleClamp(ruleNumber(source.gradientRadiusY, style.gradientRadiusX), 2, 300);
}

// One edit of the panel: the primary target takes the edited gradient, every other target a copy of it.
function applyRibbonGradientEdit(context, next) {
  if (context.closed) return;
  const [primary, ...others] = context.targets;
  const style = primary.style;
  const edited = ruleIsRecord(next) ? next : {};
  style.fillType = "gradient";
  writeGradientGeometry(style, { ...edited, gradientCustomSize: true });
  const kit = uiGradientKit();
  const fill = normalizeHexColor(style.fill, primary.fallback);
  const last = normalizeHexColor(style.gradientColor2, fill);
  const stops = kit ? kit.normalizeStops(edited.gradientStops, fill, last) : edited.gradientStops;
  style.gradientStops = Array.isArray(stops) ? stops.map((stop) => ({ color: stop.color, offset: stop.offset })) : [];
  syncGradientStops(style, primary.fallback);
  if (context.kind === "slide") {
    style.image = "";
    style.fill = normalizeHexColor(style.color, primary.fallback);
  }
  for (const target of others) {
    for (const key of RIBBON_GRADIENT_KEYS) delete target.style[key];
    for (const key of RIBBON_GRADIENT_KEYS) {
      if (style[key] !== undefined) target.style[key] = presentationCore().clone(style[key]);
    }
    if (context.kind === "slide") {
      target.style.color = normalizeHexColor(target.style.color, normalizeHexColor(style.color, "#ffffff"));
      target.style.image = "";
    }
  }
  editorSeams.renderAll(); // Gesture step: the gradient is shown live while the panel is open; its step waits for the close.
  editorSeams.notifyRibbonState();
}

function finishRibbonGradient(context, apply) {
  if (context.closed) return;
  context.closed = true;
  if (apply) {
    // Gesture step: the gradient edited live in the panel is one step, recorded when the panel applies it.
    commitHistory();
  } else {
    for (const target of context.targets) {
      if (target.original === undefined) delete target.owner[target.key];
      else target.owner[target.key] = presentationCore().clone(target.original);
    }
  }
  if (ribbonGradientController && typeof ribbonGradientController.destroy === "function") ribbonGradientController.destroy();
  ribbonGradientController = null;
  ribbonGradientShell = null;
  if (ribbonGradientContext === context) ribbonGradientContext = null;
  editorSeams.renderAll(); // Gesture step: the panel's close draws the kept or restored gradient.
  editorSeams.notifyRibbonState();
}

function workspaceTopEdge() {
  const workspace = document.querySelector(".workspace");
  return workspace ? Math.max(0, workspace.getBoundingClientRect().top) : 128;
}

function statusBarHeightBelow() {
  const bar = document.querySelector(".statusbar");
  return bar ? Math.max(0, window.innerHeight - bar.getBoundingClientRect().top) : 34;
}
