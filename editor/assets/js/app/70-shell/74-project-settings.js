// The presentation settings dialog: three tabs refreshed from the document on every full render, and
// each field written back as one history step: title, description and page size, the measurement
// unit, the viewer, the typography defaults with their live preview, the project palette and the
// editor aids. A protected document keeps the dialog shut.

// The tab the project settings show.

const SETTINGS_TABS = Object.freeze(["general", "appearance", "editor"]);
const GRID_SIZE_MIN = 2;
const GRID_SIZE_MAX = 200;
const TYPOGRAPHY_PREVIEW_MAX_PX = 42;
// Light text colours are previewed on a dark box so they stay readable.
const TYPOGRAPHY_PREVIEW_LIGHT_LUMINANCE = 0.82;
// palette list -> the key of the rows it holds
const paletteRowKeys = new WeakMap();

function openProjectSettings() {
  if (presentationProtected()) {
    editorSeams.showToast(ruleText("unprotectFirst", "Unprotect the presentation first."), "error");
    return false;
  }
  const dialog = document.getElementById("projectSettingsDialog");
  if (!dialog) return false;
  activateSettingsTab("general");
  renderProjectProperties();
  dialog.classList.remove("hidden");
  return true;
}

function closeProjectSettings() {
  hideDialog("projectSettingsDialog");
}

// Every field shows the document's value; the palette rows are rebuilt.
function renderProjectProperties() {
  if (!project || !document.getElementById("projectSettingsDialog")) return;
  const { metadata, settings } = project;
  const editor = project.editor || {};
  showFieldValue("projectTitleInput", documentText(metadata.title));
  showFieldValue("projectAuthorInput", documentText(metadata.author));
  showFieldValue("projectDescriptionInput", documentText(metadata.description));
  showFieldValue("projectSizePreset", currentProjectSizePresetValue());
  showFieldValue("projectMeasurementUnitSelect", measurementUnit());
  setMeasurementInputValue(document.getElementById("projectWidthInput"), settings.width, { minPx: PAGE_SIZE_MIN, maxPx: PAGE_SIZE_MAX });
  setMeasurementInputValue(document.getElementById("projectHeightInput"), settings.height, { minPx: PAGE_SIZE_MIN, maxPx: PAGE_SIZE_MAX });
  showFieldValue("viewerBackgroundInput", normalizeHexColor(settings.viewerBackground, "#0b0f14"));
  showChecked("viewerDoNotScaleInput", settings.viewerDoNotScale === true);
  const typography = settings.typographyDefaults || {};
  showFieldValue("projectFontFamilyInput", documentText(typography.fontFamily));
  showFieldValue("projectTextColorInput", normalizeHexColor(typography.color, "#000000"));
  showFieldValue("projectFontSizeInput", ruleNumber(typography.fontSize, 14));
  showFieldValue("projectFontWeightSelect", String(ruleNumber(typography.fontWeight, 400)));
  showFieldValue("projectLineHeightInput", ruleNumber(typography.lineHeight, 1.2));
  renderTypographyPreview(typographyDefaultsFrom(typography));
  renderPaletteList();
  showChecked("showGridInput", editor.showGrid === true);
  setMeasurementInputValue(document.getElementById("gridSizeInput"), ruleNumber(editor.gridSize, 20), { minPx: GRID_SIZE_MIN, maxPx: GRID_SIZE_MAX });
  showChecked("snapGridInput", editor.snapToGrid === true);
  showChecked("snapObjectsInput", editor.snapToObjects !== false);
  showChecked("showRulersInput", !editor.rulers || editor.rulers.show !== false);
  showChecked("showGuidesInput", !editor.guides || editor.guides.show !== false);
  showChecked("snapGuidesInput", !editor.guides || editor.guides.snap !== false);
}

// A tab that the workspace hides cannot be chosen.
function activateSettingsTab(name) {
  const button = document.querySelector(`#projectSettingsDialog [data-settings-tab="${name}"]`);
  if (!SETTINGS_TABS.includes(name) || !button || button.classList.contains("hidden")) return false;
  for (const tab of document.querySelectorAll("#projectSettingsDialog [data-settings-tab]")) {
    const active = tab.dataset.settingsTab === name;
    tab.classList.toggle("active", active);
    tab.setAttribute("aria-pressed", active ? "true" : "false");
  }
  for (const pane of document.querySelectorAll("#projectSettingsDialog [data-settings-pane]")) {
    const active = pane.dataset.settingsPane === name;
    pane.classList.toggle("active", active);
    pane.classList.toggle("hidden", !active);
  }
  return true;
}

// The document-wide field behind each control of the dialog; each change is one step.
function applyProjectSetting(field, value) {
  if (!project || presentationProtected()) return false;
  if (field === "unit") return setProjectMeasurementUnit(documentText(value));
  if (field === "preset") return applyPageSizePreset(value);
  if (!performEdit(() => writeProjectSetting(field, value))) return false;
  if (field === "width" || field === "height") {
    editorSeams.fitCanvasToWindow();
    editorSeams.refreshRulers();
  }
  return true;
}

// Writes one field of the dialog into the document; false when the value is refused. A field but the
// page size marks the document changed even when the value is the one it had.
function writeProjectSetting(field, value) {
  const { metadata, settings } = project;
  switch (field) {
    case "title":
      metadata.title = documentText(value).trim() || ruleText("newPresentation", "New presentation");
      break;
    case "author":
    case "description":
      metadata[field] = documentText(value).trim();
      break;
    case "width":
    case "height": {
      const px = blankField(value) ? NaN : measurementToPx(value, NaN);
      if (!Number.isFinite(px)) return false;
      settings[field] = ruleClamp(presentationCore().round(px, 4), PAGE_SIZE_MIN, PAGE_SIZE_MAX);
      clampProjectGuidesToCanvas();
      break;
    }
    case "viewerBackground":
      settings.viewerBackground = normalizeHexColor(value, settings.viewerBackground || "#0b0f14");
      break;
    case "viewerDoNotScale":
      settings.viewerDoNotScale = value === true;
      break;
    default:
      return false;
  }
  if (field !== "width" && field !== "height") setDirty(true);
  return true;
}

// The typography defaults as the fields give them, clamped as stored.
function typographyDefaultsFrom(values) {
  const source = ruleIsRecord(values) ? values : {};
  return {
    fontFamily: normalizeFontFamilyName(source.fontFamily) || DEFAULT_TYPOGRAPHY.fontFamily,
    color: normalizeHexColor(source.color, "#000000"),
    fontSize: ruleClamp(ruleNumber(source.fontSize, 14), 8, 240),
    fontWeight: ruleClamp(Math.round(ruleNumber(source.fontWeight, 400) / 100) * 100, 100, 900),
    lineHeight: ruleClamp(ruleNumber(source.lineHeight, 1.2), 0.7, 3),
  };
}

function applyTypographyDefaults(values) {
  if (!project || presentationProtected()) return false;
  return performEdit(() => {
    project.settings.typographyDefaults = typographyDefaultsFrom(values);
    return true;
  });
}

// The preview box: family with a fallback, the size capped so the sample fits the dialog.
function typographyPreviewStyle(typography) {
  return {
    fontFamily: cssFontFamilyValue(typography.fontFamily),
    color: typography.color,
    fontWeight: String(typography.fontWeight),
    lineHeight: String(typography.lineHeight),
    fontSize: `${Math.min(typography.fontSize, TYPOGRAPHY_PREVIEW_MAX_PX)}px`,
    background: hexLuminance(typography.color) > TYPOGRAPHY_PREVIEW_LIGHT_LUMINANCE ? "#344054" : "#ffffff",
  };
}

// The relative luminance (WCAG) of a hex colour.
function hexLuminance(hex) {
  const color = normalizeHexColor(hex, "#000000");
  const linear = (start) => {
    const value = parseInt(color.slice(start, start + 2), 16) / 255;
    return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(1) + 0.7152 * linear(3) + 0.0722 * linear(5);
}

// ---- palette

function addPaletteColor() {
  if (!project || presentationProtected()) return false;
  const palette = project.settings.palette;
  if (palette.length >= PROJECT_PALETTE_LIMIT) return false;
  return performEdit(() => {
    palette.push({
      id: ruleNewId("palette"),
      name: ruleText("paletteColorDefault", "Color {n}", { n: palette.length + 1 }),
      color: normalizeHexColor(project.settings.projectColor, "#f5840b"),
    });
    return true;
  });
}

// field: "name", "color" or "hex"; an invalid hex text changes nothing.
function updatePaletteEntry(entryId, field, value) {
  if (!project || presentationProtected()) return false;
  const palette = project.settings.palette;
  const index = palette.findIndex((entry) => entry.id === entryId);
  if (index < 0) return false;
  const entry = palette[index];
  return performEdit(() => {
    if (field === "name") {
      entry.name = documentText(value).trim() || ruleText("paletteColorDefault", "Color {n}", { n: index + 1 });
    } else {
      const color = normalizeHexColor(value, "");
      if (!color) return false;
      entry.color = color;
      if (entry.id === "palette-primary") project.settings.projectColor = color;
    }
    return true;
  });
}

function deletePaletteEntry(entryId) {
  if (!project || presentationProtected()) return false;
  const palette = project.settings.palette;
  const index = palette.findIndex((entry) => entry.id === entryId);
  if (index < 0) return false;
  return performEdit(() => {
    palette.splice(index, 1);
    return true;
  });
}

// ---- editor aids

function applyEditorAidSetting(field, value) {
  if (!project || presentationProtected()) return false;
  const editor = project.editor || setProjectMember("editor", {});
  if (!ruleIsRecord(editor.rulers)) editor.rulers = { show: true };
  if (!ruleIsRecord(editor.guides)) editor.guides = { show: true, snap: true, items: [] };
  return performEdit(() => {
    if (field === "gridSize") {
      const px = blankField(value) ? NaN : measurementToPx(value, NaN);
      if (!Number.isFinite(px)) return false;
      editor.gridSize = ruleClamp(Math.round(px), GRID_SIZE_MIN, GRID_SIZE_MAX);
    } else if (field === "showGrid" || field === "snapToGrid" || field === "snapToObjects") {
      editor[field] = value === true;
    } else if (field === "showRulers") {
      editor.rulers.show = value === true;
    } else if (field === "showGuides" || field === "snapGuides") {
      editor.guides[field === "showGuides" ? "show" : "snap"] = value === true;
    } else {
      return false;
    }
    return true;
  }, { redraw: redrawEditorAids });
}

// The aids are drawn on the canvas and the rulers, and the ribbon shows their switches.
function redrawEditorAids() {
  renderCanvas();
  editorSeams.refreshRulers();
  editorSeams.notifyRibbonState();
}

// Bound once at start-up.
function bindProjectSettings() {
  const dialog = document.getElementById("projectSettingsDialog");
  if (!dialog || dialog.dataset.settingsBound === "1") return;
  dialog.dataset.settingsBound = "1";
  for (const tab of dialog.querySelectorAll("[data-settings-tab]")) tab.addEventListener("click", () => activateSettingsTab(tab.dataset.settingsTab));
  bindClicks({
    closeProjectSettingsButton: closeProjectSettings,
    doneProjectSettingsButton: closeProjectSettings,
    addPaletteColorButton: addPaletteColor,
    presentationProtectionButton: () => {
      closeProjectSettings();
      openPresentationProperties();
    },
  });
  dialog.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    closeProjectSettings();
  });
  const onChange = (id, handler) => {
    const field = document.getElementById(id);
    if (field) field.addEventListener("change", () => handler(field.type === "checkbox" ? field.checked : field.value));
  };
  for (const [id, field] of [["projectTitleInput", "title"], ["projectAuthorInput", "author"], ["projectDescriptionInput", "description"],
    ["projectWidthInput", "width"], ["projectHeightInput", "height"], ["projectMeasurementUnitSelect", "unit"],
    ["projectSizePreset", "preset"], ["viewerBackgroundInput", "viewerBackground"], ["viewerDoNotScaleInput", "viewerDoNotScale"]]) {
    onChange(id, (value) => applyProjectSetting(field, value));
  }
  for (const [id, field] of [["showGridInput", "showGrid"], ["gridSizeInput", "gridSize"], ["snapGridInput", "snapToGrid"],
    ["snapObjectsInput", "snapToObjects"], ["showRulersInput", "showRulers"], ["showGuidesInput", "showGuides"], ["snapGuidesInput", "snapGuides"]]) {
    onChange(id, (value) => applyEditorAidSetting(field, value));
  }
  for (const id of TYPOGRAPHY_FIELD_IDS) {
    const field = document.getElementById(id);
    if (!field) continue;
    field.addEventListener("input", () => renderTypographyPreview(typographyDefaultsFrom(readTypographyFields())));
    field.addEventListener("change", () => applyTypographyDefaults(readTypographyFields()));
  }
  bindPaletteList();
}

// ---- helpers

const TYPOGRAPHY_FIELD_IDS = Object.freeze(["projectFontFamilyInput", "projectTextColorInput", "projectFontSizeInput",
  "projectFontWeightSelect", "projectLineHeightInput"]);

function readTypographyFields() {
  const value = (id) => (document.getElementById(id) || {}).value;
  return {
    fontFamily: value("projectFontFamilyInput"),
    color: value("projectTextColorInput"),
    fontSize: value("projectFontSizeInput"),
    fontWeight: value("projectFontWeightSelect"),
    lineHeight: value("projectLineHeightInput"),
  };
}

function renderTypographyPreview(typography) {
  const preview = document.getElementById("typographyDefaultPreview");
  if (preview) Object.assign(preview.style, typographyPreviewStyle(typography));
}

// The rows are made again only when the entries or the labels' language change; otherwise their values
// are brought in line, which also puts back a hex text that was refused.
function renderPaletteList() {
  const list = document.getElementById("paletteList");
  if (!list) return;
  const palette = project.settings.palette;
  const labels = { color: ruleText("color", "Color"), name: ruleText("name", "Name"), remove: ruleText("delete", "Delete") };
  const key = JSON.stringify([labels, palette.map((entry) => entry.id)]);
  if (paletteRowKeys.get(list) !== key) {
    list.replaceChildren(...palette.map((entry) => paletteRow(entry, labels)));
    hydrateIcons(list);
    paletteRowKeys.set(list, key);
  }
  palette.forEach((entry, index) => showPaletteValues(list.children[index], entry));
  const add = document.getElementById("addPaletteColorButton");
  if (add) add.disabled = palette.length >= PROJECT_PALETTE_LIMIT;
}

function bindPaletteList() {
  const list = document.getElementById("paletteList");
  if (!list) return;
  list.addEventListener("change", (event) => {
    const field = event.target instanceof Element ? event.target.closest("[data-palette-field]") : null;
    const row = field ? field.closest("[data-palette-id]") : null;
    if (row && !updatePaletteEntry(row.dataset.paletteId, field.dataset.paletteField, field.value)) renderPaletteList();
  });
  list.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-delete-palette]") : null;
    if (button) deletePaletteEntry(button.dataset.deletePalette);
  });
}

function showFieldValue(id, value) {
  const field = document.getElementById(id);
  if (field && document.activeElement !== field) field.value = value === null || value === undefined ? "" : String(value);
}

function blankField(value) {
  return documentText(value).trim() === "";
}

function showChecked(id, checked) {
  const field = document.getElementById(id);
  if (field) field.checked = checked;
}

function paletteRow(entry, labels) {
  const row = document.createElement("div");
  row.className = "palette-row";
  row.dataset.paletteId = entry.id;
  const color = Object.assign(document.createElement("input"), { type: "color" });
  color.dataset.paletteField = "color";
  color.setAttribute("aria-label", labels.color);
  const name = Object.assign(document.createElement("input"), { type: "text" });
  name.dataset.paletteField = "name";
  name.setAttribute("aria-label", labels.name);
  const hex = Object.assign(document.createElement("input"), { type: "text", spellcheck: false });
  hex.dataset.paletteField = "hex";
  hex.setAttribute("aria-label", "Hex");
  const remove = document.createElement("button");
  remove.type = "button";
  remove.className = "icon-button danger-text";
  remove.dataset.deletePalette = entry.id;
  remove.title = labels.remove;
  remove.setAttribute("aria-label", remove.title);
  remove.append(lucideIcon("trash-2"));
  row.append(color, name, hex, remove);
  return row;
}

function showPaletteValues(row, entry) {
  const values = { color: entry.color, name: documentText(entry.name), hex: entry.color };
  for (const [field, value] of Object.entries(values)) {
    const input = row.querySelector(`[data-palette-field="${field}"]`);
    if (input && input.value !== value) input.value = value;
  }
}
