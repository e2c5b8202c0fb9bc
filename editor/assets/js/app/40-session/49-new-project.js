// The new-project dialog's rules: its remembered choices, the page size presets, and creating a new
// document or changing the open document's page setup from what the dialog holds. The dialog's
// markup belongs to the editor page, which draws the view given here.

const NEW_PROJECT_PAGES_MAX = 999;
const PAGE_SIZE_PRESETS = Object.freeze([
  ["screen", "hd", "HD", 1280, 720, "px"], ["screen", "full-hd", "Full HD", 1920, 1080, "px"],
  ["screen", "4-3", "4:3", 1024, 768, "px"], ["screen", "square", "Square", 1080, 1080, "px", "square"],
  ["screen", "portrait-hd", "Portrait", 1080, 1920, "px", "portrait"], ["screen", "4k", "4K", 3840, 2160, "px"],
  ["print", "a3", "A3", 297, 420, "mm"], ["print", "a4", "A4", 210, 297, "mm"], ["print", "a5", "A5", 148, 210, "mm"],
  ["print", "a6", "A6", 105, 148, "mm"], ["print", "b3", "B3", 353, 500, "mm"], ["print", "b4", "B4", 250, 353, "mm"],
  ["print", "b5", "B5", 176, 250, "mm"], ["print", "b6", "B6", 125, 176, "mm"],
  ["print", "business-card-eu", "Business Card", 85, 55, "mm"], ["print", "business-card-us", "US Business Card", 3.5, 2, "inch"],
  ["print", "dl", "DL", 99, 210, "mm"], ["print", "letter", "Letter", 8.5, 11, "inch"],
  ["print", "legal", "Legal", 8.5, 14, "inch"], ["print", "tabloid", "Tabloid", 11, 17, "inch"],
].map(([group, presetId, label, width, height, unit, labelKey = ""]) => Object.freeze({ group, id: presetId, label, labelKey, width, height, unit })));

// For a new document (`properties` false) or the open document's page setup (`properties` true).
function openNewProjectDialog(options = {}) {
  const properties = options.properties === true;
  editingProjectSetup = properties;
  const locked = properties && Boolean(project && project.settings.protection.enabled);
  if (!properties) newProjectDraft = newProjectDraftFromPrefs(readNewProjectPrefs());
  const view = {
    properties,
    locked,
    title: properties ? documentText(project.metadata.title) : ruleText("untitledProject", "Untitled project"),
    width: properties ? project.settings.width : newProjectDraft.width,
    height: properties ? project.settings.height : newProjectDraft.height,
    heading: properties ? ruleText("properties", "Properties") : ruleText("createNewProject", "New project"),
    action: properties ? ruleText("apply", "Apply") : ruleText("createProject", "Create project"),
    showMoreSettings: properties,
    presets: PAGE_SIZE_PRESETS.filter((preset) => preset.group === "screen"),
  };
  editorSeams.showNewProjectDialog(view);
  return view;
}

function openPresentationSetup() {
  return openNewProjectDialog({ properties: true });
}

// Creates the document (or applies the page setup) from the dialog's fields; resolves whether it did.
function createNewProjectFromDialog(values = editorSeams.readNewProjectDialog()) {
  const fields = ruleIsRecord(values) ? values : {};
  const width = newProjectPageSide(fields.width, editingProjectSetup ? project.settings.width : newProjectDraft.width);
  const height = newProjectPageSide(fields.height, editingProjectSetup ? project.settings.height : newProjectDraft.height);
  const title = documentText(fields.title).trim() || ruleText("untitledProject", "Untitled project");
  if (editingProjectSetup) return applyProjectSetup(title, width, height);
  const pages = ruleClamp(Math.round(ruleNumber(fields.pages, newProjectDraft.pages)), 1, NEW_PROJECT_PAGES_MAX);
  newProjectDraft = { ...newProjectDraft, width, height, pages };
  writeNewProjectPrefs({ ...newProjectDraft, category: newProjectCategory });
  clearRecoveryCopy();
  const blank = createBlankProject();
  blank.metadata.title = title;
  Object.assign(blank.settings, {
    width, height, measurementUnit: "px", documentIntent: newProjectCategory,
    pageLayout: { ...newProjectDraft.pageLayout }, margins: { ...newProjectDraft.margins }, bleed: { ...newProjectDraft.bleed },
    layout: { columns: ruleClamp(Math.round(ruleNumber(newProjectDraft.layout.columns, 1)), 1, 12), gutter: Math.max(0, ruleNumber(newProjectDraft.layout.gutter, 24)) },
  });
  if (pages > 1) {
    blank.slides = Array.from({ length: pages }, (unused, index) => ({ ...createSlide(index + 1), masterPageId: blank.master.id }));
    blank.settings.startSlideId = blank.slides[0].id;
  }
  project = normalizeProject(blank);
  noteNormalisedDocument(project);
  showFirstSlideOfNewDocument();
  const journal = authorshipJournal();
  if (journal) journal.reset({ discardPrevious: true });
  callBridge("clearProjectPath").catch((error) => warnQuietly("Project path", error));
  performEdit(() => {
    resetHistory();
    setDirty(true);
    editorSeams.closeNewProjectDialog();
  }, { record: false });
  editorSeams.fitCanvasToWindow();
  editorSeams.refreshRulers();
  return true;
}

// Remembered choices; unreadable or non-object content reads as none.
function readNewProjectPrefs() {
  try {
    const value = JSON.parse(window.localStorage.getItem(NEW_PROJECT_PREFS_KEY) || "null");
    return ruleIsRecord(value) ? value : {};
  } catch {
    return {};
  }
}

function newProjectDraftFromPrefs(prefs) {
  const source = ruleIsRecord(prefs) ? prefs : {};
  const box = (raw) => {
    const sides = ruleIsRecord(raw) ? raw : {};
    const result = {};
    for (const side of ["top", "right", "bottom", "left"]) result[side] = Math.max(0, ruleNumber(sides[side], 0));
    result.inside = Math.max(0, ruleNumber(sides.inside, result.left));
    result.outside = Math.max(0, ruleNumber(sides.outside, result.right));
    return result;
  };
  const pageLayout = ruleIsRecord(source.pageLayout) ? source.pageLayout : {};
  const layout = ruleIsRecord(source.layout) ? source.layout : {};
  return {
    width: newProjectPageSide(source.width, 1280),
    height: newProjectPageSide(source.height, 720),
    pages: ruleClamp(Math.round(ruleNumber(source.pages, 1)), 1, NEW_PROJECT_PAGES_MAX),
    pageLayout: { facingPages: pageLayout.facingPages === true, firstPageSide: pageLayout.firstPageSide === "left" ? "left" : "right" },
    margins: box(source.margins),
    bleed: box(source.bleed),
    layout: { columns: ruleClamp(Math.round(ruleNumber(layout.columns, 1)), 1, 12), gutter: Math.max(0, ruleNumber(layout.gutter, 24)) },
  };
}

// A preset chosen in the dialog: screen sizes reset margins, bleed and columns; print sizes set 15 mm
// margins, 3 mm bleed and a 5 mm gutter.
function selectNewProjectPreset(presetId) {
  const preset = PAGE_SIZE_PRESETS.find((entry) => entry.id === presetId);
  if (!preset) return false;
  const size = newProjectPresetPx(preset);
  const box = (value) => ({ top: value, right: value, bottom: value, left: value, inside: value, outside: value });
  const mm = MEASUREMENT_UNITS.mm.pxPerUnit;
  const print = preset.group === "print";
  newProjectDraft = {
    ...newProjectDraft, width: newProjectPageSide(size.width, 1280), height: newProjectPageSide(size.height, 720),
    margins: box(print ? 15 * mm : 0), bleed: box(print ? 3 * mm : 0), layout: { columns: 1, gutter: print ? 5 * mm : 24 },
  };
  return true;
}

function newProjectPresetPx(preset) {
  const unit = MEASUREMENT_UNITS[preset.unit] || MEASUREMENT_UNITS.px;
  return { width: preset.width * unit.pxPerUnit, height: preset.height * unit.pxPerUnit };
}

function matchingPageSizePreset(width, height) {
  return PAGE_SIZE_PRESETS.find((preset) => {
    const size = newProjectPresetPx(preset);
    return Math.abs(size.width - width) < 0.08 && Math.abs(size.height - height) < 0.08;
  }) || null;
}

// The preset named by a choice "preset:" + group + ":" + id, as {category, preset}, else null.
function projectSettingsPresetFromValue(value) {
  const [prefix, group, presetId] = documentText(value).split(":");
  const preset = PAGE_SIZE_PRESETS.find((entry) => entry.group === group && entry.id === presetId);
  return prefix === "preset" && preset ? { category: group, preset } : null;
}

// The project settings' choice for the open document's page: its preset, else "custom".
function currentProjectSizePresetValue() {
  const preset = project ? matchingPageSizePreset(project.settings.width, project.settings.height) : null;
  return preset ? `preset:${preset.group}:${preset.id}` : "custom";
}

// A preset chosen in the project settings: page size, the preset's unit, guides kept inside.
function applyPageSizePreset(value) {
  const chosen = projectSettingsPresetFromValue(value);
  if (!chosen || !project) return false;
  const preset = chosen.preset;
  const size = newProjectPresetPx(preset);
  return performEdit(() => {
    project.settings.width = size.width;
    project.settings.height = size.height;
    project.settings.measurementUnit = preset.unit;
    clampProjectGuidesToCanvas();
    return true;
  });
}

// "16:9 · Landscape": the reduced ratio when both terms are at most 32, else width over height ":1".
function newProjectAspectText(width, height) {
  const w = Math.max(1, Math.round(ruleNumber(width, 1)));
  const h = Math.max(1, Math.round(ruleNumber(height, 1)));
  const divisor = greatestCommonDivisor(w, h);
  const ratio = w / divisor <= 32 && h / divisor <= 32 ? `${w / divisor}:${h / divisor}` : `${(w / h).toFixed(2)}:1`;
  const shape = w === h ? ruleText("square", "Square") : w > h ? ruleText("landscape", "Landscape") : ruleText("portrait", "Portrait");
  return `${ratio} \u00b7 ${shape}`;
}

function clampProjectGuidesToCanvas() {
  const guides = project.editor && project.editor.guides && Array.isArray(project.editor.guides.items) ? project.editor.guides.items : [];
  for (const guide of guides) {
    guide.position = ruleClamp(guide.position, 0, guide.axis === "y" ? project.settings.height : project.settings.width);
  }
}

// ---- helpers

function applyProjectSetup(title, width, height) {
  if (project.settings.protection.enabled) return false;
  const sizeChanged = width !== project.settings.width || height !== project.settings.height;
  if (sizeChanged || title !== project.metadata.title) {
    performEdit(() => {
      project.metadata.title = title;
      project.settings.width = width;
      project.settings.height = height;
      clampProjectGuidesToCanvas();
    });
    if (sizeChanged) {
      editorSeams.fitCanvasToWindow();
      editorSeams.refreshRulers();
    }
  }
  editorSeams.closeNewProjectDialog();
  return true;
}

function newProjectPageSide(value, fallback) {
  const number = ruleNumber(value, NaN);
  return ruleClamp(Number.isFinite(number) && number > 0 ? number : fallback, PAGE_SIZE_MIN, PAGE_SIZE_MAX);
}

function writeNewProjectPrefs(prefs) {
  try {
    window.localStorage.setItem(NEW_PROJECT_PREFS_KEY, JSON.stringify(prefs));
  } catch (error) {
    warnQuietly("New project preferences", error);
  }
}

function greatestCommonDivisor(a, b) {
  return b ? greatestCommonDivisor(b, a % b) : a;
}
