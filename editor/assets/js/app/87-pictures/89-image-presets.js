// Image adjustment presets: the built-in looks and the document's own, applied in one step, previewed
// while the pointer rests on one, saved, renamed, duplicated, deleted and exchanged as preset files; and
// copying one picture's adjustments to others.

// The picture a preset is previewed on while hovered, and its look before.
let imagePresetHoverSnapshot = null;
let imagePresetHoverObjectId = "";

const IMAGE_PRESET_FILE_FORMAT = "tarvo-image-adjustment-preset";
const IMAGE_PRESET_LIMIT = 100;
const BUILTIN_IMAGE_PRESETS = Object.freeze([
  ["warm", "presetWarm", "Warm", "color", { imageTemperature: 28, imageTint: 6, imageSaturation: 108, imageContrast: 104 }],
  ["cool", "presetCool", "Cool", "color", { imageTemperature: -28, imageTint: -3, imageSaturation: 104, imageContrast: 102 }],
  ["high-contrast", "presetHighContrast", "High Contrast", "tone", { imageContrast: 128, imageClarity: 24, imageSaturation: 108 }],
  ["black-white", "presetBlackWhite", "Black & White", "color", { imageGrayscale: 100, imageContrast: 112, imageClarity: 12 }],
  ["soft", "presetSoft", "Soft", "tone", { imageContrast: 92, imageHighlights: -12, imageShadows: 16, imageSaturation: 94, blur: 0.5 }],
  ["document-scan", "presetDocumentScan", "Document Scan", "document", { imageGrayscale: 100, imageContrast: 145, imageLevelsBlack: 8,
    imageLevelsWhite: 94, imageUnsharpAmount: 70, imageUnsharpRadius: 1, imageUnsharpThreshold: 6 }],
  ["vintage", "presetVintage", "Vintage", "creative", { imageTemperature: 18, imageSaturation: 78, imageContrast: 94, imageSepia: 28,
    imageVignetteAmount: 22, imageVignetteFeather: 62 }],
].map(([id, key, name, category, style]) => Object.freeze({ id: `builtin:${id}`, key, name, category, style: Object.freeze(style), builtin: true })));

let activeImagePresetId = "";

// The built-in presets (names localised) and then the document's.
function imageAdjustmentPresetList() {
  const own = Array.isArray(project && project.imageAdjustmentPresets) ? project.imageAdjustmentPresets : [];
  return [...BUILTIN_IMAGE_PRESETS.map((preset) => ({ ...preset, name: ruleText(preset.key, preset.name) })), ...own];
}

function applyImageAdjustmentPreset(presetId, { commit = true, toast = true } = {}) {
  const image = selectedEditableImage();
  const preset = imageAdjustmentPresetList().find((entry) => entry.id === presetId);
  if (!image || !preset) return false;
  if (!commit) {
    writeImageAdjustmentValues(image, preset.style);
    renderCanvas();
    return true;
  }
  performEdit(() => {
    writeImageAdjustmentValues(image, preset.style);
  });
  refreshImageAdjustmentsPopover();
  if (toast) editorSeams.showToast(ruleText("imagePresetApplied", "Image adjustment preset applied."), "success");
  return true;
}

async function saveImageAdjustmentPreset() {
  const image = selectedEditableImage();
  if (!image) return false;
  const presets = project.imageAdjustmentPresets;
  if (presets.length >= IMAGE_PRESET_LIMIT) return false;
  const answer = await editorSeams.promptText({
    title: ruleText("savePreset", "Save preset"), label: ruleText("presetName", "Preset name"),
    value: `${ruleText("imageAdjustments", "Image Adjustments")} ${presets.length + 1}`, confirmLabel: ruleText("save", "Save"),
  });
  if (answer === null || answer === undefined) return false;
  const preset = { id: ruleNewId("image-preset"), name: String(answer).trim() || `${ruleText("presets", "Presets")} ${presets.length + 1}`,
    category: "custom", style: pickStyleKeys(image.style, IMAGE_ADJUSTMENT_PRESET_KEYS) };
  return addImagePreset(preset, ruleText("imagePresetSaved", "Image adjustment preset saved."));
}

async function renameImageAdjustmentPreset() {
  const preset = chosenDocumentPreset();
  if (!preset) return false;
  const answer = await editorSeams.promptText({
    title: ruleText("renamePreset", "Rename preset"), label: ruleText("presetName", "Preset name"),
    value: preset.name, confirmLabel: ruleText("rename", "Rename"),
  });
  if (answer === null || answer === undefined) return false;
  return changeImagePresets(() => {
    preset.name = String(answer).trim() || preset.name;
  }, ruleText("imagePresetRenamed", "Image preset renamed."));
}

function duplicateImageAdjustmentPreset() {
  const preset = imageAdjustmentPresetList().find((entry) => entry.id === activeImagePresetId);
  if (!preset) return false;
  return addImagePreset({ id: ruleNewId("image-preset"), name: `${preset.name} Copy`, category: ruleChoice(preset.category, IMAGE_PRESET_CATEGORIES, "custom"),
    style: pickStyleKeys(preset.style, IMAGE_ADJUSTMENT_PRESET_KEYS) }, ruleText("imagePresetDuplicated", "Image preset duplicated."));
}

function deleteImageAdjustmentPreset() {
  const preset = chosenDocumentPreset();
  if (!preset) return false;
  return changeImagePresets(() => {
    setProjectMember("imageAdjustmentPresets", project.imageAdjustmentPresets.filter((entry) => entry !== preset));
    activeImagePresetId = "";
  }, ruleText("imagePresetDeleted", "Image adjustment preset deleted."));
}

async function exportImageAdjustmentPreset() {
  const preset = imageAdjustmentPresetList().find((entry) => entry.id === activeImagePresetId);
  const bridge = desktopBridge();
  if (!preset || !bridge || typeof bridge.saveImageAdjustmentPresetFile !== "function") return false;
  const name = preset.name.replace(/[^\p{L}\p{N}_-]+/gu, "-").replace(/^-+|-+$/g, "") || "image-preset";
  try {
    const answer = await bridge.saveImageAdjustmentPresetFile({ name, text: imagePresetFileText(preset) });
    if (ruleIsRecord(answer) && answer.canceled === true) return false;
    editorSeams.showToast(ruleText("imagePresetExported", "Image preset exported."), "success");
    return true;
  } catch (error) {
    warnQuietly("Preset export", error);
    editorSeams.showToast(errorSentence(error, ruleText("commandFailed", "The command could not be completed.")), "error");
    return false;
  }
}

async function importImageAdjustmentPreset() {
  const bridge = desktopBridge();
  if (!bridge || typeof bridge.openImageAdjustmentPreset !== "function") return false;
  let answer;
  try {
    answer = await bridge.openImageAdjustmentPreset();
  } catch (error) {
    warnQuietly("Preset import", error);
    editorSeams.showToast(errorSentence(error, ruleText("commandFailed", "The command could not be completed.")), "error");
    return false;
  }
  if (!ruleIsRecord(answer) || answer.canceled === true) return false;
  const preset = imagePresetFromFileText(answer.text);
  if (!preset) {
    editorSeams.showToast(ruleText("invalidImagePreset", "The selected file is not a valid Image Adjustment preset."), "error");
    return false;
  }
  if (project.imageAdjustmentPresets.length >= IMAGE_PRESET_LIMIT) return false;
  return addImagePreset(preset, ruleText("imagePresetImported", "Image preset imported."));
}

// A preset from a preset file's text, with a new id, or null when the text is not a preset file.
function imagePresetFromFileText(text) {
  let data;
  try {
    data = JSON.parse(documentText(text));
  } catch {
    return null;
  }
  if (!ruleIsRecord(data) || data.format !== IMAGE_PRESET_FILE_FORMAT || !ruleIsRecord(data.style)) return null;
  const [preset] = normalizeImageAdjustmentPresets([{ name: data.name, category: data.category, style: data.style }]);
  return { ...preset, id: ruleNewId("image-preset"), name: documentText(data.name).trim() || `${ruleText("presets", "Presets")} ${project.imageAdjustmentPresets.length + 1}` };
}

function imagePresetFileText(preset) {
  return JSON.stringify({ format: IMAGE_PRESET_FILE_FORMAT, version: 1, name: preset.name,
    category: ruleChoice(preset.category, IMAGE_PRESET_CATEGORIES, "custom"), style: pickStyleKeys(preset.style, IMAGE_ADJUSTMENT_PRESET_KEYS) }, null, 2);
}

// The first hover saves the picture's values; ending it puts them back, with the hidden adjustments.
function previewImageAdjustmentPreset(presetId) {
  const image = selectedEditableImage();
  if (!image) return false;
  if (!imagePresetHoverSnapshot) {
    imagePresetHoverSnapshot = { values: pickStyleKeys(image.style, IMAGE_ADJUSTMENT_PRESET_KEYS), bypass: presentationCore().clone(image.style.imageAdjustmentBypass || {}) };
    imagePresetHoverObjectId = image.id;
  }
  return applyImageAdjustmentPreset(presetId, { commit: false, toast: false });
}

function endImagePresetHover() {
  const snapshot = imagePresetHoverSnapshot;
  const objectId = imagePresetHoverObjectId;
  imagePresetHoverSnapshot = null;
  imagePresetHoverObjectId = "";
  const image = selectedEditableImage();
  if (!snapshot || !image || image.id !== objectId) return false;
  writeImageAdjustmentValues(image, snapshot.values);
  image.style.imageAdjustmentBypass = snapshot.bypass;
  renderCanvas();
  return true;
}

function copyImageAdjustments(image) {
  if (!image) return false;
  setImageAdjustmentClipboard(pickStyleKeys(image.style, IMAGE_ADJUSTMENT_PRESET_KEYS));
  renderImagePresetControls();
  editorSeams.showToast(ruleText("imageAdjustmentsCopied", "Image adjustments copied."), "success");
  return true;
}

function pasteImageAdjustments(targets) {
  if (!imageAdjustmentClipboard) {
    editorSeams.showToast(ruleText("noImageAdjustmentsCopied", "No image adjustments have been copied yet."), "info");
    return false;
  }
  const images = (targets || []).filter((object) => objectKinds.kindCan(object, "isPicture") && object.locked !== true);
  if (!images.length) return false;
  performEdit(() => {
    for (const image of images) writeImageAdjustmentValues(image, imageAdjustmentClipboard);
  });
  refreshImageAdjustmentsPopover();
  editorSeams.showToast(ruleText("imageAdjustmentsPasted", "Image adjustments pasted."), "success");
  return true;
}

function renderImagePresetControls() {
  const list = document.querySelector(".image-preset-list");
  if (!list) return;
  const presets = imageAdjustmentPresetList();
  if (!presets.some((preset) => preset.id === activeImagePresetId)) activeImagePresetId = "";
  list.replaceChildren(...presets.map((preset) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "image-preset-chip";
    button.dataset.imagePresetId = preset.id;
    button.textContent = preset.name;
    button.setAttribute("aria-pressed", String(preset.id === activeImagePresetId));
    return button;
  }));
  const chosen = presets.find((preset) => preset.id === activeImagePresetId);
  const own = Boolean(chosen) && !chosen.builtin;
  const bridge = desktopBridge();
  const enable = { rename: own, delete: own, duplicate: Boolean(chosen), export: Boolean(chosen) && Boolean(bridge && bridge.saveImageAdjustmentPresetFile),
    import: Boolean(bridge && bridge.openImageAdjustmentPreset), paste: Boolean(imageAdjustmentClipboard) };
  for (const button of document.querySelectorAll("[data-image-preset-action]")) {
    const action = button.dataset.imagePresetAction;
    if (action in enable) button.disabled = !enable[action];
  }
}

// ---- helpers

function writeImageAdjustmentValues(image, values) {
  Object.assign(image.style, presentationCore().imagePipeline.neutralPatch(), pickStyleKeys(values, IMAGE_ADJUSTMENT_PRESET_KEYS));
  image.style.imageAdjustmentSections = presentationCore().normalizeImageAdjustmentSections(image.style.imageAdjustmentSections);
}

function chosenDocumentPreset() {
  return (project.imageAdjustmentPresets || []).find((entry) => entry.id === activeImagePresetId) || null;
}

function addImagePreset(preset, message) {
  return changeImagePresets(() => {
    setProjectMember("imageAdjustmentPresets", [...project.imageAdjustmentPresets, preset]);
    activeImagePresetId = preset.id;
  }, message);
}

// The document's presets changed by `change` as one step; the preset row is drawn again.
function changeImagePresets(change, message) {
  performEdit(change, { redraw: () => renderImagePresetControls() });
  editorSeams.showToast(message, "success");
  return true;
}

function bindImagePresetControls() {
  const list = document.querySelector(".image-preset-list");
  if (list) {
    list.addEventListener("click", (event) => {
      const chip = event.target instanceof Element ? event.target.closest("[data-image-preset-id]") : null;
      if (!chip) return;
      endImagePresetHover();
      activeImagePresetId = chip.dataset.imagePresetId;
      applyImageAdjustmentPreset(activeImagePresetId);
    });
    list.addEventListener("pointerover", (event) => {
      const chip = event.target instanceof Element ? event.target.closest("[data-image-preset-id]") : null;
      if (chip) previewImageAdjustmentPreset(chip.dataset.imagePresetId);
    });
    list.addEventListener("pointerleave", () => endImagePresetHover());
  }
  const actions = {
    save: saveImageAdjustmentPreset, rename: renameImageAdjustmentPreset, duplicate: duplicateImageAdjustmentPreset,
    delete: deleteImageAdjustmentPreset, export: exportImageAdjustmentPreset, import: importImageAdjustmentPreset,
    copy: () => handleImageCommand("copy-adjustments"), paste: () => handleImageCommand("paste-adjustments"),
  };
  for (const button of document.querySelectorAll("[data-image-preset-action]")) {
    const action = actions[button.dataset.imagePresetAction];
    if (action) button.addEventListener("click", () => action());
  }
}
