// Style presets: an object's appearance (its family's style keys and opacity) kept under a name in the
// document and applied to objects of the same family; the unnamed style clipboard behind copy and paste
// of a style; and the format painter, which copies on its first use and pastes on the next.

// The copied object style, the format painter's source and the preset chosen in the gallery.
let objectStyleClipboard = null;
let ribbonFormatPainterSourceId = "";
let activeStylePresetId = "";

const STYLE_CLIPBOARD_NAME = "Clipboard style";
const STYLE_PRESET_SWATCH_KEYS = Object.freeze(["fill", "background", "accent", "color", "borderColor", "trackColor"]);

function stylePresetFromObject(object, name) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  const picked = {};
  for (const key of stylePresetKeysForType(object.type)) {
    if (style[key] !== undefined && style[key] !== null) picked[key] = presentationCore().clone(style[key]);
  }
  return {
    id: ruleNewId("style-preset"),
    name: documentText(name).trim() || ruleText("stylePreset", "Style preset"),
    sourceType: documentText(object.type),
    family: stylePresetFamily(object.type),
    style: picked,
    opacity: ruleClamp(ruleNumber(object.opacity, 1), 0, 1),
  };
}

function applyStylePresetToObject(preset, object) {
  if (!stylePresetFits(preset, object) || object.locked === true) return false;
  object.style = ruleIsRecord(object.style) ? object.style : {};
  const before = JSON.stringify([object.style, object.opacity]);
  const allowed = new Set(stylePresetKeysForType(object.type));
  const style = ruleIsRecord(preset.style) ? preset.style : {};
  for (const [key, value] of Object.entries(style)) {
    if (allowed.has(key) && JSON.stringify(object.style[key]) !== JSON.stringify(value)) object.style[key] = presentationCore().clone(value);
  }
  const corners = ["radiusTL", "radiusTR", "radiusBR", "radiusBL"];
  if (style.radius !== undefined && !corners.some((key) => style[key] !== undefined) && allowed.has("radiusTL")) {
    for (const key of corners) object.style[key] = Math.max(0, ruleNumber(style.radius, 0));
    object.style.radiusLinked = true;
  }
  object.opacity = ruleClamp(ruleNumber(preset.opacity, ruleNumber(object.opacity, 1)), 0, 1);
  return JSON.stringify([object.style, object.opacity]) !== before;
}

function applyStylePresetById(presetId, objects = selectedObjects()) {
  const preset = stylePresetById(presetId);
  if (!preset) return false;
  return applyPresetToSelection(preset, objects, {
    applied: (count) => (objects.length > 1
      ? ruleText("stylePresetAppliedCount", "Style preset applied to {n} objects.", { n: count })
      : ruleText("stylePresetApplied", "Style preset applied.")),
    none: objects.length > 1
      ? ruleText("stylePresetNoCompatibleSelection", "No compatible unlocked objects are selected.")
      : ruleText("stylePresetNoCompatible", "This preset is not compatible with the selected object."),
  });
}

async function saveCurrentStylePreset() {
  const object = singleSelectedObject();
  if (!object || object.locked === true) return false;
  const presets = documentStylePresets();
  const proposed = `${objectTypeLabel(object.type)} ${presets.length + 1}`;
  const name = await askStylePresetName("save", proposed);
  if (!name) return false;
  const preset = stylePresetFromObject(object, name);
  return changeStylePresets("stylePresetSaved", "Style preset saved.", () => {
    presets.push(preset);
    activeStylePresetId = preset.id;
  });
}

function updateCurrentStylePreset(presetId = activeStylePresetId) {
  const object = singleSelectedObject();
  const preset = stylePresetById(presetId);
  if (!object || object.locked === true || !stylePresetFits(preset, object)) return false;
  const fresh = stylePresetFromObject(object, preset.name);
  return changeStylePresets("stylePresetUpdated", "Style preset updated.", () => {
    Object.assign(preset, { sourceType: fresh.sourceType, family: fresh.family, style: fresh.style, opacity: fresh.opacity });
    activeStylePresetId = preset.id;
  });
}

async function renameCurrentStylePreset(presetId = activeStylePresetId) {
  const preset = stylePresetById(presetId);
  if (!preset) return false;
  const name = await askStylePresetName("rename", preset.name, preset.id);
  if (!name || name === preset.name) return false;
  return changeStylePresets("stylePresetRenamed", "Style preset renamed.", () => {
    preset.name = name;
    activeStylePresetId = preset.id;
  });
}

async function deleteCurrentStylePreset(presetId = activeStylePresetId) {
  const preset = stylePresetById(presetId);
  if (!preset) return false;
  const question = ruleText("stylePresetDeleteConfirm", "Delete the style preset \u201c{name}\u201d?", { name: preset.name });
  if (!(await editorSeams.confirm(question))) return false;
  return changeStylePresets("stylePresetDeleted", "Style preset deleted.", () => {
    setProjectMember("stylePresets", documentStylePresets().filter((entry) => entry.id !== preset.id));
    if (activeStylePresetId === preset.id) activeStylePresetId = "";
  });
}

function copySelectedStyle() {
  const object = selectedObject();
  if (!object) return false;
  objectStyleClipboard = stylePresetFromObject(object, STYLE_CLIPBOARD_NAME);
  editorSeams.showToast(ruleText("styleCopied", "Object style copied."));
  return true;
}

function pasteSelectedStyle() {
  if (!objectStyleClipboard) {
    editorSeams.showToast(ruleText("nothingToPasteStyle", "Copy an object style first."), "error");
    return false;
  }
  return applyPresetToSelection(objectStyleClipboard, selectedObjects(), {
    applied: () => ruleText("stylePasted", "Style applied to selection."),
    none: ruleText("stylePresetNoCompatibleSelection", "No compatible unlocked objects are selected."),
  });
}

// The first use copies the selected object's style; the next use on another object pastes it there.
function runRibbonFormatPainter() {
  const selection = selectedObjects();
  if (selection.length !== 1) return false;
  const object = selection[0];
  if (objectStyleClipboard && ribbonFormatPainterSourceId && ribbonFormatPainterSourceId !== object.id) {
    pasteSelectedStyle();
    ribbonFormatPainterSourceId = "";
  } else {
    objectStyleClipboard = stylePresetFromObject(object, STYLE_CLIPBOARD_NAME);
    ribbonFormatPainterSourceId = object.id;
    editorSeams.showToast(ruleText("formatPainter", "Format Painter"));
  }
  editorSeams.notifyRibbonState();
  return true;
}

// The presets that fit an object, for the inspector's list and the popover.
function compatibleStylePresets(object) {
  return documentStylePresets().filter((preset) => stylePresetFits(preset, object));
}

// Up to three distinct colours of a preset for its card.
function stylePresetSwatches(preset) {
  const style = ruleIsRecord(preset.style) ? preset.style : {};
  const seen = [];
  for (const key of STYLE_PRESET_SWATCH_KEYS) {
    const value = typeof style[key] === "string" ? style[key].trim() : "";
    if (/^#[0-9a-f]{6}$/i.test(value) && !seen.some((color) => color.toLowerCase() === value.toLowerCase())) seen.push(value);
  }
  return seen.slice(0, 3);
}

// ---- helpers

function documentStylePresets() {
  if (!Array.isArray(project.stylePresets)) setProjectMember("stylePresets", []);
  return project.stylePresets;
}

function stylePresetById(presetId) {
  return documentStylePresets().find((preset) => preset.id === presetId) || null;
}

function stylePresetFits(preset, object) {
  return Boolean(preset && object) && preset.family === stylePresetFamily(object.type);
}

function singleSelectedObject() {
  const selection = selectedObjects();
  return selection.length === 1 ? selection[0] : null;
}

function objectTypeLabel(type) {
  return ruleText(type, humanizeKey(type));
}

function applyPresetToSelection(preset, objects, messages) {
  const eligible = objects.filter((object) => object.locked !== true && stylePresetFits(preset, object));
  if (!eligible.length) {
    editorSeams.showToast(messages.none, "error");
    return false;
  }
  const changed = performEdit(() => eligible.reduce((any, object) => applyStylePresetToObject(preset, object) || any, false));
  if (!changed) {
    renderCanvas();
    editorSeams.renderProperties();
  }
  editorSeams.showToast(messages.applied(eligible.length));
  editorSeams.notifyRibbonState();
  return true;
}

// A change of the document's presets shows only in the properties panel, so only the panel is redrawn.
function changeStylePresets(key, english, change) {
  performEdit(change, { redraw: () => editorSeams.renderProperties() });
  editorSeams.notifyRibbonState();
  editorSeams.showToast(ruleText(key, english));
  return true;
}
