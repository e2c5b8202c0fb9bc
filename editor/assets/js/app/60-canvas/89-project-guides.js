// The project guides: lines at page positions kept in the document, drawn over the canvas, listed in
// the presentation settings with their orientation and position in the document's unit, and added,
// changed and deleted there or on the canvas. Each change is one history step.

// What a saved document keeps; adding beyond it would lose guides when the file is opened again.
const PROJECT_GUIDE_LIMIT = 100;

function renderProjectGuides() {
  const canvas = els.canvas || document.getElementById("canvas");
  if (!canvas || !project) return;
  const guides = projectGuidesRecord();
  const shown = guides && guides.show !== false ? projectGuideItems() : [];
  keepCanvasAid(canvas, canvasAidsMatching(canvas, ".project-guide"), shown.map(projectGuideNode));
}

function projectGuideNode(guide) {
  const vertical = guide.axis !== "y";
  const node = document.createElement("div");
  node.className = `project-guide ${vertical ? "vertical" : "horizontal"}`;
  node.classList.toggle("selected", guide.id === selectedGuideId);
  node.dataset.guideId = guide.id;
  node.dataset.guideAxis = vertical ? "x" : "y";
  node.style[vertical ? "left" : "top"] = `${guide.position}px`;
  node.title = ruleText("dragGuide", "Guide: {position}", { position: formatMeasurement(guide.position, { suffix: true }) });
  // Only the guide's own icon: the canvas's other icons are already drawn.
  if (guide.id === selectedGuideId) {
    node.append(guideDeleteButton("guide-canvas-delete", { guideDeleteCanvas: guide.id }));
    hydrateIcons(node);
  }
  return node;
}

function renderGuidesList() {
  const list = els.guidesList || document.getElementById("guidesList");
  if (!list || !project) return;
  const guides = projectGuideItems();
  if (!guides.length) {
    const empty = document.createElement("div");
    empty.className = "settings-empty";
    empty.textContent = ruleText("noGuides", "No project guides.");
    list.replaceChildren(empty);
    return;
  }
  list.replaceChildren(...guides.map(guideRow));
  hydrateIcons(list);
}

function addProjectGuide(axis = "x") {
  if (!project) return false;
  const guides = ensureProjectGuidesRecord(editorViewSettings());
  if (guides.items.length >= PROJECT_GUIDE_LIMIT) return false;
  const onY = axis === "y";
  changeGuides(() => {
    guides.items.push({ id: ruleNewId("guide"), axis: onY ? "y" : "x", position: Math.round((onY ? pageHeight() : pageWidth()) / 2) });
  });
  canvasSeams.renderProjectProperties();
  return true;
}

// patch: {axis, position}; the position is read in the document's unit.
function updateProjectGuide(guideId, patch = {}) {
  const guide = projectGuideItems().find((entry) => entry.id === guideId);
  if (!guide) return false;
  changeGuides(() => {
    if (patch.axis !== undefined) guide.axis = patch.axis === "y" ? "y" : "x";
    const position = patch.position !== undefined ? measurementToPx(patch.position, guide.position) : guide.position;
    guide.position = ruleClamp(position, 0, guideAxisLimit(guide.axis));
  });
  return true;
}

function deleteProjectGuide(guideId) {
  const guides = projectGuidesRecord();
  const items = guides && Array.isArray(guides.items) ? guides.items : [];
  const index = items.findIndex((entry) => entry && entry.id === guideId);
  if (index < 0) return false;
  changeGuides(() => {
    items.splice(index, 1);
    if (selectedGuideId === guideId) selectedGuideId = "";
  });
  return true;
}

// A double click on a guide, the guide rows and the add buttons of the presentation settings; bound once.
function bindGuideSettings() {
  const canvas = document.getElementById("canvas");
  if (canvas && canvas.dataset.guidesBound !== "1") {
    canvas.dataset.guidesBound = "1";
    // A press redraws the guides, so the second click lands on a new node: listen on the canvas.
    canvas.addEventListener("dblclick", (event) => {
      const guide = event.target instanceof Element ? event.target.closest(".project-guide") : null;
      if (guide) deleteProjectGuide(guide.dataset.guideId);
    });
  }
  const list = document.getElementById("guidesList");
  if (!list || list.dataset.guidesBound === "1") return;
  list.dataset.guidesBound = "1";
  list.addEventListener("change", (event) => {
    const row = event.target instanceof Element ? event.target.closest(".guide-row") : null;
    if (!row) return;
    if (event.target.matches("select")) updateProjectGuide(row.dataset.guideRow, { axis: event.target.value });
    else if (event.target.matches("[data-guide-position]")) updateProjectGuide(row.dataset.guideRow, { position: event.target.value });
  });
  list.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-delete-guide]") : null;
    if (button) deleteProjectGuide(button.dataset.deleteGuide);
  });
  for (const [id, axis] of [["addVerticalGuideButton", "x"], ["addHorizontalGuideButton", "y"]]) {
    const button = document.getElementById(id);
    if (button) button.addEventListener("click", () => addProjectGuide(axis));
  }
}

// ---- helpers

function projectGuidesRecord() {
  return project && ruleIsRecord(project.editor) && ruleIsRecord(project.editor.guides) ? project.editor.guides : null;
}

function ensureProjectGuidesRecord(editor) {
  if (!ruleIsRecord(editor.guides)) editor.guides = { show: true, snap: true, items: [] };
  if (!Array.isArray(editor.guides.items)) editor.guides.items = [];
  return editor.guides;
}

function guideAxisLimit(axis) {
  return axis === "y" ? pageHeight() : pageWidth();
}

// Guides show only on the canvas and in their list, so only those two are redrawn.
function changeGuides(change) {
  performEdit(change, {
    redraw: () => {
      renderCanvas();
      renderGuidesList();
    },
  });
}

function guideRow(guide) {
  const row = document.createElement("div");
  row.className = "guide-row";
  row.dataset.guideRow = guide.id;
  const orientation = document.createElement("select");
  orientation.setAttribute("aria-label", ruleText("guideOrientation", "Guide orientation"));
  for (const [value, key, english] of [["x", "verticalGuide", "Vertical"], ["y", "horizontalGuide", "Horizontal"]]) {
    const option = document.createElement("option");
    option.value = value;
    option.textContent = ruleText(key, english);
    orientation.append(option);
  }
  orientation.value = guide.axis === "y" ? "y" : "x";
  const position = document.createElement("input");
  position.type = "number";
  position.dataset.guidePosition = guide.id;
  setMeasurementInputValue(position, guide.position, { minPx: 0, maxPx: guideAxisLimit(guide.axis) });
  const unit = document.createElement("span");
  unit.className = "guide-unit";
  unit.textContent = MEASUREMENT_UNITS[measurementUnit()].label;
  row.append(orientation, position, unit, guideDeleteButton("", { deleteGuide: guide.id }));
  return row;
}

function guideDeleteButton(className, data) {
  const button = document.createElement("button");
  button.type = "button";
  if (className) button.className = className;
  Object.assign(button.dataset, data);
  const label = ruleText("deleteGuide", "Delete guide");
  button.title = label;
  button.setAttribute("aria-label", label);
  button.append(lucideIcon("trash-2"));
  return button;
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindGuideSettings, { once: true });
  else bindGuideSettings();
}
