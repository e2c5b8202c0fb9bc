// The gradient editor shown in the side panel: a rotatable preview, the stop ramp with draggable handles,
// the selected stop's colour and position, the geometry of the gradient type, and the user's saved
// gradients. It never keeps a style of its own: every action reads the owner's style and hands back the next.

const GRADIENT_PRESET_KEY = "tarvo.office.gradient-presets.v1";
const GRADIENT_PRESET_LIMIT = 24;
const GRADIENT_LABELS = {
  type: "Type", linear: "Linear", radial: "Radial", diamond: "Diamond", position: "Position", remove: "Delete", reverse: "Reverse",
  save: "Save gradient", saved: "Saved gradients", deleteSaved: "Delete saved gradient",
  rotateHint: "Drag the preview to rotate the gradient.",
  hint: "Click the gradient to add a stop. Drag handles to move them; double-click an inner handle to remove it.",
  angle: "Angle", shape: "Radial shape", circle: "Circle", ellipse: "Ellipse", centerX: "Center X (%)", centerY: "Center Y (%)",
  radius: "Radius (%)", radiusX: "Radius X (%)", radiusY: "Radius Y (%)",
};
const GRADIENT_HANDLE_KEYS = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -5, PageUp: 5 };

ui.createGradientEditor = function createGradientEditor(options = {}) {
  if (!kitHasDom() || !options.host) throw new Error("TarvoUI.createGradientEditor requires a DOM host.");
  const host = options.host;
  const fallback = options.fallback || "#ffffff";
  const types = Array.isArray(options.types) && options.types.length ? options.types : GRADIENT_DEFAULT_TYPES;
  const labels = { ...GRADIENT_LABELS, ...(options.labels || {}) };
  const maxStops = Number.isFinite(Number(options.maxStops)) ? Number(options.maxStops) : GRADIENT_MAX_STOPS;
  const storageKey = options.presetStorageKey || GRADIENT_PRESET_KEY;
  const state = { selected: 0, drag: null, destroyed: false };
  const style = () => gradientEnsureStyle(typeof options.getStyle === "function" ? options.getStyle() : {}, fallback, { types });
  const preview = (current) => (typeof options.previewCss === "function" ? options.previewCss(current) : gradientPreviewCss(current, fallback, { types }));
  const select = (index, stops) => {
    const clamped = ui.clamp(Math.round(Number(index) || 0), 0, stops.length - 1);
    if (clamped !== state.selected) {
      state.selected = clamped;
      if (typeof options.onSelectionChange === "function") options.onSelectionChange(clamped);
    }
  };
  const apply = (changes, meta, { rerender = false } = {}) => {
    if (state.destroyed) return;
    const next = gradientEnsureStyle({ ...style(), ...changes }, fallback, { types });
    if (typeof options.applyStyle === "function") options.applyStyle(next, meta);
    if (rerender) render();
    else refresh();
  };

  const render = () => {
    if (state.destroyed) return;
    const current = style();
    select(state.selected, current.gradientStops);
    host.replaceChildren(...gradientEditorParts(current, labels, types, state.selected, readPresets(storageKey), preview));
    if (typeof options.colorPickerSetup === "function") options.colorPickerSetup(host);
    if (typeof options.iconsHydrate === "function") options.iconsHydrate(host);
    refresh();
  };

  const refresh = () => {
    if (state.destroyed) return;
    const current = style();
    const stops = current.gradientStops;
    const previewBox = host.querySelector("[data-tarvo-gradient-preview]");
    if (previewBox) previewBox.style.background = preview(current);
    const guide = host.querySelector(".tarvo-gradient-angle-guide");
    if (guide) guide.style.transform = `rotate(${current.gradientAngle}deg)`;
    const track = host.querySelector("[data-tarvo-gradient-track]");
    if (track) track.style.background = `linear-gradient(90deg, ${gradientStopsCss(stops)})`;
    host.querySelectorAll(".tarvo-gradient-handle").forEach((handle, index) => {
      const stop = stops[index];
      if (!stop) return;
      handle.style.left = `${stop.offset}%`;
      handle.style.setProperty("--tarvo-stop-color", stop.color);
      handle.classList.toggle("selected", index === state.selected);
      handle.setAttribute("aria-valuemin", String(index === 0 ? 0 : Math.ceil(stops[index - 1].offset + 1)));
      handle.setAttribute("aria-valuemax", String(index === stops.length - 1 ? 100 : Math.floor(stops[index + 1].offset - 1)));
      handle.setAttribute("aria-valuenow", String(ui.round(stop.offset, 2)));
      handle.setAttribute("aria-valuetext", `${ui.round(stop.offset, 2)}% ${stop.color}`);
    });
    const position = host.querySelector("[data-tarvo-gradient-field=position]");
    if (position && stops[state.selected] && document.activeElement !== position) position.value = String(ui.round(stops[state.selected].offset, 2));
    const angle = host.querySelector("[data-tarvo-gradient-field=gradientAngle]");
    if (angle && document.activeElement !== angle) angle.value = String(ui.round(current.gradientAngle, 2));
  };

  const setStops = (stops, index, kind, rerender) => {
    select(index, stops);
    apply({ gradientStops: stops }, { kind }, { rerender });
  };
  const moveSelected = (offset, kind) => {
    const current = style();
    setStops(gradientMoveStop(current.gradientStops, state.selected, offset), state.selected, kind, false);
  };
  const removeAt = (index, kind) => {
    const result = gradientRemoveStop(style().gradientStops, index);
    if (!result.removed) return false;
    setStops(result.stops, result.index, kind, true);
    return true;
  };
  const savePreset = () => {
    const data = presetData(style());
    const list = readPresets(storageKey).filter((entry) => JSON.stringify(presetData(entry.data)) !== JSON.stringify(data));
    const saved = [{ id: `gradient-${Date.now()}-${Math.random().toString(36).slice(2, 7).padEnd(5, "0")}`, data }, ...list];
    writePresets(storageKey, saved);
    render();
    return saved[0];
  };

  host.addEventListener("click", (event) => {
    const element = event.target instanceof Element ? event.target : null;
    if (!element || state.destroyed) return;
    const handle = element.closest(".tarvo-gradient-handle");
    const action = element.closest("[data-tarvo-gradient-action]");
    if (handle) {
      select(Number(handle.dataset.stopIndex), style().gradientStops);
      render();
      focusWithoutScroll(host.querySelectorAll(".tarvo-gradient-handle")[state.selected]);
    } else if (element.closest("[data-tarvo-gradient-track]")) {
      const track = element.closest("[data-tarvo-gradient-track]");
      const box = track.getBoundingClientRect();
      const offset = box.width > 0 ? ((event.clientX - box.left) / box.width) * 100 : 50;
      const result = gradientAddStop(style().gradientStops, offset, { maxStops });
      if (result.index < 0) return;
      if (result.added) setStops(result.stops, result.index, "add-stop", true);
      else {
        select(result.index, result.stops);
        render();
      }
    } else if (action) {
      const kind = action.getAttribute("data-tarvo-gradient-action");
      if (kind === "remove") removeAt(state.selected, "remove-stop");
      else if (kind === "reverse") {
        const stops = gradientReverseStops(style().gradientStops);
        setStops(stops, stops.length - 1 - state.selected, "reverse", true);
      } else if (kind === "save") savePreset();
      else if (kind === "apply-preset") {
        const entry = readPresets(storageKey).find((preset) => preset.id === action.getAttribute("data-preset-id"));
        if (!entry) return;
        select(0, [0]);
        apply(presetData(entry.data), { kind: "preset" }, { rerender: true });
      } else if (kind === "delete-preset") {
        writePresets(storageKey, readPresets(storageKey).filter((preset) => preset.id !== action.getAttribute("data-preset-id")));
        render();
      }
    }
  });
  host.addEventListener("dblclick", (event) => {
    const handle = event.target instanceof Element ? event.target.closest(".tarvo-gradient-handle") : null;
    if (handle) removeAt(Number(handle.dataset.stopIndex), "remove-stop");
  });
  const onField = (event, final) => {
    const field = event.target instanceof Element ? event.target.closest("[data-tarvo-gradient-field]") : null;
    if (!field || state.destroyed) return;
    const key = field.getAttribute("data-tarvo-gradient-field");
    if (key === "color") {
      const stops = style().gradientStops.map((stop) => ({ ...stop }));
      const color = gradientNormalizeHex(field.getAttribute("data-color-value") === "transparent" ? "" : field.value, "");
      if (!color || !stops[state.selected]) return;
      stops[state.selected].color = color;
      setStops(stops, state.selected, "color", false);
    } else if (key === "position") {
      if (field.value === "" || !Number.isFinite(Number(field.value))) return;
      moveSelected(Number(field.value), "offset");
    } else if (key === "gradientType" || key === "gradientShape") {
      if (!final && event.type === "input") return;
      apply({ [key]: field.value, gradientCustomSize: true }, { kind: "geometry", key }, { rerender: true });
    } else if (field.value !== "" && Number.isFinite(Number(field.value))) {
      apply({ [key]: Number(field.value), gradientCustomSize: true }, { kind: "geometry", key });
    }
  };
  host.addEventListener("input", (event) => onField(event, false));
  host.addEventListener("change", (event) => onField(event, true));
  host.addEventListener("keydown", (event) => {
    const handle = event.target instanceof Element ? event.target.closest(".tarvo-gradient-handle") : null;
    if (!handle) return;
    const index = Number(handle.dataset.stopIndex);
    const stops = style().gradientStops;
    const inner = index > 0 && index < stops.length - 1;
    let target = null;
    if (event.key in GRADIENT_HANDLE_KEYS) target = stops[index].offset + GRADIENT_HANDLE_KEYS[event.key];
    else if (event.key === "Home") target = index === 0 ? 0 : stops[index - 1].offset + 1;
    else if (event.key === "End") target = index === stops.length - 1 ? 100 : stops[index + 1].offset - 1;
    else if ((event.key === "Delete" || event.key === "Backspace") && inner) {
      event.preventDefault();
      if (removeAt(index, "remove-stop-keyboard")) focusWithoutScroll(host.querySelectorAll(".tarvo-gradient-handle")[state.selected]);
      return;
    }
    if (target === null || !inner) return;
    event.preventDefault();
    select(index, stops);
    setStops(gradientMoveStop(stops, index, target), index, "offset-keyboard", false);
  });
  host.addEventListener("pointerdown", (event) => {
    const element = event.target instanceof Element ? event.target : null;
    if (!element || event.button !== 0 || state.destroyed) return;
    const handle = element.closest(".tarvo-gradient-handle");
    if (handle) {
      const index = Number(handle.dataset.stopIndex);
      const stops = style().gradientStops;
      if (index === 0 || index === stops.length - 1) return;
      event.preventDefault();
      select(index, stops);
      state.drag = { kind: "stop", index, pointer: event.pointerId, track: host.querySelector("[data-tarvo-gradient-track]") };
      if (handle.setPointerCapture) handle.setPointerCapture(event.pointerId);
      return;
    }
    const previewBox = element.closest("[data-tarvo-gradient-preview]");
    const type = style().gradientType;
    if (!previewBox || (type !== "linear" && type !== "diamond")) return;
    event.preventDefault();
    state.drag = { kind: "angle", pointer: event.pointerId, box: previewBox };
    if (previewBox.setPointerCapture) previewBox.setPointerCapture(event.pointerId);
    dragAngle(event);
  });
  const dragAngle = (event) => {
    const box = state.drag.box.getBoundingClientRect();
    const dx = event.clientX - (box.left + box.width / 2);
    const dy = event.clientY - (box.top + box.height / 2);
    const angle = ui.round(((Math.atan2(dx, -dy) * 180) / Math.PI + 360) % 360, 1) % 360;
    apply({ gradientAngle: angle, gradientCustomSize: true }, { kind: "drag-angle" });
  };
  host.addEventListener("pointermove", (event) => {
    if (!state.drag || state.drag.pointer !== event.pointerId) return;
    if (state.drag.kind === "angle") dragAngle(event);
    else {
      const box = state.drag.track.getBoundingClientRect();
      const offset = box.width > 0 ? ((event.clientX - box.left) / box.width) * 100 : 50;
      setStops(gradientMoveStop(style().gradientStops, state.drag.index, offset), state.drag.index, "drag-stop", false);
    }
  });
  const endDrag = (event) => {
    if (state.drag && state.drag.pointer === event.pointerId) state.drag = null;
  };
  host.addEventListener("pointerup", endDrag);
  host.addEventListener("pointercancel", endDrag);

  render();
  return Object.freeze({
    render,
    refresh,
    savePreset,
    readPresets: () => readPresets(storageKey),
    destroy() {
      state.destroyed = true;
      host.replaceChildren();
    },
    get selectedIndex() { return state.selected; },
    setSelectedIndex(index) {
      select(index, style().gradientStops);
      render();
    },
  });
};

// The editor's elements for one style; the handlers sit on the host.
function gradientEditorParts(current, labels, types, selected, presets, preview) {
  const stops = current.gradientStops;
  const rotatable = current.gradientType === "linear" || current.gradientType === "diamond";
  const previewBox = kitElement("div", ["tarvo-gradient-preview", rotatable ? "rotatable" : ""], {
    "data-tarvo-gradient-preview": "", role: "img", "aria-label": labels.rotateHint,
  });
  if (rotatable) previewBox.append(kitElement("span", "tarvo-gradient-angle-guide"));
  const field = (labelText, control) => {
    const wrap = kitElement("label", "tarvo-gradient-field");
    const caption = kitElement("span");
    caption.textContent = labelText;
    wrap.append(caption, control);
    return wrap;
  };
  const choice = (key, values, value) => {
    const control = kitElement("select", null, { "data-tarvo-gradient-field": key });
    for (const entry of values) control.append(new Option(labels[entry] || entry, entry, false, entry === value));
    return control;
  };
  const number = (key, min, max, value, disabled = false) => {
    const control = kitElement("input", null, { type: "number", min, max, step: "1", "data-tarvo-gradient-field": key });
    control.value = String(ui.round(value, 2));
    control.disabled = disabled;
    return control;
  };
  const typeField = field(labels.type, choice("gradientType", types, current.gradientType));
  const track = kitElement("div", "tarvo-gradient-track", { "data-tarvo-gradient-track": "" });
  stops.forEach((stop, index) => {
    track.append(kitElement("button", "tarvo-gradient-handle", {
      type: "button", role: "slider", "data-stop-index": index, "aria-label": `${labels.position} ${index + 1}`, tabindex: index === selected ? "0" : "-1",
    }));
  });
  const stop = stops[selected];
  const inner = selected > 0 && selected < stops.length - 1;
  const stopRow = kitElement("div", "tarvo-gradient-stop-row");
  const colour = kitElement("input", null, {
    type: "color", "data-tarvo-gradient-field": "color", "data-no-standalone-eyedropper": "1", "data-gradient-stop-index": selected,
    "aria-label": `${labels.position} ${selected + 1}`,
  });
  colour.value = gradientNormalizeHex(stop.color, "#ffffff");
  stopRow.append(colour, field(labels.position, number("position", inner ? 1 : 0, inner ? 99 : 100, stop.offset, !inner)));
  if (inner) stopRow.append(kitButton("tarvo-gradient-remove", labels.remove, { "data-tarvo-gradient-action": "remove" }));
  stopRow.append(kitButton(null, labels.reverse, { "data-tarvo-gradient-action": "reverse" }), kitButton(null, labels.save, { "data-tarvo-gradient-action": "save" }));
  const hint = kitElement("p", "tarvo-gradient-hint");
  hint.textContent = labels.hint;
  const geometry = kitElement("div", "tarvo-gradient-geometry");
  const angle = () => field(labels.angle, number("gradientAngle", -360, 360, current.gradientAngle));
  const centres = () => [field(labels.centerX, number("gradientCenterX", 0, 100, current.gradientCenterX)), field(labels.centerY, number("gradientCenterY", 0, 100, current.gradientCenterY))];
  if (current.gradientType === "linear") geometry.append(angle());
  else if (current.gradientType === "radial") {
    geometry.append(field(labels.shape, choice("gradientShape", ["circle", "ellipse"], current.gradientShape)), ...centres());
    if (current.gradientShape === "ellipse") {
      geometry.append(field(labels.radiusX, number("gradientRadiusX", 2, 300, current.gradientRadiusX)), field(labels.radiusY, number("gradientRadiusY", 2, 300, current.gradientRadiusY)));
    } else {
      geometry.append(field(labels.radius, number("gradientRadiusX", 2, 300, current.gradientRadiusX)));
    }
  } else geometry.append(...centres(), angle());
  const saved = kitElement("div", "tarvo-gradient-saved");
  const savedTitle = kitElement("div", "tarvo-gradient-saved-title");
  savedTitle.textContent = labels.saved;
  saved.append(savedTitle);
  if (!presets.length) {
    const empty = kitElement("span", "tarvo-gradient-saved-empty");
    empty.textContent = "\u2014";
    saved.append(empty);
  }
  for (const entry of presets) {
    const item = kitElement("span", "tarvo-gradient-saved-item");
    const swatch = kitElement("button", "tarvo-gradient-saved-swatch", { type: "button", "data-tarvo-gradient-action": "apply-preset", "data-preset-id": entry.id });
    swatch.style.background = preview(gradientEnsureStyle({ ...current, ...presetData(entry.data) }, current.gradientColor1, { types }));
    const remove = kitButton("tarvo-gradient-saved-delete", "\u00d7", {
      "data-tarvo-gradient-action": "delete-preset", "data-preset-id": entry.id, "aria-label": labels.deleteSaved, title: labels.deleteSaved,
    });
    item.append(swatch, remove);
    saved.append(item);
  }
  return [previewBox, typeField, track, stopRow, hint, geometry, saved];
}

// The saved form of a gradient: geometry normalised, the angle in 0 up to 360 with one decimal.
function presetData(data) {
  const style = gradientEnsureStyle(data && typeof data === "object" ? data : {}, "#ffffff", { types: ["linear", "radial", "diamond"] });
  const angle = Number.isFinite(Number(data && data.gradientAngle)) ? Number(data.gradientAngle) : 90;
  return {
    gradientType: style.gradientType,
    gradientAngle: ui.round(((angle % 360) + 360) % 360, 1) % 360,
    gradientShape: style.gradientShape,
    gradientCenterX: style.gradientCenterX,
    gradientCenterY: style.gradientCenterY,
    gradientRadiusX: style.gradientRadiusX,
    gradientRadiusY: style.gradientRadiusY,
    gradientStops: style.gradientStops,
  };
}

function readPresets(key) {
  try {
    const list = JSON.parse(window.localStorage.getItem(key) || "[]");
    return Array.isArray(list) ? list.filter((entry) => entry && typeof entry.id === "string" && entry.data && typeof entry.data === "object") : [];
  } catch {
    return [];
  }
}

function writePresets(key, list) {
  try {
    window.localStorage.setItem(key, JSON.stringify(list.slice(0, GRADIENT_PRESET_LIMIT)));
  } catch {
    // Saved gradients are a convenience; a full storage loses only them.
  }
}
