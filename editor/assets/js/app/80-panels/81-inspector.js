// The inspector's properties tab: the slide's properties with nothing selected, one object's fixed
// fields (name, place and size in the document's unit, the aspect lock, rotation, opacity, visibility,
// lock and its entrance and exit) with its type's own groups below, or the shared fields of a multiple
// selection. The tab is kept current after every change even where the page does not show it. The
// open or closed state of each property group is remembered across objects and restarts.

const PROPERTY_GROUPS_STORAGE_KEY = "tarvoSlides.propertyGroups.v1";
const OBJECT_SIZE_MIN = 10;
const ASPECT_RATIO_MIN = 0.01;
const OBJECT_FIELD_IDS = Object.freeze({ name: "objectNameInput", x: "objectXInput", y: "objectYInput", width: "objectWidthInput",
  height: "objectHeightInput", rotation: "objectRotationInput", opacity: "objectOpacityInput" });
const OBJECT_ANIMATION_FIELD_IDS = Object.freeze({ enterType: "enterAnimationSelect", exitType: "exitAnimationSelect",
  enterDuration: "enterDurationInput", exitDuration: "exitDurationInput", enterDelay: "enterDelayInput", exitDelay: "exitDelayInput" });
// Common appearance rows of a multiple selection: which objects have the row, and its value.
const MULTI_APPEARANCE_ROWS = Object.freeze([
  { row: "multiFillRow", input: "multiFillInput", mixed: "multiFillMixed", kind: "color",
    value: valueByKind({
      shape: (object) => object.style.fill || shapeObjectDefaults().fill || "#e8eef2",
      flowchart: (object) => object.style.fill || "#ffffff",
    }) },
  { row: "multiTextColorRow", input: "multiTextColorInput", mixed: "multiTextColorMixed", kind: "color",
    value: (object) => (["text", "formula", "flowchart", "table"].includes(object.type) ? object.style.color || typographyDefaults().color : undefined) },
  { row: "multiBorderColorRow", input: "multiBorderColorInput", mixed: "multiBorderColorMixed", kind: "color",
    value: valueByKind({
      shape: (object) => object.style.borderColor || objectDefaults().borderColor,
      flowchart: (object) => object.style.borderColor || "#667085",
    }) },
  { row: "multiBorderWidthRow", input: "multiBorderWidthInput", mixed: "multiBorderWidthMixed", kind: "number",
    value: valueByKind({
      shape: (object) => ruleNumber(object.style.borderWidth, objectDefaults().borderWidth),
      flowchart: (object) => ruleNumber(object.style.borderWidth, 1),
    }) },
  { row: "multiRadiusRow", input: "multiRadiusInput", mixed: "multiRadiusMixed", kind: "number",
    value: valueByKind({
      shape: (object) => (object.content.shapeType === "rectangle" ? ruleNumber(object.style.radius, objectDefaults().radius) : undefined),
    }) },
]);

// A row's value read by the object's kind ({kind: value(object)}); none for a kind without the row.
function valueByKind(values) {
  const byKind = new Map(Object.entries(values));
  return (object) => {
    const value = byKind.get(object.type);
    return value ? value(object) : undefined;
  };
}

function renderObjectProperties() {
  if (!project || !document.getElementById("objectProperties")) return;
  const objects = selectedObjects();
  document.getElementById("slideProperties").classList.toggle("hidden", objects.length > 0);
  document.getElementById("objectProperties").classList.toggle("hidden", objects.length !== 1);
  document.getElementById("multiObjectProperties").classList.toggle("hidden", objects.length < 2);
  if (objects.length === 1) renderSingleObjectFields(objects[0]);
  else if (objects.length > 1) renderMultiObjectFields(objects);
  renderStylePresetControls();
  applyPropertyGroupMemory(document.getElementById("propertiesTab"));
}

// The document's object defaults, else the built-in shape look.
function objectDefaults() {
  const stored = project && ruleIsRecord(project.settings.objectDefaults) ? project.settings.objectDefaults : {};
  return { fill: "#e8eef2", borderColor: "#667085", borderWidth: 1, lineStyle: "solid", radius: 0, ...stored };
}

// A fixed field of the one selected object; commit makes the history step. Answers whether it applied.
function applyObjectField(field, text, commit) {
  const objects = selectedObjects();
  const object = objects.length === 1 ? objects[0] : null;
  const value = documentText(text).trim();
  if (!object || (value === "" && field !== "name")) return false;
  let write;
  if (field === "name") {
    if (!commit) return false;
    write = () => { object.name = value || object.name; };
  } else if (field === "x" || field === "y") {
    write = () => { object[field] = measurementToPx(value, object[field]); };
  } else if (field === "width" || field === "height") {
    write = () => resizeObjectFromField(object, field, measurementToPx(value, object[field]));
  } else if (field === "rotation") {
    write = () => { object.rotation = ruleNumber(value, object.rotation); };
  } else if (field === "opacity") {
    write = () => { object.opacity = ruleClamp(ruleNumber(value, 1), 0, 1); };
  } else {
    return false;
  }
  applyInspectorChange(commit, write);
  if (!commit) setDirty(true);
  return true;
}

// The aspect lock button, the visible and locked boxes and the entrance and exit fields.
function toggleObjectAspectLock() {
  const object = selectedObject();
  if (!object) return false;
  return performEdit(() => {
    object.lockAspectRatio = object.lockAspectRatio !== true;
    return true;
  }, { redraw: () => renderObjectProperties() });
}

function setObjectFlag(flag, checked) {
  const object = selectedObject();
  if (!object) return false;
  return performEdit(() => {
    object[flag] = checked === true;
    return true;
  });
}

function applyObjectAnimationFields() {
  const object = selectedObject();
  if (!object) return false;
  const value = (id) => (document.getElementById(id) || {}).value;
  const ids = OBJECT_ANIMATION_FIELD_IDS;
  return performEdit(() => {
    object.animation = ruleIsRecord(object.animation) ? object.animation : {};
    for (const [phase, type, duration, delay] of [["enter", ids.enterType, ids.enterDuration, ids.enterDelay],
      ["exit", ids.exitType, ids.exitDuration, ids.exitDelay]]) {
      object.animation[phase] = {
        type: animationType(value(type)),
        duration: Math.max(0, ruleNumber(value(duration), ANIMATION_PHASE_DEFAULTS[phase])),
        delay: Math.max(0, ruleNumber(value(delay), 0)),
      };
    }
    return true;
  }, { redraw: renderCanvas });
}

// A common appearance row of a multiple selection; input redraws, change also makes the step.
function applyMultiAppearanceRow(rowId, text, commit) {
  const objects = selectedObjects();
  const row = MULTI_APPEARANCE_ROWS.find((entry) => entry.row === rowId);
  const value = documentText(text).trim();
  if (!row || objects.length < 2 || objects.some((object) => object.locked === true) || !value) return false;
  applyInspectorChange(commit, () => {
    for (const object of objects) {
      if (row.value(object) === undefined) continue;
      if (rowId === "multiFillRow") {
        object.style.fill = normalizeHexColor(value, object.style.fill);
        if (object.style.fillType === "gradient") object.style.fillType = "color";
      } else if (rowId === "multiTextColorRow") {
        object.style.color = normalizeHexColor(value, object.style.color);
      } else if (rowId === "multiBorderColorRow") {
        object.style.borderColor = normalizeHexColor(value, object.style.borderColor);
      } else if (rowId === "multiBorderWidthRow") {
        object.style.borderWidth = Math.max(0, ruleNumber(value, 0));
      } else {
        const radius = Math.max(0, ruleNumber(value, 0));
        Object.assign(object.style, { radius, radiusTL: radius, radiusTR: radius, radiusBR: radius, radiusBL: radius, radiusLinked: true });
      }
    }
  });
  return true;
}

// A field's value written by `write`: drawn on the canvas at once while the field is edited; when the
// change is final it is one step, and the lists and the panel are drawn again too.
function applyInspectorChange(commit, write) {
  if (!commit) {
    write();
    renderCanvas();
    return;
  }
  performEdit(() => {
    write();
  }, {
    redraw: () => {
      renderCanvas();
      editorSeams.renderSlideList();
      renderLayers();
      renderObjectProperties();
    },
  });
}

// Stored open/closed states win over each group's default; a group with no content is not shown.
function applyPropertyGroupMemory(root) {
  if (!root) return;
  const states = readPropertyGroupStates();
  for (const group of root.querySelectorAll("details[data-property-group-key]")) {
    const key = group.dataset.propertyGroupKey;
    if (typeof states[key] === "boolean") group.open = states[key];
    const body = [...group.children].filter((child) => child.tagName !== "SUMMARY");
    group.classList.toggle("hidden", !body.some((child) => child.children.length || documentText(child.textContent).trim()));
    if (group.dataset.memoryBound === "1") continue;
    group.dataset.memoryBound = "1";
    group.addEventListener("toggle", () => {
      const stored = readPropertyGroupStates();
      stored[key] = group.open;
      try {
        window.localStorage.setItem(PROPERTY_GROUPS_STORAGE_KEY, JSON.stringify(stored));
      } catch (error) {
        warnQuietly("Property groups", error);
      }
    });
  }
}

function bindObjectProperties() {
  for (const [field, id] of Object.entries(OBJECT_FIELD_IDS)) {
    const input = document.getElementById(id);
    if (!input) continue;
    input.addEventListener("input", () => applyObjectField(field, input.value, false));
    input.addEventListener("change", () => applyObjectField(field, input.value, true));
  }
  const lock = document.getElementById("objectAspectRatioInput");
  if (lock) lock.addEventListener("click", toggleObjectAspectLock);
  for (const [id, flag] of [["objectVisibleInput", "visible"], ["objectLockedInput", "locked"]]) {
    const box = document.getElementById(id);
    if (box) box.addEventListener("change", () => setObjectFlag(flag, box.checked));
  }
  for (const id of Object.values(OBJECT_ANIMATION_FIELD_IDS)) {
    const field = document.getElementById(id);
    if (field) field.addEventListener("change", applyObjectAnimationFields);
  }
  for (const id of Object.values(MULTI_SELECTION_INPUTS)) {
    const input = document.getElementById(id);
    if (input) input.addEventListener("change", () => {
      if (applyMultiSelectionInputs(id)) renderObjectProperties();
    });
  }
  for (const row of MULTI_APPEARANCE_ROWS) {
    const input = document.getElementById(row.input);
    if (!input) continue;
    input.addEventListener("input", () => applyMultiAppearanceRow(row.row, input.value, false));
    input.addEventListener("change", () => applyMultiAppearanceRow(row.row, input.value, true));
  }
  bindDynamicProperties();
}

// ---- helpers

function renderSingleObjectFields(object) {
  showFieldValue(OBJECT_FIELD_IDS.name, documentText(object.name));
  for (const field of ["x", "y"]) setMeasurementInputValue(document.getElementById(OBJECT_FIELD_IDS[field]), ruleNumber(object[field], 0));
  for (const field of ["width", "height"]) setMeasurementInputValue(document.getElementById(OBJECT_FIELD_IDS[field]), ruleNumber(object[field], 0), { minPx: 1 });
  const height = document.getElementById(OBJECT_FIELD_IDS.height);
  if (height) height.closest("label").classList.toggle("hidden", objectKinds.kindCan(object, "heightIsStroke"));
  const aspect = document.getElementById("objectAspectRatioRow");
  if (aspect) aspect.classList.toggle("hidden", objectKinds.kindCan(object, "isLineLike"));
  const lock = document.getElementById("objectAspectRatioInput");
  if (lock) {
    lock.setAttribute("aria-pressed", object.lockAspectRatio === true ? "true" : "false");
    lock.replaceChildren(lucideIcon(object.lockAspectRatio === true ? "lock" : "lock-open"));
    hydrateIcons(lock);
  }
  setElementText("coordinateSpaceHint", object.parentId ? ruleText("relativeToContainer", "relative to container") : "");
  showFieldValue(OBJECT_FIELD_IDS.rotation, ruleNumber(object.rotation, 0));
  showFieldValue(OBJECT_FIELD_IDS.opacity, ruleNumber(object.opacity, 1));
  showChecked("objectVisibleInput", object.visible !== false);
  showChecked("objectLockedInput", object.locked === true);
  const animation = ruleIsRecord(object.animation) ? object.animation : {};
  for (const phase of ["enter", "exit"]) {
    const own = ruleIsRecord(animation[phase]) ? animation[phase] : {};
    showFieldValue(OBJECT_ANIMATION_FIELD_IDS[`${phase}Type`], animationType(own.type));
    showFieldValue(OBJECT_ANIMATION_FIELD_IDS[`${phase}Duration`], ruleNumber(own.duration, ANIMATION_PHASE_DEFAULTS[phase]));
    showFieldValue(OBJECT_ANIMATION_FIELD_IDS[`${phase}Delay`], ruleNumber(own.delay, 0));
  }
  renderDynamicProperties(object);
}

function renderMultiObjectFields(objects) {
  const locked = objects.some((object) => object.locked === true);
  setElementText("multiObjectSummary", ruleText("selectedObjects", "Selected objects: {n}", { n: objects.length }));
  const box = selectionBounds(objects);
  for (const [field, px] of [["x", box.left], ["y", box.top], ["width", box.width], ["height", box.height]]) {
    const input = document.getElementById(MULTI_SELECTION_INPUTS[field]);
    setMeasurementInputValue(input, px, field === "width" || field === "height" ? { minPx: 1 } : {});
    if (input) input.disabled = locked;
  }
  const same = (values) => values.every((value) => value === values[0]);
  const rotations = objects.map((object) => ruleNumber(object.rotation, 0));
  const opacities = objects.map((object) => Math.round(ruleNumber(object.opacity, 1) * 100));
  for (const [field, values] of [["rotation", rotations], ["opacity", opacities]]) {
    const input = document.getElementById(MULTI_SELECTION_INPUTS[field]);
    if (!input) continue;
    input.value = same(values) ? String(values[0]) : "";
    input.disabled = locked;
  }
  let shown = 0;
  for (const row of MULTI_APPEARANCE_ROWS) {
    const values = objects.map(row.value);
    const present = values.every((value) => value !== undefined);
    document.getElementById(row.row).classList.toggle("hidden", !present);
    if (!present) continue;
    shown += 1;
    const normalised = values.map((value) => (row.kind === "color" ? normalizeHexColor(value, "#000000") : Math.round(value)));
    const input = document.getElementById(row.input);
    const mixed = !same(normalised);
    input.value = row.kind === "color" || !mixed ? String(normalised[0]) : "";
    input.disabled = locked;
    document.getElementById(row.mixed).classList.toggle("hidden", !mixed);
  }
  document.getElementById("multiAppearanceEmpty").classList.toggle("hidden", shown > 0);
}

// Width and height are at least 10; a locked ratio carries the other side; a manual crop scales along.
function resizeObjectFromField(object, field, px) {
  const oldWidth = Math.max(1, ruleNumber(object.width, 1));
  const oldHeight = Math.max(1, ruleNumber(object.height, 1));
  const ratio = Math.max(ASPECT_RATIO_MIN, oldWidth / oldHeight);
  object[field] = Math.max(OBJECT_SIZE_MIN, px);
  if (object.lockAspectRatio === true) {
    if (field === "width") object.height = Math.max(OBJECT_SIZE_MIN, object.width / ratio);
    else object.width = Math.max(OBJECT_SIZE_MIN, object.height * ratio);
    setMeasurementInputValue(document.getElementById(OBJECT_FIELD_IDS.width), object.width, { minPx: 1 });
    setMeasurementInputValue(document.getElementById(OBJECT_FIELD_IDS.height), object.height, { minPx: 1 });
  }
  if (objectKinds.kindCan(object, "canCrop") && imageCropIsManual(object)) {
    const scaleX = object.width / oldWidth;
    const scaleY = object.height / oldHeight;
    object.style.cropImageX *= scaleX;
    object.style.cropImageWidth *= scaleX;
    object.style.cropImageY *= scaleY;
    object.style.cropImageHeight *= scaleY;
  }
}

function imageCropIsManual(object) {
  const style = ruleIsRecord(object.style) ? object.style : {};
  return style.cropManual === true && ruleNumber(style.cropImageWidth, 0) > 0 && ruleNumber(style.cropImageHeight, 0) > 0;
}

function readPropertyGroupStates() {
  try {
    const parsed = JSON.parse(window.localStorage.getItem(PROPERTY_GROUPS_STORAGE_KEY) || "{}");
    return ruleIsRecord(parsed) ? parsed : {};
  } catch {
    return {};
  }
}
