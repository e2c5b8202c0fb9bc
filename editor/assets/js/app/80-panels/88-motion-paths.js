// Motion paths as the editor draws them: the path's curve through its waypoints, the motion origin
// every waypoint is measured from, and the two canvas overlays (the selected object's path, and the
// path being edited with its waypoints and curve handles).

const MOTION_PATH_SAMPLES_PER_SEGMENT = 14;
const MOTION_PATH_OVERLAY_CLASS = "editor-motion-path-overlay";
const MOTION_PATH_EDIT_CLASSES = Object.freeze(["motion-path-edit-overlay", "motion-path-waypoint", "motion-path-curve-handle"]);

// The offsets the object passes through, from its own place (0, 0): a Catmull-Rom spline through the
// waypoints for a smooth curve with two or more of them (the end points stand in beyond the ends).
function sampleMotionPath(points, curve) {
  const path = [{ x: 0, y: 0 }, ...(Array.isArray(points) ? points : [])];
  if (curve === "linear" || path.length < 3) return path.map((point) => ({ x: point.x, y: point.y }));
  const samples = [{ x: 0, y: 0 }];
  for (let index = 0; index < path.length - 1; index += 1) {
    const p0 = path[Math.max(0, index - 1)];
    const p1 = path[index];
    const p2 = path[index + 1];
    const p3 = path[Math.min(path.length - 1, index + 2)];
    for (let step = 1; step <= MOTION_PATH_SAMPLES_PER_SEGMENT; step += 1) {
      const t = step / MOTION_PATH_SAMPLES_PER_SEGMENT;
      const axis = (name) => 0.5 * (2 * p1[name] + (p2[name] - p0[name]) * t
        + (2 * p0[name] - 5 * p1[name] + 4 * p2[name] - p3[name]) * t * t
        + (3 * p1[name] - p0[name] - 3 * p2[name] + p3[name]) * t * t * t);
      samples.push({ x: axis("x"), y: axis("y") });
    }
  }
  return samples;
}

// SVG path data from the origin through the waypoints; a smooth curve runs quadratic segments through
// the midpoints between waypoints and ends with a smooth continuation to the last one.
function motionPathSvgD(points, curve, origin) {
  const round = (value) => presentationCore().round(value, 2);
  const base = { x: ruleNumber(origin && origin.x, 0), y: ruleNumber(origin && origin.y, 0) };
  const all = [base, ...(Array.isArray(points) ? points : []).map((point) => ({ x: base.x + point.x, y: base.y + point.y }))];
  if (all.length < 2) return "";
  const at = (point) => `${round(point.x)} ${round(point.y)}`;
  if (curve === "linear" || all.length < 3) return `M ${at(all[0])} ${all.slice(1).map((point) => `L ${at(point)}`).join(" ")}`;
  const parts = [`M ${at(all[0])}`];
  for (let index = 1; index < all.length - 1; index += 1) {
    const next = all[index + 1];
    parts.push(`Q ${at(all[index])} ${at({ x: (all[index].x + next.x) / 2, y: (all[index].y + next.y) / 2 })}`);
  }
  parts.push(`T ${at(all[all.length - 1])}`);
  return parts.join(" ");
}

function selectedMotionPathObject() {
  return selectedObjectIds.size === 1 ? selectedObject() : null;
}

// The centre of the object's box at its place on the page.
function motionPathObjectOrigin(object) {
  const position = absolutePosition(object, activeObjects());
  return {
    x: position.x + Math.max(1, ruleNumber(object && object.width, 1)) / 2,
    y: position.y + Math.max(1, ruleNumber(object && object.height, 1)) / 2,
  };
}

function renderSelectedMotionPath() {
  const canvas = motionPathCanvas();
  if (!canvas) return;
  for (const old of canvasAidsMatching(canvas, `.${MOTION_PATH_OVERLAY_CLASS}`)) old.remove();
  if (motionPathCanvasEdit) return;
  const object = selectedMotionPathObject();
  const motion = object ? normalizeMotionPathAnimation(object.animation && object.animation.motionPath) : null;
  const points = motion ? parseMotionPathPoints(motion.points) : [];
  if (!points.length) return;
  const scale = Math.max(0.01, zoom);
  const origin = motionPathObjectOrigin(object);
  const svg = motionPathOverlaySvg(MOTION_PATH_OVERLAY_CLASS);
  svg.append(setSvgAttributes(svgNode("path"), { class: "editor-motion-path-line", d: motionPathSvgD(points, motion.curve, origin) }));
  svg.append(setSvgAttributes(svgNode("circle"), { class: "editor-motion-path-start", cx: origin.x, cy: origin.y, r: 4 / scale }));
  const last = points[points.length - 1];
  const label = setSvgAttributes(svgNode("text"), {
    class: "editor-motion-path-label", x: origin.x + last.x + 7 / scale, y: origin.y + last.y - 7 / scale,
  });
  label.textContent = ruleText("motionPath", "Motion path");
  svg.append(label);
  canvas.append(svg);
}

function renderMotionPathEditOverlay() {
  const canvas = motionPathCanvas();
  if (!canvas) return;
  for (const old of canvasAidsMatching(canvas, MOTION_PATH_EDIT_CLASSES.map((name) => `.${name}`).join(", "))) old.remove();
  const edit = motionPathCanvasEdit;
  const object = edit ? objectByIdInScope(edit.objectId) : null;
  updateMotionPathToolbarState(Boolean(object));
  if (!object) return;
  const origin = motionPathObjectOrigin(object);
  const svg = motionPathOverlaySvg("motion-path-edit-overlay");
  svg.append(setSvgAttributes(svgNode("path"), { class: "motion-path-edit-line", d: motionPathSvgD(edit.points, edit.curve, origin) }));
  canvas.append(svg);
  const start = document.createElement("span");
  start.className = "motion-path-waypoint start";
  start.title = ruleText("motionPathSource", "Motion path start");
  placeMotionPathControl(start, origin);
  canvas.append(start);
  if (edit.curve !== "linear") {
    edit.points.forEach((point, index) => {
      const from = index === 0 ? { x: 0, y: 0 } : edit.points[index - 1];
      const handle = motionPathControlButton("motion-path-curve-handle", ruleText("bezierPath", "Bezier"));
      handle.dataset.motionCurveSegment = String(index);
      placeMotionPathControl(handle, { x: origin.x + (from.x + point.x) / 2, y: origin.y + (from.y + point.y) / 2 });
      canvas.append(handle);
    });
  }
  edit.points.forEach((point, index) => {
    const selected = index === motionPathSelectedWaypoint;
    const button = motionPathControlButton(`motion-path-waypoint${selected ? " selected" : ""}`, ruleText("waypoint", "Waypoint {n}", { n: index + 1 }));
    button.dataset.motionWaypoint = String(index);
    button.textContent = String(index + 1);
    placeMotionPathControl(button, { x: origin.x + point.x, y: origin.y + point.y });
    canvas.append(button);
  });
}

// ---- helpers

function motionPathCanvas() {
  return typeof document !== "undefined" ? els.canvas || document.getElementById("canvas") : null;
}

function motionPathOverlaySvg(className) {
  return setSvgAttributes(svgNode("svg"), {
    class: className, viewBox: `0 0 ${pageWidth()} ${pageHeight()}`, preserveAspectRatio: "none", "aria-hidden": "true",
  });
}

function motionPathControlButton(className, title) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.title = title;
  button.setAttribute("aria-label", title);
  return button;
}

function placeMotionPathControl(element, point) {
  element.style.left = `${point.x}px`;
  element.style.top = `${point.y}px`;
}

// The toolbar shows while a path is edited; its Delete waypoint button only with a waypoint selected.
function updateMotionPathToolbarState(editing) {
  const toolbar = document.getElementById("motionPathCanvasToolbar");
  if (toolbar) toolbar.classList.toggle("hidden", !editing);
  const remove = document.getElementById("motionPathDeleteWaypointButton");
  if (remove) {
    remove.disabled = !editing || motionPathSelectedWaypoint < 0 || motionPathSelectedWaypoint >= motionPathCanvasEdit.points.length;
  }
}
