// The curve editor of the image adjustments panel: one channel's points drawn on a 256 by 160 field,
// dragged with the pointer (previewed while moving, one undo step on release), added by a press on the
// field and removed by a double click.

// The curve point being dragged.
let imageCurveDrag = null;

const CURVE_FIELD = Object.freeze({ width: 256, height: 160, dot: 4.5, maxPoints: 12, gap: 0.005 });
const SVG_NAMESPACE = "http://www.w3.org/2000/svg";

function renderImageCurveEditor() {
  const field = document.getElementById("imageCurveEditor");
  const image = selectedEditableImage();
  if (!field) return;
  const channelSelect = document.getElementById("imageCurveChannelSelect");
  if (channelSelect) channelSelect.value = imageCurveChannel;
  const points = image ? imageCurvePoints(image) : [[0, 0], [1, 1]];
  const { width, height } = CURVE_FIELD;
  const nodes = [];
  for (const share of [0.25, 0.5, 0.75]) {
    nodes.push(curveNode("line", { x1: share * width, y1: 0, x2: share * width, y2: height, class: "image-curve-grid" }));
    nodes.push(curveNode("line", { x1: 0, y1: share * height, x2: width, y2: share * height, class: "image-curve-grid" }));
  }
  nodes.push(curveNode("line", { x1: 0, y1: height, x2: width, y2: 0, class: "image-curve-diagonal" }));
  nodes.push(curveNode("polyline", { points: points.map(([x, y]) => `${x * width},${(1 - y) * height}`).join(" "), class: `image-curve-line curve-${imageCurveChannel}` }));
  points.forEach(([x, y], index) => {
    nodes.push(curveNode("circle", { cx: x * width, cy: (1 - y) * height, r: CURVE_FIELD.dot, class: "image-curve-point", "data-curve-point": index }));
  });
  field.replaceChildren(...nodes);
}

function resetCurrentImageCurve() {
  const image = selectedEditableImage();
  if (!image) return false;
  return changeImageAdjustment(image, true, () => writeImageCurvePoints(image, [[0, 0], [1, 1]]));
}

function onImageCurvePointerDown(event) {
  const image = selectedEditableImage();
  if (!image || event.button !== 0) return;
  const points = imageCurvePoints(image);
  const dot = event.target instanceof Element ? event.target.closest("[data-curve-point]") : null;
  let index = dot ? Number(dot.dataset.curvePoint) : -1;
  if (index < 0) {
    if (points.length >= CURVE_FIELD.maxPoints) return;
    const at = curvePointerPosition(event);
    index = points.findIndex(([x]) => x > at.x);
    if (index <= 0) return;
    points.splice(index, 0, [at.x, at.y]);
    writeImageCurvePoints(image, points, false);
  }
  event.preventDefault();
  imageCurveDrag = { objectId: image.id, index, points };
  const field = event.currentTarget;
  if (field && typeof field.setPointerCapture === "function" && event.pointerId !== undefined) {
    try {
      field.setPointerCapture(event.pointerId);
    } catch {
      // A synthetic pointer cannot be captured; the drag still follows the field's events.
    }
  }
  moveImageCurvePoint(event);
}

function onImageCurvePointerMove(event) {
  if (imageCurveDrag) moveImageCurvePoint(event);
}

function onImageCurvePointerUp() {
  if (!imageCurveDrag) return;
  const image = selectedEditableImage();
  imageCurveDrag = null;
  // The points were written while they were dragged: letting go makes them one step.
  if (image) changeImageAdjustment(image, true, () => {});
}

function onImageCurveDoubleClick(event) {
  const image = selectedEditableImage();
  const dot = event.target instanceof Element ? event.target.closest("[data-curve-point]") : null;
  if (!image || !dot) return;
  const points = imageCurvePoints(image);
  const index = Number(dot.dataset.curvePoint);
  if (index <= 0 || index >= points.length - 1) return;
  points.splice(index, 1);
  changeImageAdjustment(image, true, () => writeImageCurvePoints(image, points));
}

// ---- helpers

// The first point stays at x 0, the last at x 1, the others keep their gap to both neighbours.
function moveImageCurvePoint(event) {
  const image = selectedEditableImage();
  const drag = imageCurveDrag;
  if (!image || !drag || image.id !== drag.objectId) return;
  const at = curvePointerPosition(event);
  const points = drag.points;
  const last = points.length - 1;
  let x = at.x;
  if (drag.index === 0) x = 0;
  else if (drag.index === last) x = 1;
  else x = ruleClamp(x, points[drag.index - 1][0] + CURVE_FIELD.gap, points[drag.index + 1][0] - CURVE_FIELD.gap);
  points[drag.index] = [x, at.y];
  changeImageAdjustment(image, false, () => writeImageCurvePoints(image, points, false));
  renderImageCurveEditor();
}

function curvePointerPosition(event) {
  const field = document.getElementById("imageCurveEditor");
  const box = field ? field.getBoundingClientRect() : { left: 0, top: 0, width: CURVE_FIELD.width, height: CURVE_FIELD.height };
  return {
    x: ruleClamp((event.clientX - box.left) / Math.max(1, box.width), 0, 1),
    y: ruleClamp(1 - (event.clientY - box.top) / Math.max(1, box.height), 0, 1),
  };
}

function imageCurvePoints(image) {
  return presentationCore().imageCurveData(image.style)[imageCurveChannel].map((point) => [...point]);
}

// While dragging, the points are stored as they are so that the dragged index stays put; otherwise the
// list is normalised.
function writeImageCurvePoints(image, points, normalize = true) {
  const core = presentationCore();
  const curves = core.imageCurveData(image.style);
  curves[imageCurveChannel] = normalize ? core.normalizeImageCurvePoints(points) : points.map((point) => [...point]);
  image.style.imageCurves = curves;
}

function curveNode(tag, attributes) {
  const node = document.createElementNS(SVG_NAMESPACE, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  return node;
}

function bindImageCurveEditor() {
  const field = document.getElementById("imageCurveEditor");
  if (field) {
    field.addEventListener("pointerdown", onImageCurvePointerDown);
    field.addEventListener("pointermove", onImageCurvePointerMove);
    field.addEventListener("pointerup", onImageCurvePointerUp);
    field.addEventListener("pointercancel", onImageCurvePointerUp);
    field.addEventListener("dblclick", onImageCurveDoubleClick);
  }
  const reset = document.getElementById("imageCurveResetButton");
  if (reset) reset.addEventListener("click", resetCurrentImageCurve);
}
