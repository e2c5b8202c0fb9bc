// The image adjustments side panel: the adjustment keys of the one selected, unlocked picture changed by
// sliders, switches and colour fields, previewed live while a control moves and committed when it is
// released, so that one drag is one undo step; the before view; the frame of a picture (mask and
// corner radius); and the image commands of the ribbon.

// The adjustments panel's live state: showing the original, a redraw waiting for its frame, a slider being dragged.
let imageAdjustmentsPreviewOriginal = false;
let imageAdjustmentRenderRaf = 0;
let imageAdjustmentLivePreview = false;

const IMAGE_TOGGLE_KEYS = Object.freeze({ grayscale: "imageGrayscale", sepia: "imageSepia", invert: "imageInvert", threshold: "imageThreshold" });
const IMAGE_COLOR_TOOL_FLAGS = Object.freeze({ removeColor: "imageRemoveColorEnabled", replaceColor: "imageReplaceColorEnabled" });
const IMAGE_HSL_RANGE_NAMES = Object.freeze(["red", "yellow", "green", "cyan", "blue", "magenta"]);
const IMAGE_BALANCE_TONE_NAMES = Object.freeze(["shadows", "midtones", "highlights"]);
const IMAGE_PANEL_WIDTH = 390;

// The object whose slider preview has not been committed yet.
let imageAdjustmentPendingId = "";

function selectedEditableImage() {
  const selection = selectedObjects();
  return selection.length === 1 && objectKinds.kindCan(selection[0], "isPicture") && selection[0].locked !== true ? selection[0] : null;
}

function openImageAdjustmentsPopover() {
  const panel = document.getElementById("imageAdjustmentsPopover");
  if (!panel || !selectedEditableImage()) return false;
  closeRibbonGradientEditor(false);
  imageAdjustmentsPreviewOriginal = false;
  imageAdjustmentLivePreview = false;
  panel.style.setProperty("--tarvo-ui-side-panel-width", `${IMAGE_PANEL_WIDTH}px`);
  panel.style.setProperty("--tarvo-ui-side-panel-top", `${workspaceTopEdge()}px`);
  panel.style.setProperty("--tarvo-ui-side-panel-bottom", `${statusBarHeightBelow()}px`);
  panel.classList.remove("hidden");
  document.body.classList.add("tarvo-ui-side-panel-open");
  try {
    refreshImageAdjustmentsPopover();
  } catch (error) {
    warnQuietly("Image adjustments", error);
    editorSeams.showToast(ruleText("commandFailed", "The command could not be completed."), "error");
  }
  return true;
}

function closeImageAdjustmentsPopover() {
  const panel = document.getElementById("imageAdjustmentsPopover");
  endImagePresetHover();
  commitPendingImageAdjustment();
  const wasBefore = imageAdjustmentsPreviewOriginal;
  imageAdjustmentsPreviewOriginal = false;
  imageAdjustmentLivePreview = false;
  imageCurveDrag = null;
  if (!panel || panel.classList.contains("hidden")) return false;
  panel.classList.add("hidden");
  if (!window.__tarvoUiActiveSidePanel) document.body.classList.remove("tarvo-ui-side-panel-open");
  if (wasBefore) renderCanvas();
  return true;
}

function imageAdjustmentsPanelOpen() {
  const panel = document.getElementById("imageAdjustmentsPopover");
  return Boolean(panel) && !panel.classList.contains("hidden");
}

// Fills every control from the editable image; a preview left on another picture is committed first.
function refreshImageAdjustmentsPopover() {
  if (!imageAdjustmentsPanelOpen()) return false;
  const image = selectedEditableImage();
  if (imageAdjustmentPendingId && (!image || image.id !== imageAdjustmentPendingId)) commitPendingImageAdjustment();
  if (!image) return closeImageAdjustmentsPopover();
  const style = image.style;
  for (const slider of IMAGE_SLIDERS) setImageSliderControl(slider.id, style[slider.key], slider.format);
  for (const [name, key] of Object.entries(IMAGE_TOGGLE_KEYS)) {
    const button = document.querySelector(`[data-image-adjust-toggle="${name}"]`);
    if (button) button.setAttribute("aria-pressed", String(ruleNumber(style[key], 0) > 0));
  }
  const core = presentationCore();
  for (const button of document.querySelectorAll("[data-image-section-toggle]")) {
    const section = button.dataset.imageSectionToggle;
    const on = core.imageAdjustmentSectionEnabled(style, section) && (!IMAGE_COLOR_TOOL_FLAGS[section] || style[IMAGE_COLOR_TOOL_FLAGS[section]] === true);
    button.setAttribute("aria-pressed", String(on));
  }
  for (const id of IMAGE_COLOR_TOOL_FIELDS) {
    const field = document.getElementById(id);
    if (!field) continue;
    field.value = String(style[id]);
    const output = document.getElementById(`${id}Value`);
    if (output) output.textContent = `${Math.round(ruleNumber(style[id], 0))}%`;
  }
  syncImageColorBalanceControls();
  syncSelectiveHslControls();
  syncImageAdjustmentSliderToggles();
  syncImageFrameAdjustmentControls(image);
  renderImageCurveEditor();
  renderImagePresetControls();
  const before = document.getElementById("imageBeforeAfterButton");
  if (before) before.setAttribute("aria-pressed", String(imageAdjustmentsPreviewOriginal));
  const flatten = document.getElementById("imageFlattenButton");
  if (flatten) flatten.disabled = imageFlattenInProgress || !core.imageAdjustmentsActive(style);
  return true;
}

function updateImageAdjustment(key, value, { commit = false } = {}) {
  const image = selectedEditableImage();
  const range = IMAGE_ADJUSTMENT_RANGES[key];
  if (!image || !range) return false;
  const [min, max, neutral, whole] = range;
  let next = ruleClamp(ruleNumber(value, neutral), min, max);
  if (whole) next = Math.round(next);
  return changeImageAdjustment(image, commit, () => {
    image.style[key] = next;
    clearImageAdjustmentBypass(image, key);
    if (key === "imagePixelate" && next >= 2) image.style.imageMosaic = 0;
    if (key === "imageMosaic" && next >= 2) image.style.imagePixelate = 0;
  }, () => {
    for (const slider of IMAGE_SLIDERS.filter((entry) => entry.key === "imagePixelate" || entry.key === "imageMosaic")) {
      setImageSliderControl(slider.id, image.style[slider.key], slider.format);
    }
  });
}

function toggleImageAdjustment(key) {
  const image = selectedEditableImage();
  const styleKey = IMAGE_TOGGLE_KEYS[key] || key;
  if (!image || !Object.values(IMAGE_TOGGLE_KEYS).includes(styleKey)) return false;
  return changeImageAdjustment(image, true, () => {
    image.style[styleKey] = ruleNumber(image.style[styleKey], 0) > 0 ? 0 : 100;
  });
}

function resetImageAdjustments() {
  const image = selectedEditableImage();
  if (!image) return false;
  return changeImageAdjustment(image, true, () => {
    Object.assign(image.style, presentationCore().imagePipeline.neutralPatch());
  });
}

function toggleImageAdjustmentSlider(key) {
  const image = selectedEditableImage();
  if (!image || !(key in IMAGE_ADJUSTMENT_RANGES || imageGroupSliderKey(key))) return false;
  const styleKey = imageGroupSliderKey(key) || key;
  return changeImageAdjustment(image, true, () => {
    const bypass = { ...presentationCore().imageAdjustmentBypassMap(image.style) };
    if (bypass[styleKey] === true) delete bypass[styleKey];
    else bypass[styleKey] = true;
    image.style.imageAdjustmentBypass = bypass;
  });
}

function toggleImageAdjustmentSection(section) {
  const image = selectedEditableImage();
  const core = presentationCore();
  if (!image || !core.IMAGE_ADJUSTMENT_SECTIONS.includes(section)) return false;
  return changeImageAdjustment(image, true, () => {
    const sections = core.normalizeImageAdjustmentSections(image.style.imageAdjustmentSections);
    const flag = IMAGE_COLOR_TOOL_FLAGS[section];
    if (flag) {
      sections[section] = true;
      image.style[flag] = image.style[flag] !== true;
    } else {
      sections[section] = !sections[section];
    }
    image.style.imageAdjustmentSections = sections;
  });
}

function updateImageColorTool(key, value, { commit = false } = {}) {
  const image = selectedEditableImage();
  if (!image) return false;
  let next;
  if (key === "imageRemoveColorEnabled" || key === "imageReplaceColorEnabled") next = value === true;
  else if (key in IMAGE_ADJUSTMENT_COLORS) next = normalizeHexColor(value, IMAGE_ADJUSTMENT_COLORS[key]);
  else if (key in IMAGE_ADJUSTMENT_RANGES && /Color(Tolerance|Softness)$/.test(key)) {
    next = ruleClamp(ruleNumber(value, IMAGE_ADJUSTMENT_RANGES[key][2]), 0, 100);
  } else return false;
  return changeImageAdjustment(image, commit, () => {
    image.style[key] = next;
    clearImageAdjustmentBypass(image, key);
  });
}

function updateImageColorBalance(axis, value, options = {}) {
  const tone = IMAGE_BALANCE_TONE_NAMES.includes(imageColorBalanceTone) ? imageColorBalanceTone : "midtones";
  return updateImageAdjustment(`imageColorBalance${capitalized(tone)}${axis}`, value, options);
}

function updateSelectiveHsl(component, value, options = {}) {
  const part = { hue: "Hue", saturation: "Saturation", lightness: "Lightness" }[component];
  if (!part) return false;
  return updateImageAdjustment(`imageHsl${capitalized(selectedImageHslRange())}${part}`, value, options);
}

function setImageAdjustmentsPreviewOriginal(on) {
  imageAdjustmentsPreviewOriginal = on === true && Boolean(selectedEditableImage());
  const button = document.getElementById("imageBeforeAfterButton");
  if (button) button.setAttribute("aria-pressed", String(imageAdjustmentsPreviewOriginal));
  renderCanvas();
  return imageAdjustmentsPreviewOriginal;
}

// The image commands of the ribbon, the menus and the quick toolbar.
async function handleImageCommand(action) {
  if (action === "paste-adjustments-selected") return pasteImageAdjustments(selectedObjects());
  const image = selectedEditableImage();
  if (!image) return false;
  const toggles = { grayscale: 1, sepia: 1, invert: 1, threshold: 1 };
  if (action === "copy-adjustments") return copyImageAdjustments(image);
  if (action === "paste-adjustments") return pasteImageAdjustments([image]);
  if (action === "crop") return beginImageCropEdit(image.id);
  if (action === "adjust") return openImageAdjustmentsPopover();
  if (action === "remove-color" || action === "replace-color") return openImageAdjustmentsAt(action === "remove-color" ? "removeColor" : "replaceColor");
  if (toggles[action]) return toggleImageAdjustment(action);
  if (action === "reset") return resetImageAdjustments();
  if (action === "replace") return replaceSelectedMedia();
  return false;
}

function syncImageColorBalanceControls() {
  const image = selectedEditableImage();
  const select = document.getElementById("imageColorBalanceToneSelect");
  if (select) select.value = imageColorBalanceTone;
  if (!image) return;
  for (const axis of ["CyanRed", "MagentaGreen", "YellowBlue"]) {
    const key = `imageColorBalance${capitalized(imageColorBalanceTone)}${axis}`;
    setImageSliderControl(`imageColorBalance${axis}Range`, image.style[key], (value) => `${value > 0 ? "+" : ""}${Math.round(value)}`);
  }
  syncImageAdjustmentSliderToggles();
}

function syncSelectiveHslControls() {
  const image = selectedEditableImage();
  if (!image) return;
  const range = capitalized(selectedImageHslRange());
  const signed = (value) => `${value > 0 ? "+" : ""}${Math.round(value)}`;
  setImageSliderControl("imageHslHueRange", image.style[`imageHsl${range}Hue`], (value) => `${Math.round(value)}\u00b0`);
  setImageSliderControl("imageHslSaturationRange", image.style[`imageHsl${range}Saturation`], signed);
  setImageSliderControl("imageHslLightnessRange", image.style[`imageHsl${range}Lightness`], signed);
  syncImageAdjustmentSliderToggles();
}

// The eye buttons beside the sliders that no section switch governs.
function ensureImageAdjustmentSliderToggleButtons() {
  const panel = document.getElementById("imageAdjustmentsPopover");
  if (!panel) return;
  for (const input of panel.querySelectorAll('input[type="range"]')) {
    if (input.closest("[data-image-section]") || !imageSliderStyleKey(input.id)) continue;
    const row = input.closest(".image-adjust-row");
    if (!row || row.querySelector("[data-image-bypass]")) continue;
    const button = document.createElement("button");
    button.type = "button";
    button.className = "image-bypass-toggle";
    button.dataset.imageBypass = input.id;
    button.append(lucideIcon("eye"));
    row.append(button);
  }
  hydrateIcons(panel);
}

function syncImageAdjustmentSliderToggles() {
  const image = selectedEditableImage();
  const bypass = image ? presentationCore().imageAdjustmentBypassMap(image.style) : {};
  for (const button of document.querySelectorAll("[data-image-bypass]")) {
    const hidden = bypass[imageSliderStyleKey(button.dataset.imageBypass)] === true;
    button.setAttribute("aria-pressed", String(hidden));
    button.title = hidden ? ruleText("showAdjustment", "Show adjustment") : ruleText("hideAdjustment", "Hide adjustment");
    button.setAttribute("aria-label", button.title);
    const row = button.closest(".image-adjust-row");
    if (row) row.classList.toggle("image-adjustment-bypassed", hidden);
  }
}

function syncImageFrameAdjustmentControls(image) {
  const object = image || selectedEditableImage();
  if (!objectKinds.kindCan(object, "isPicture")) return;
  const mask = document.getElementById("imageAdjustmentMask");
  const radius = document.getElementById("imageAdjustmentBorderRadius");
  const style = ruleIsRecord(object.style) ? object.style : {};
  if (mask) mask.value = style.imageMask || "none";
  if (radius) {
    const limit = Math.min(1000, Math.floor(Math.min(ruleNumber(object.width, 0), ruleNumber(object.height, 0)) / 2));
    radius.max = String(limit);
    radius.value = String(ruleNumber(style.radius, style.imageMask === "rounded" ? ruleNumber(style.maskRadius, 0) : 0));
    radius.disabled = style.imageMask === "ellipse";
  }
}

// ---- helpers

// A committed change of the picture's adjustments is one step and redraws the editor; a live one (a
// slider being dragged) redraws the picture alone on the next frame and leaves the step to the last value.
function changeImageAdjustment(image, commit, change, whileDragging) {
  if (commit) {
    imageAdjustmentLivePreview = false;
    imageAdjustmentPendingId = "";
    performEdit(() => {
      change();
      setDirty(true);
    });
    refreshImageAdjustmentsPopover();
    return true;
  }
  change();
  setDirty(true);
  imageAdjustmentLivePreview = true;
  imageAdjustmentPendingId = image.id;
  syncImageAdjustmentSliderToggles();
  if (whileDragging) whileDragging();
  scheduleSelectedImageRedraw();
  return true;
}

// A preview still open when the panel closes, the selection changes or the window loses focus
// becomes its undo step then.
function commitPendingImageAdjustment() {
  if (!imageAdjustmentPendingId) return false;
  imageAdjustmentPendingId = "";
  imageAdjustmentLivePreview = false;
  // Gesture step: the slider's last value, shown live until now, is the step.
  commitHistory();
  return true;
}

function scheduleSelectedImageRedraw() {
  if (imageAdjustmentRenderRaf) return;
  imageAdjustmentRenderRaf = requestAnimationFrame(() => {
    imageAdjustmentRenderRaf = 0;
    redrawSelectedImage();
  });
}

function redrawSelectedImage() {
  const image = selectedEditableImage();
  const view = image ? canvasViewOf(image.id, activeScope) : null;
  const element = view ? view.querySelector(".object-content") : null;
  const picture = element ? element.querySelector("img") : null;
  if (!picture) return false;
  restyleCanvasPicture(picture, element, image, activeScope);
  return true;
}

// The before view and the quick preview apply to the picture being adjusted only.
function imageVisualFlags(object) {
  const image = selectedEditableImage();
  const adjusted = Boolean(image) && image.id === object.id;
  return { before: adjusted && imageAdjustmentsPreviewOriginal, live: adjusted && imageAdjustmentLivePreview };
}

function clearImageAdjustmentBypass(image, key) {
  const bypass = presentationCore().imageAdjustmentBypassMap(image.style);
  if (bypass[key] !== true) return;
  const next = { ...bypass };
  delete next[key];
  image.style.imageAdjustmentBypass = next;
}

function setImageSliderControl(id, value, format) {
  const input = document.getElementById(id);
  if (!input) return;
  const number = ruleClamp(ruleNumber(value, Number(input.defaultValue)), Number(input.min), Number(input.max));
  input.value = String(number);
  const output = document.getElementById(id.replace(/Range$/, "Value"));
  if (output && format) output.textContent = format(number);
}

// The style key a slider of the panel writes now (the group sliders follow the chosen tone or range).
function imageSliderStyleKey(id) {
  const slider = IMAGE_SLIDERS.find((entry) => entry.id === id);
  if (slider) return slider.key;
  const balance = /^imageColorBalance(CyanRed|MagentaGreen|YellowBlue)Range$/.exec(id);
  if (balance) return `imageColorBalance${capitalized(imageColorBalanceTone)}${balance[1]}`;
  const hsl = /^imageHsl(Hue|Saturation|Lightness)Range$/.exec(id);
  if (hsl) return `imageHsl${capitalized(selectedImageHslRange())}${hsl[1]}`;
  return "";
}

function imageGroupSliderKey(idOrKey) {
  return /Range$/.test(idOrKey) ? imageSliderStyleKey(idOrKey) : "";
}

function selectedImageHslRange() {
  const select = document.getElementById("imageHslRangeSelect");
  const value = select ? select.value : "red";
  return IMAGE_HSL_RANGE_NAMES.includes(value) ? value : "red";
}

function capitalized(text) {
  return text ? text[0].toUpperCase() + text.slice(1) : "";
}

function openImageAdjustmentsAt(section) {
  if (!openImageAdjustmentsPopover()) return false;
  requestAnimationFrame(() => {
    const button = document.querySelector(`[data-image-section-toggle="${section}"]`);
    if (!button) return;
    const group = button.closest("details");
    if (group) group.open = true;
    button.scrollIntoView({ block: "center" });
    button.focus();
  });
  return true;
}

function bindImageAdjustmentsPanel() {
  const panel = document.getElementById("imageAdjustmentsPopover");
  if (!panel) return;
  ensureImageAdjustmentSliderToggleButtons();
  panel.addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (!target) return;
    const bypass = target.closest("[data-image-bypass]");
    const section = target.closest("[data-image-section-toggle]");
    const toggle = target.closest("[data-image-adjust-toggle]");
    if (bypass) toggleImageAdjustmentSlider(bypass.dataset.imageBypass);
    else if (section) toggleImageAdjustmentSection(section.dataset.imageSectionToggle);
    else if (toggle) toggleImageAdjustment(toggle.dataset.imageAdjustToggle);
    else if (target.closest("[data-image-adjustments-close]")) closeImageAdjustmentsPopover();
    else if (target.closest("#imageBeforeAfterButton")) setImageAdjustmentsPreviewOriginal(!imageAdjustmentsPreviewOriginal);
    else if (target.closest("#imageResetAllButton")) resetImageAdjustments();
    else if (target.closest("#imageFlattenButton")) flattenSelectedImageAdjustments();
  });
  const mask = document.getElementById("imageAdjustmentMask");
  if (mask) mask.addEventListener("change", () => updateImageFrameAdjustment("mask", mask.value));
  const radius = document.getElementById("imageAdjustmentBorderRadius");
  if (radius) radius.addEventListener("change", () => updateImageFrameAdjustment("radius", radius.value));
  window.addEventListener("blur", () => {
    if (commitPendingImageAdjustment()) refreshImageAdjustmentsPopover();
  });
  bindImageCurveEditor();
  bindImagePresetControls();
}

installCanvasSeams({ imageViewFlags: imageVisualFlags, closeImageAdjustments: closeImageAdjustmentsPopover });

// The frame of the one selected unlocked picture: its mask, or a corner radius no larger than half its
// shorter side.
function updateImageFrameAdjustment(kind, value) {
  const selection = selectedObjects();
  const image = selection.length === 1 && objectKinds.kindCan(selection[0], "isPicture") && selection[0].locked !== true ? selection[0] : null;
  if (!image) return false;
  const changed = changeRibbonObjects([image], `image-${kind}`, (object, style) => {
    if (kind === "mask") {
      style.imageMask = ruleChoice(value, ["none", "rounded", "ellipse"], "none");
      return;
    }
    const limit = Math.min(RIBBON_RADIUS_LIMIT, Math.floor(Math.min(ruleNumber(object.width, 0), ruleNumber(object.height, 0)) / 2));
    const radius = ruleClamp(ruleNumber(value === "" ? NaN : value, 0), 0, Math.max(0, limit));
    setLinkedCorners(style, radius);
    style.maskRadius = radius;
  });
  syncImageFrameAdjustmentControls(image);
  return changed;
}
