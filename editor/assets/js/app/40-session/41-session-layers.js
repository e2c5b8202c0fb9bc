// Lookups on the editor session: the current slide, master pages and the layer being edited, master
// overrides on a slide, positions through parents, page numbers, measurement units, identifiers and
// the small text helpers every editor fragment shares.

const MEASUREMENT_UNITS = Object.freeze({
  px: Object.freeze({ label: "px", pxPerUnit: 1, decimals: 2, step: 1 }),
  mm: Object.freeze({ label: "mm", pxPerUnit: 96 / 25.4, decimals: 2, step: 0.1 }),
  inch: Object.freeze({ label: "in", pxPerUnit: 96, decimals: 3, step: 0.01 }),
});

function currentSlide() {
  const slides = project && Array.isArray(project.slides) ? project.slides : [];
  return slides.find((slide) => slide.id === currentSlideId) || slides[0] || null;
}

function masterPages() {
  if (!project || !project.master) return [];
  return [project.master, ...(Array.isArray(project.masterPages) ? project.masterPages : [])];
}

function masterPageById(pageId) {
  return masterPages().find((page) => page.id === pageId) || null;
}

function defaultMasterPage() {
  return project && project.master ? project.master : null;
}

function assignedMasterPage(slide) {
  if (!slide || slide.masterPageId === "none") return null;
  return masterPageById(slide.masterPageId) || defaultMasterPage();
}

function editingMasterPage() {
  return masterPageById(activeMasterPageId) || assignedMasterPage(currentSlide()) || defaultMasterPage();
}

function canvasMasterPage() {
  if (activeScope === "master" || activeScope === "masterTop") return editingMasterPage();
  return assignedMasterPage(currentSlide());
}

function scopeObjects(scope) {
  if (scope === "master" || scope === "masterTop") {
    const page = editingMasterPage();
    if (!page) return [];
    const key = scope === "master" ? "objects" : "topObjects";
    if (!Array.isArray(page[key])) page[key] = [];
    return page[key];
  }
  const slide = currentSlide();
  return slide ? slide.objects : [];
}

function activeObjects() {
  return scopeObjects(activeScope);
}

function objectByIdInScope(objectId, objects = activeObjects()) {
  return (Array.isArray(objects) ? objects : []).find((object) => object && object.id === objectId) || null;
}

function masterOverrideObjects(slide, master) {
  if (!slide || !master) return [];
  return slide.objects.filter((object) => object.masterOverrideMasterPageId === master.id && object.masterOverrideOf);
}

function visibleMasterObjectsForSlide(master, slide, scope) {
  if (!master) return [];
  const list = (scope === "masterTop" ? master.topObjects : master.objects) || [];
  const replaced = new Set(masterOverrideObjects(slide, master).map((object) => object.masterOverrideOf));
  return list.filter((object) => !replaced.has(object.id));
}

function slideObjectsForRender(slide, bucket) {
  if (!slide) return [];
  if (bucket === "master" || bucket === "masterTop") {
    return masterOverrideObjects(slide, assignedMasterPage(slide)).filter((object) => object.masterOverrideScope === bucket);
  }
  return slide.objects.filter((object) => object.masterOverrideScope !== "master" && object.masterOverrideScope !== "masterTop");
}

function setAbsolutePosition(object, x, y, list) {
  const parent = object.parentId ? (list || []).find((entry) => entry.id === object.parentId) : null;
  if (!parent) {
    object.parentId = "";
    object.x = x;
    object.y = y;
    return;
  }
  const origin = absolutePosition(parent, list);
  object.x = x - origin.x;
  object.y = y - origin.y;
}

function isDescendantOf(object, ancestorId, list) {
  let parentId = object ? object.parentId : "";
  for (let depth = 0; parentId && depth < PARENT_CHAIN_LIMIT; depth += 1) {
    if (parentId === ancestorId) return true;
    const parent = (list || []).find((entry) => entry.id === parentId);
    parentId = parent ? parent.parentId : "";
  }
  return false;
}

function esc(value) {
  return documentText(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

function measurementUnit() {
  const unit = project && project.settings ? project.settings.measurementUnit : "";
  return MEASUREMENT_UNITS[unit] ? unit : "px";
}

function measurementSpec() {
  return MEASUREMENT_UNITS[measurementUnit()];
}

function pxToMeasurement(px) {
  return ruleNumber(px, 0) / MEASUREMENT_UNITS[measurementUnit()].pxPerUnit;
}

function measurementToPx(value, fallbackPx = 0) {
  const number = ruleNumber(value, NaN);
  return Number.isFinite(number) ? number * MEASUREMENT_UNITS[measurementUnit()].pxPerUnit : fallbackPx;
}

function formatMeasurement(px, options = {}) {
  const unit = MEASUREMENT_UNITS[measurementUnit()];
  const decimals = Number.isInteger(options.decimals) ? options.decimals : unit.decimals;
  const text = String(presentationCore().round(pxToMeasurement(px), decimals));
  return options.suffix ? `${text} ${unit.label}` : text;
}

// A number input showing lengths in the document's unit: its step and its limits (given in pixels).
function configureMeasurementInput(input, options = {}) {
  if (!input) return;
  const spec = measurementSpec();
  input.step = String(options.step !== undefined ? options.step : spec.step);
  for (const [attribute, px] of [["min", options.minPx], ["max", options.maxPx]]) {
    if (typeof px === "number" && Number.isFinite(px)) input[attribute] = formatMeasurement(px);
    else input.removeAttribute(attribute);
  }
  input.dataset.measurementUnit = measurementUnit();
}

function setMeasurementInputValue(input, px, options = {}) {
  if (!input) return;
  configureMeasurementInput(input, options);
  input.value = formatMeasurement(px);
}

// Stores the unit ("px" for anything unknown); false when it is already the document's unit.
function setProjectMeasurementUnit(unit, options = {}) {
  const value = MEASUREMENT_UNITS[unit] ? unit : "px";
  if (!project || project.settings.measurementUnit === value) return false;
  return performEdit(() => {
    project.settings.measurementUnit = value;
    return true;
  }, { record: options.history !== false });
}

function notePresentationPaste(text, objectId) {
  if (!project || project.settings.protection.enabled) return;
  const journal = window.TarvoAuthorshipJournal;
  if (!journal) return;
  const slide = currentSlide();
  journal.paste(text, { slideId: slide ? slide.id : "", objectId: documentText(objectId) });
}

// The document's view settings (grid, guides, rulers), made a record when it is none.
function editorViewSettings() {
  if (!ruleIsRecord(project.editor)) project.editor = {};
  return project.editor;
}
