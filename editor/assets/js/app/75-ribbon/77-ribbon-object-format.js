// The ribbon's object and slide formatting: fill and line colours, a picture as fill, line width and
// dash, shadow, glow and reflection through the graphics kit, corner radius, and the background of the slides chosen in the slide list. Locked objects are never touched; a
// change that alters nothing leaves no history step.

const RIBBON_FILL_TYPES = Object.freeze(["shape", "path", "flowchart"]);
const RIBBON_BACKGROUND_TYPES = Object.freeze(["table", "chart"]);
const RIBBON_LINE_TYPES = Object.freeze(["shape", "path", "flowchart", "line", "connector", "image", "table", "chart"]);
const RIBBON_EFFECT_TYPES = Object.freeze(["text", "formula", "shape", "path", "flowchart", "line", "connector", "image", "table", "chart"]);
const RIBBON_IMAGE_FILL_TYPES = Object.freeze(["shape", "path"]);
const RIBBON_LINE_WIDTH_RANGE = Object.freeze([0, 40]);
const RIBBON_RADIUS_LIMIT = 1000;
const RIBBON_FILL_FALLBACK = "#e8eef2";
const RIBBON_LINE_FALLBACK = "#667085";

function applyRibbonObjectColor(kind, value) {
  if (kind === "line") {
    return changeRibbonObjects(ribbonTargets(RIBBON_LINE_TYPES), "line-color", (object, style) => {
      const key = isLineLike(object) ? "color" : "borderColor";
      style[key] = normalizeHexColor(value, normalizeHexColor(style[key], RIBBON_LINE_FALLBACK));
    });
  }
  const clear = typeof value === "string" && value.trim().toLowerCase() === "transparent";
  return changeRibbonObjects(ribbonTargets([...RIBBON_FILL_TYPES, ...RIBBON_BACKGROUND_TYPES]), "fill", (object, style) => {
    if (RIBBON_BACKGROUND_TYPES.includes(object.type)) {
      style.background = normalizeHexColor(value, normalizeHexColor(style.background, "#ffffff"));
    } else if (clear) {
      style.fillType = "none";
      style.fill = "transparent";
    } else {
      style.fillType = "color";
      style.fill = normalizeHexColor(value, normalizeHexColor(style.fill, RIBBON_FILL_FALLBACK));
    }
  });
}

async function chooseRibbonObjectFillImage() {
  if (!ribbonTargets(RIBBON_IMAGE_FILL_TYPES).length) return false;
  const media = await editorSeams.pickMedia("image");
  if (!media) return false;
  return changeRibbonObjects(ribbonTargets(RIBBON_IMAGE_FILL_TYPES), "fill-image", (object, style) => {
    style.fillImageSrc = media.dataUrl;
    style.fillImageFileName = media.name;
    style.fillImageFit = documentText(style.fillImageFit) || "cover";
    style.fillType = "image";
  });
}

function applyRibbonObjectLineProperty(kind, value) {
  if (kind === "style") {
    const dash = ruleChoice(value, ["solid", "dashed", "dotted"], "solid");
    return changeRibbonObjects(ribbonTargets(RIBBON_LINE_TYPES), "line-style", (object, style) => {
      style.lineStyle = dash;
    });
  }
  const number = value === "" || value === null || value === undefined ? NaN : Number(value);
  return changeRibbonObjects(ribbonTargets(RIBBON_LINE_TYPES), "line-width", (object, style) => {
    const width = ruleClamp(Number.isFinite(number) ? number : isLineLike(object) ? 3 : 1, ...RIBBON_LINE_WIDTH_RANGE);
    if (isLineLike(object)) {
      style.lineWidth = Math.max(1, width);
      fitSimpleLineObjectToStroke(object);
    } else {
      style.borderWidth = width;
    }
  });
}

function applyRibbonObjectShadowPreset(value) {
  return applyRibbonEffectPatch("shadow", (style) => graphicsPatch("shadowPresetPatch", value, style) || { effectShadow: "none" });
}

function applyRibbonObjectShadowDetail(kind, value) {
  return applyRibbonEffectPatch(`shadow-${kind}`, (style) => graphicsPatch("shadowDetailPatch", kind, value, style));
}

function applyRibbonObjectEffectPreset(family, value) {
  const glow = family === "glow";
  return applyRibbonEffectPatch(glow ? "glow" : "reflection",
    (style) => graphicsPatch(glow ? "glowPresetPatch" : "reflectionPresetPatch", value, style));
}

function applyRibbonObjectEffectDetail(kind, value) {
  return applyRibbonEffectPatch(`effect-${kind}`, (style) => graphicsPatch("advancedEffectDetailPatch", kind, value, style));
}

function applyRibbonObjectTransparentFill() {
  return changeRibbonObjects(ribbonTargets(RIBBON_FILL_TYPES), "fill", (object, style) => {
    style.fillType = "none";
    style.fill = "transparent";
  });
}

function applyRibbonObjectRadius(value) {
  const radius = ruleClamp(ruleNumber(value === "" ? NaN : value, 0), 0, RIBBON_RADIUS_LIMIT);
  return changeRibbonObjects(ribbonTargets(["shape", "image", "table", "chart"]).filter(isRadiusTarget), "radius", (object, style) => {
    setLinkedCorners(style, radius);
    if (objectKinds.kindCan(object, "isPicture") && style.imageMask === "rounded") style.maskRadius = radius;
  });
}

function applyRibbonSlideBackgroundColor(value) {
  const slides = ribbonSlides();
  if (!slides.length) return false;
  const current = currentSlide();
  const fallback = normalizeHexColor(current && ruleIsRecord(current.background) ? current.background.color : "", "#ffffff");
  const color = normalizeHexColor(value, fallback);
  return changeRibbonSlideBackgrounds(slides, "slide-background", (background) => {
    background.color = color;
    background.fill = color;
    background.fillType = "color";
    background.image = "";
  });
}

async function chooseRibbonSlideBackgroundImage() {
  if (!ribbonSlides().length) return false;
  const media = await editorSeams.pickMedia("image");
  if (!media) return false;
  return changeRibbonSlideBackgrounds(ribbonSlides(), "slide-background", (background) => {
    background.image = media.dataUrl;
    background.fit = documentText(background.fit) || "cover";
    background.fillType = "image";
  });
}

function clearRibbonSlideBackgroundImage() {
  const slides = ribbonSlides().filter((slide) => ruleIsRecord(slide.background) && slide.background.image);
  if (!slides.length) return false;
  return changeRibbonSlideBackgrounds(slides, "slide-background", (background) => {
    background.image = "";
    background.fillType = "color";
  });
}

// One history step per ribbon property; repeats of the same property within a second fold into it.
function ribbonPropertyStep(property) {
  return { coalesceKey: `ribbon:${property}` };
}

// ---- helpers

function ribbonTargets(types) {
  return selectedObjects().filter((object) => object.locked !== true && types.includes(object.type));
}

// The slides chosen in the slide list, else the current slide.
function ribbonSlides() {
  const chosen = selectedSlidesInOrder();
  if (chosen.length) return chosen;
  const slide = currentSlide();
  return slide ? [slide] : [];
}

function isLineLike(object) {
  return objectKinds.kindCan(object, "isLineLike");
}

function isRadiusTarget(object) {
  if (!objectKinds.kindCan(object, "drawsNamedShape")) return true;
  const shapeType = ruleIsRecord(object.content) ? object.content.shapeType : undefined;
  return shapeType === undefined || shapeType === null || shapeType === "" || shapeType === "rectangle";
}

function setLinkedCorners(style, radius) {
  for (const key of ["radius", "radiusTL", "radiusTR", "radiusBR", "radiusBL"]) style[key] = radius;
  style.radiusLinked = true;
}

function graphicsPatch(name, ...args) {
  const kit = graphicsKit();
  if (!kit || typeof kit[name] !== "function") return null;
  const patch = kit[name](...args);
  return ruleIsRecord(patch) ? patch : null;
}

function applyRibbonEffectPatch(property, patchFor) {
  return changeRibbonObjects(ribbonTargets(RIBBON_EFFECT_TYPES), property, (object, style) => {
    const patch = patchFor(style);
    if (patch) Object.assign(style, patch);
  });
}

// Runs the change on each target's style; a real change makes one ribbon step, a full redraw and a
// ribbon notice. Answers whether anything changed.
function changeRibbonObjects(targets, property, change) {
  if (!targets.length) return false;
  const changed = performEdit(() => {
    let any = false;
    for (const object of targets) {
      const before = JSON.stringify([object.style, object.x, object.y, object.width, object.height]);
      object.style = ruleIsRecord(object.style) ? object.style : {};
      change(object, object.style);
      if (JSON.stringify([object.style, object.x, object.y, object.width, object.height]) !== before) any = true;
    }
    return any;
  }, ribbonPropertyStep(property));
  if (!changed) return false;
  editorSeams.notifyRibbonState();
  return true;
}

function changeRibbonSlideBackgrounds(slides, property, change) {
  const changed = performEdit(() => {
    let any = false;
    for (const slide of slides) {
      const before = JSON.stringify(slide.background);
      const background = normalizeSlideBackground(slide.background);
      change(background);
      slide.background = background;
      if (JSON.stringify(background) !== before) any = true;
    }
    return any;
  }, ribbonPropertyStep(property));
  if (!changed) return false;
  editorSeams.notifyRibbonState();
  return true;
}
