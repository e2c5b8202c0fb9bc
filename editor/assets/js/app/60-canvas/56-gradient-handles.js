// The gradient handles on the canvas: the line, centre, radius, angle and stop handles of the one
// selected gradient-filled shape, path or flowchart, in the object's own pixels, and the in-place
// redraw of such an object's fill and handles while its gradient is edited.

const GRADIENT_EDITABLE_TYPES = Object.freeze(["shape", "path", "flowchart"]);

function gradientCanvasEditable(object) {
  return Boolean(object) && object.locked !== true && selectedObjectIds.size === 1 && selectedObjectIds.has(object.id)
    && GRADIENT_EDITABLE_TYPES.includes(object.type) && Boolean(object.style) && object.style.fillType === "gradient";
}

function appendGradientCanvasHandles(host, object) {
  if (!host || !gradientCanvasEditable(object)) return;
  const style = object.style;
  const stops = gradientStops(style, style.fill || "#f5840b");
  const overlay = document.createElement("div");
  overlay.className = "gradient-edit-overlay";
  overlay.dataset.gradientObject = object.id;
  const type = gradientTypeValue(style.gradientType);
  if (type === "radial") appendRadialHandles(overlay, object, stops);
  else if (type === "diamond") appendDiamondHandles(overlay, object, stops);
  else appendLinearHandles(overlay, object, stops);
  host.append(overlay);
}

function refreshGradientCanvasVisual(object) {
  if (!object || !object.style || object.style.fillType !== "gradient") return;
  const view = canvasViewOf(object.id, activeScope) || canvasViewOf(object.id);
  if (!view) return;
  const content = view.querySelector(".object-content");
  if (content) redrawKindOutline(content, object);
  const box = blendSelectionBoxOf(object.id);
  for (const overlay of [...view.querySelectorAll(".gradient-edit-overlay"), ...(box ? box.querySelectorAll(".gradient-edit-overlay") : [])]) {
    overlay.remove();
  }
  appendGradientCanvasHandles(box || view, object);
}

function linearGradientCanvasPoints(object) {
  const { w, h } = gradientBox(object);
  const angle = (ruleNumber(object.style && object.style.gradientAngle, 90) * Math.PI) / 180;
  const dx = Math.sin(angle);
  const dy = -Math.cos(angle);
  const limits = [];
  if (Math.abs(dx) >= 0.0001) limits.push(w / 2 / Math.abs(dx));
  if (Math.abs(dy) >= 0.0001) limits.push(h / 2 / Math.abs(dy));
  const half = limits.length ? Math.min(...limits) : 0;
  const center = { x: w / 2, y: h / 2 };
  return {
    start: { x: center.x - dx * half, y: center.y - dy * half },
    end: { x: center.x + dx * half, y: center.y + dy * half },
    center,
  };
}

function radialGradientCanvasGeometry(object) {
  const style = object.style || {};
  const { w, h } = gradientBox(object);
  const [cx, cy] = gradientCentre(style);
  const center = { x: (w * cx) / 100, y: (h * cy) / 100 };
  const custom = style.gradientCustomSize === true;
  if (style.gradientShape === "ellipse") {
    const rx = custom ? gradientRadiusPercent(style.gradientRadiusX, 70) : 70;
    const ry = custom ? gradientRadiusPercent(style.gradientRadiusY, 70) : 70;
    return { center, radiusX: (w * rx) / 100, radiusY: (h * ry) / 100, shape: "ellipse" };
  }
  const radius = custom
    ? (Math.min(w, h) * gradientRadiusPercent(style.gradientRadiusX, 70)) / 100
    : Math.max(...[[0, 0], [w, 0], [0, h], [w, h]].map(([x, y]) => Math.hypot(x - center.x, y - center.y)));
  return { center, radiusX: radius, radiusY: radius, shape: "circle" };
}

function angularGradientCanvasGeometry(object) {
  const style = object.style || {};
  const { w, h } = gradientBox(object);
  const [cx, cy] = gradientCentre(style);
  const center = { x: (w * cx) / 100, y: (h * cy) / 100 };
  const radius = Math.max(24, 0.34 * Math.min(w, h));
  const angle = (ruleNumber(style.gradientAngle, 0) * Math.PI) / 180;
  return { center, end: { x: center.x + Math.sin(angle) * radius, y: center.y - Math.cos(angle) * radius }, radius };
}

// ---- helpers

function gradientBox(object) {
  return { w: Math.max(1, ruleNumber(object.width, 1)), h: Math.max(1, ruleNumber(object.height, 1)) };
}

// The selection box drawn around a single selected object, when the canvas has one.
function blendSelectionBoxOf(objectId) {
  const canvas = els.canvas || document.getElementById("canvas");
  return canvas ? [...canvas.querySelectorAll(".blend-selection-box")].find((box) => box.dataset.objectId === objectId && !isParkedCanvasAid(box)) || null : null;
}

function appendLinearHandles(overlay, object, stops) {
  const { start, end } = linearGradientCanvasPoints(object);
  overlay.append(gradientLine("linear", start, end));
  stops.forEach((stop, index) => {
    const point = { x: start.x + ((end.x - start.x) * stop.offset) / 100, y: start.y + ((end.y - start.y) * stop.offset) / 100 };
    overlay.append(gradientStopHandle(stops, index, point));
  });
}

function appendRadialHandles(overlay, object, stops) {
  const geometry = radialGradientCanvasGeometry(object);
  const { center } = geometry;
  const radiusEnd = { x: center.x + geometry.radiusX, y: center.y };
  const ellipse = geometry.shape === "ellipse";
  overlay.append(gradientLine("radial-x", center, radiusEnd));
  overlay.append(gradientHandle("gradient-center", "center", ruleText("gradientCenter", "Gradient center"), center));
  overlay.append(gradientHandle("gradient-radius", "radius-x", ellipse ? ruleText("gradientRadiusX", "Radius X (%)") : ruleText("gradientRadius", "Radius (%)"), radiusEnd));
  if (ellipse) {
    const radiusYEnd = { x: center.x, y: center.y + geometry.radiusY };
    overlay.append(gradientLine("radial-y", center, radiusYEnd));
    overlay.append(gradientHandle("gradient-radius", "radius-y", ruleText("gradientRadiusY", "Radius Y (%)"), radiusYEnd));
  }
  stops.forEach((stop, index) => {
    if (index === 0 || index === stops.length - 1) return;
    overlay.append(gradientStopHandle(stops, index, { x: center.x + (geometry.radiusX * stop.offset) / 100, y: center.y }));
  });
}

function appendDiamondHandles(overlay, object, stops) {
  const { center, end } = angularGradientCanvasGeometry(object);
  overlay.append(gradientLine("linear", center, end));
  overlay.append(gradientHandle("gradient-center", "center", ruleText("gradientCenter", "Gradient center"), center));
  const angle = gradientHandle("gradient-end", "angle", ruleText("gradientAngle", "Gradient angle"), end);
  angle.style.background = stops.length ? stops[stops.length - 1].color : "#ffffff";
  overlay.append(angle);
}

function gradientLine(kind, from, to) {
  const line = document.createElement("div");
  line.className = `gradient-edit-line ${kind}`;
  Object.assign(line.style, {
    left: `${from.x}px`,
    top: `${from.y}px`,
    width: `${Math.hypot(to.x - from.x, to.y - from.y)}px`,
    transform: `rotate(${(Math.atan2(to.y - from.y, to.x - from.x) * 180) / Math.PI}deg)`,
  });
  return line;
}

function gradientHandle(kindClass, handle, title, point) {
  const node = document.createElement("span");
  node.className = `gradient-edit-handle ${kindClass}`;
  if (handle) node.dataset.gradientHandle = handle;
  node.title = title;
  Object.assign(node.style, { left: `${point.x}px`, top: `${point.y}px` });
  return node;
}

function gradientStopHandle(stops, index, point) {
  const stop = stops[index];
  let node;
  if (index === 0) node = gradientHandle("gradient-start", "start", ruleText("gradientStart", "Gradient start"), point);
  else if (index === stops.length - 1) node = gradientHandle("gradient-end", "end", ruleText("gradientEnd", "Gradient end"), point);
  else {
    node = gradientHandle("gradient-stop", "", `${ruleText("gradientStop", "Gradient stop")} ${index + 1} · ${roundTo(stop.offset, 2)}%`, point);
    node.dataset.gradientStopIndex = String(index);
  }
  node.style.background = stop.color;
  return node;
}
