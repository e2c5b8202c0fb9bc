// The editor's one colour popover: the UI kit's office colour picker configured with the document's
// project colour and palette, the editor's texts and its recent colours, and the swatch buttons that
// stand in for the page's colour fields. Screen sampling would need a host sampler, which this host
// does not offer, so no pipette is shown.

const EDITOR_DEFAULT_COLOR = "#f5840b";
const EDITOR_RECENT_COLORS_KEY = "tarvoSlidesLastColors";
const EDITOR_USER_COLORS_LIMIT = 30;

let editorColorPicker = null;

function openColorValuePopover(input, anchor) {
  const controller = colorPickerController();
  if (!controller || !input) return false;
  controller.open(input, anchor || input);
  return true;
}

function closeColorPopover() {
  if (editorColorPicker) editorColorPicker.close();
}

// Wraps every colour field under the root in the kit's swatch button; answers how many were wrapped.
function setupColorPickerProxies(root = document) {
  const count = callKit("setupColorPickerProxies", 0, root, {
    openPicker: (input, button) => openColorValuePopover(input, button),
    translate: colorPickerText,
    noEyedropper: () => true,
    defaultColor: EDITOR_DEFAULT_COLOR,
    transparentLabel: t("transparent"),
    eyedropperLabel: t("pickColorFromScreen"),
    inputAriaLabel: () => t("colorSelectAria"),
    shouldOpenFromLabel: (input, label) => Boolean(label && label.classList && label.classList.contains("office-ribbon-color-button")),
  });
  return Number(count) || 0;
}

// Re-scans the whole page and brings every swatch in line with its field.
function updateColorPickerProxies() {
  const count = setupColorPickerProxies(document);
  const controller = colorPickerController();
  if (controller && typeof controller.sync === "function") {
    for (const input of document.querySelectorAll('input[type="color"]')) controller.sync(input);
  }
  return count;
}

// The ribbon's handle on the same popover.
function colorPickerGlobal() {
  return Object.freeze({
    open: (input, anchor) => openColorValuePopover(input, anchor),
    close: () => closeColorPopover(),
    reposition: () => {
      if (editorColorPicker && typeof editorColorPicker.reposition === "function") editorColorPicker.reposition();
    },
    // A field whose value a script set: its swatch shows the new colour.
    sync: (input) => {
      const controller = colorPickerController();
      if (controller && typeof controller.sync === "function" && input) controller.sync(input);
    },
  });
}

// ---- helpers

function colorPickerController() {
  if (editorColorPicker) return editorColorPicker;
  editorColorPicker = callKit("createOfficeColorPickerController", null, {
    defaultColor: EDITOR_DEFAULT_COLOR,
    translate: colorPickerText,
    recentStorageKey: EDITOR_RECENT_COLORS_KEY,
    recentLimit: 10,
    themeColumns: () => normalizeHexColor(project && project.settings ? project.settings.projectColor : "", EDITOR_DEFAULT_COLOR),
    userColors: projectPaletteColors,
    transparentLabel: t("transparent"),
    modalOwned: (input) => Boolean(input && input.closest && input.closest(".modal-backdrop")),
    noEyedropper: () => true,
    hexMaxLength: 11,
    liveAdvanced: true,
    outsideIgnoreSelector: "[data-color-menu-trigger]",
    resolveInput: findRebuiltColorInput,
  });
  return editorColorPicker;
}

// The catalogue text, else the kit's English text, else the editor's own lookup.
function colorPickerText(key, fallback) {
  if (ruleIsRecord(translations) && typeof translations[key] === "string") return translations[key];
  return fallback ? String(fallback) : t(key);
}

function projectPaletteColors() {
  const palette = project && project.settings && Array.isArray(project.settings.palette) ? project.settings.palette : [];
  const colors = [];
  for (const entry of palette) {
    const color = normalizeHexColor(ruleIsRecord(entry) ? entry.color : entry, "");
    if (color && !colors.includes(color)) colors.push(color);
  }
  return colors.slice(0, EDITOR_USER_COLORS_LIMIT);
}

// A field rebuilt while the popover was open: a gradient stop by its index in the inspector, else by id.
function findRebuiltColorInput(input) {
  if (!input || input.isConnected) return input;
  const stop = input.dataset ? input.dataset.gradientStopIndex : undefined;
  if (stop !== undefined) {
    const again = document.querySelector(`.inspector-panel input[type="color"][data-gradient-stop-index="${CSS.escape(stop)}"]`);
    if (again) return again;
  }
  return (input.id && document.getElementById(input.id)) || input;
}
