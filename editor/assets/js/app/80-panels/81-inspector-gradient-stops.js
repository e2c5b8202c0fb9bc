// The gradient stop editor of the inspector's fill controls: a ramp of the gradient with one handle
// per stop, the selected stop's colour and position, and adding (a click on the ramp), removing,
// reversing and dragging stops. The selected stop is remembered for the object shown.

const GRADIENT_STOPS_MAX = 10;
const STOP_PICK_DISTANCE = 0.5;
const STOP_MOVE_MIN = 0.1;
let gradientStopSelection = { objectId: "", index: 0 };
let gradientStopDrag = null;

// Adds a stop at a ramp offset (per cent), or selects the stop within half a per cent of it.
function addGradientStopAt(object, offsetPercent) {
  const style = object.style;
  const stops = syncGradientStops(style, style.fill);
  const offset = ruleClamp(Math.round(offsetPercent), 1, 99);
  const near = stops.findIndex((stop) => Math.abs(stop.offset - offsetPercent) <= STOP_PICK_DISTANCE);
  if (near >= 0) {
    gradientStopSelection = { objectId: object.id, index: near };
    return false;
  }
  if (stops.length >= GRADIENT_STOPS_MAX) {
    editorSeams.showToast(ruleText("gradientStopLimit", "A gradient can contain up to 10 stops."), "error");
    return false;
  }
  let after = 0;
  stops.forEach((stop, index) => { if (stop.offset < offset) after = index; });
  const sampled = gradientColorAt(stops, offset);
  const usable = (value) => value === "transparent" || normalizeHexColor(value, "") !== "";
  const nearest = stops.filter((stop) => usable(stop.color))
    .sort((a, b) => Math.abs(a.offset - offset) - Math.abs(b.offset - offset))[0];
  const colour = usable(sampled) ? sampled : nearest ? nearest.color : usable(stops[after].color) ? stops[after].color : "#f5840b";
  stops.splice(after + 1, 0, { color: colour, offset });
  writeGradientStops(style, stops);
  gradientStopSelection = { objectId: object.id, index: after + 1 };
  return true;
}

function removeGradientStop(object, index) {
  const stops = syncGradientStops(object.style, object.style.fill);
  if (stops.length <= 2 || index <= 0 || index >= stops.length - 1) return false;
  stops.splice(index, 1);
  writeGradientStops(object.style, stops);
  gradientStopSelection = { objectId: object.id, index: index - 1 };
  return true;
}

function reverseGradientStops(object) {
  const stops = syncGradientStops(object.style, object.style.fill);
  writeGradientStops(object.style, stops.map((stop) => ({ color: stop.color, offset: 100 - stop.offset })).reverse());
  gradientStopSelection = { objectId: object.id, index: stops.length - 1 - selectedGradientStopIndex(object, stops.length) };
  return true;
}

// An inner stop moved to an offset, kept 1 away from its neighbours; false when it did not move.
function moveGradientStop(object, index, offsetPercent) {
  const stops = syncGradientStops(object.style, object.style.fill);
  if (index <= 0 || index >= stops.length - 1) return false;
  const offset = ruleClamp(Math.round(offsetPercent), stops[index - 1].offset + 1, stops[index + 1].offset - 1);
  if (Math.abs(offset - stops[index].offset) < STOP_MOVE_MIN) return false;
  stops[index].offset = offset;
  writeGradientStops(object.style, stops);
  return true;
}

// The selected stop of the object shown; another object starts at its first stop.
function selectedGradientStopIndex(object, count) {
  if (gradientStopSelection.objectId !== object.id) gradientStopSelection = { objectId: object.id, index: 0 };
  return ruleClamp(gradientStopSelection.index, 0, Math.max(0, count - 1));
}

// The stop controls take their events before the plain property handlers; true when one was theirs.
function gradientStopControlEvent(event, commit) {
  const control = event.target instanceof Element ? event.target.closest("[data-stop-field]") : null;
  const object = selectedObject();
  if (!control || !object) return Boolean(control);
  const stops = syncGradientStops(object.style, object.style.fill);
  const index = selectedGradientStopIndex(object, stops.length);
  if (control.dataset.stopField === "color") {
    stops[index].color = normalizePaintColor(control.dataset.colorValue === "transparent" ? "transparent" : control.value, stops[index].color);
  } else if (index > 0 && index < stops.length - 1) {
    if (control.value.trim() === "") return true;
    stops[index].offset = ruleClamp(ruleNumber(control.value, stops[index].offset), stops[index - 1].offset + 1, stops[index + 1].offset - 1);
  }
  if (commit) {
    performEdit(() => {
      writeGradientStops(object.style, stops);
    }, { redraw: redrawGradientStops });
    return true;
  }
  writeGradientStops(object.style, stops);
  renderCanvas();
  setDirty(true);
  refreshGradientRamp(object);
  return true;
}

function bindGradientStopEditor(area) {
  area.addEventListener("pointerdown", (event) => {
    const handle = event.target instanceof Element ? event.target.closest("[data-stop-index]") : null;
    const object = selectedObject();
    if (!handle || !object || event.button !== 0) return;
    const index = Number(handle.dataset.stopIndex);
    gradientStopSelection = { objectId: object.id, index };
    const count = syncGradientStops(object.style, object.style.fill).length;
    if (index > 0 && index < count - 1) {
      gradientStopDrag = { index, moved: false, ramp: handle.closest(".gradient-stop-ramp") };
      if (typeof handle.setPointerCapture === "function" && event.pointerId !== undefined) handle.setPointerCapture(event.pointerId);
    }
    event.preventDefault();
    event.stopPropagation();
  });
  area.addEventListener("pointermove", (event) => {
    const object = selectedObject();
    if (!gradientStopDrag || !object) return;
    if (moveGradientStop(object, gradientStopDrag.index, rampPercent(gradientStopDrag.ramp, event.clientX))) {
      gradientStopDrag.moved = true;
      setDirty(true);
      renderCanvas();
      refreshGradientRamp(object);
    }
  });
  for (const type of ["pointerup", "pointercancel"]) {
    area.addEventListener(type, () => {
      const drag = gradientStopDrag;
      gradientStopDrag = null;
      if (!drag) return;
      // Gesture step: a stop dragged along the ramp is one step when it is let go.
      if (drag.moved && type === "pointerup") commitHistory();
      renderObjectProperties();
    });
  }
  area.addEventListener("click", (event) => {
    const object = selectedObject();
    const target = event.target instanceof Element ? event.target : null;
    if (!object || !target) return;
    const action = target.closest("[data-stop-action]");
    let change = null;
    if (action && action.dataset.stopAction === "remove") change = () => removeGradientStop(object, selectedGradientStopIndex(object, GRADIENT_STOPS_MAX));
    else if (action && action.dataset.stopAction === "reverse") change = () => reverseGradientStops(object);
    else if (target.matches(".gradient-stop-ramp")) change = () => addGradientStopAt(object, rampPercent(target, event.clientX));
    else return;
    // A click that changes no stop is no step, but the panel is drawn again all the same.
    performEdit((step) => {
      step.record = change();
    }, { redraw: redrawGradientStops });
  });
  area.addEventListener("dblclick", (event) => {
    const handle = event.target instanceof Element ? event.target.closest("[data-stop-index]") : null;
    const object = selectedObject();
    if (!handle || !object) return;
    performEdit(() => removeGradientStop(object, Number(handle.dataset.stopIndex)), { redraw: redrawGradientStops });
  });
}

// ---- helpers

function redrawGradientStops() {
  renderCanvas();
  renderObjectProperties();
}

function gradientStopEditor(object, fallback) {
  const stops = syncGradientStops(object.style, object.style.fill || fallback);
  const index = selectedGradientStopIndex(object, stops.length);
  const wrap = document.createElement("div");
  wrap.className = "gradient-stop-editor";
  const ramp = document.createElement("div");
  ramp.className = "gradient-stop-ramp";
  ramp.style.background = gradientPreviewCss(object.style, fallback);
  stops.forEach((stop, position) => {
    const handle = document.createElement("span");
    handle.className = position === index ? "gradient-stop-handle selected" : "gradient-stop-handle";
    handle.dataset.stopIndex = String(position);
    handle.style.left = `${stop.offset}%`;
    handle.style.background = stop.color;
    ramp.append(handle);
  });
  const colour = Object.assign(document.createElement("input"), { type: "color" });
  colour.dataset.stopField = "color";
  colour.setAttribute("data-allow-transparent", "");
  setColorControlValue(colour, "style.fill", stops[index].color);
  const position = Object.assign(document.createElement("input"), { type: "number", value: String(stops[index].offset), step: "1" });
  position.dataset.stopField = "offset";
  const inner = index > 0 && index < stops.length - 1;
  position.disabled = !inner;
  Object.assign(position, { min: String(inner ? stops[index - 1].offset + 1 : stops[index].offset), max: String(inner ? stops[index + 1].offset - 1 : stops[index].offset) });
  const row = document.createElement("div");
  row.className = "button-row";
  row.append(colour, position);
  if (inner) row.append(stopButton("remove", ruleText("removeStop", "Remove stop")));
  row.append(stopButton("reverse", ruleText("reverseGradient", "Reverse")));
  const hint = document.createElement("p");
  hint.className = "muted-text property-hint";
  hint.textContent = ruleText("gradientStopHint", "Click the gradient to add a stop. Drag handles to move them; double-click an inner handle to remove it.");
  wrap.append(ramp, row, hint);
  return wrap;
}

function stopButton(action, text) {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.stopAction = action;
  button.textContent = text;
  return button;
}

function refreshGradientRamp(object) {
  const ramp = document.querySelector("#dynamicObjectProperties .gradient-stop-ramp");
  if (!ramp) return;
  ramp.style.background = gradientPreviewCss(object.style, object.style.fill);
  const stops = gradientStops(object.style, object.style.fill);
  for (const handle of ramp.querySelectorAll("[data-stop-index]")) {
    const stop = stops[Number(handle.dataset.stopIndex)];
    if (stop) handle.style.left = `${stop.offset}%`;
  }
}

function rampPercent(ramp, clientX) {
  const box = ramp.getBoundingClientRect();
  return box.width > 0 ? ((clientX - box.left) / box.width) * 100 : 0;
}

function writeGradientStops(style, stops) {
  style.gradientStops = stops.map((stop) => ({ color: stop.color, offset: stop.offset }));
  syncGradientStops(style, style.fill);
}
