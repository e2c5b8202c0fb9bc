// The canvas painter: paints the same drawing steps as the SVG renderer on a 2D canvas, at the canvas's
// displayed size and the screen's pixel density (the chart data editor's live preview).

function paintEmbeddedChartCanvas(canvas, chart, options = {}) {
  const context = typeof canvas?.getContext === "function" ? canvas.getContext("2d") : null;
  if (!context) return false;
  const shownWidth = Math.round(Number(canvas.clientWidth) || 0);
  const shownHeight = Math.round(Number(canvas.clientHeight) || 0);
  const width = Math.max(1, shownWidth || 560);
  const height = Math.max(1, shownHeight || 315);
  const ratio = clampNumber(Number(canvas.ownerDocument?.defaultView?.devicePixelRatio) || 1, 1, 2);
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.clearRect(0, 0, width, height);
  const drawing = prepareChartDrawing(chart, width, height, options, "canvas");
  for (const step of drawing.steps) paintStep(context, step);
  return true;
}

// ---- helpers

function paintStep(context, step) {
  context.save();
  switch (step.shape) {
    case "rect":
      if (step.background) paintBackground(context, step);
      else {
        context.fillStyle = step.fill;
        context.fillRect(step.x, step.y, step.w, step.h);
      }
      break;
    case "slice":
      context.beginPath();
      if (step.full) context.arc(step.cx, step.cy, step.radius, 0, Math.PI * 2);
      else {
        context.moveTo(step.cx, step.cy);
        context.arc(step.cx, step.cy, step.radius, step.start, step.end);
        context.closePath();
      }
      context.fillStyle = step.fill;
      context.fill();
      break;
    case "hole":
      context.beginPath();
      context.arc(step.cx, step.cy, step.radius, 0, Math.PI * 2);
      // A transparent chart shows what lies under the canvas through the hole.
      if (step.fill) context.fillStyle = step.fill;
      else context.globalCompositeOperation = "destination-out";
      context.fill();
      break;
    case "line":
      context.beginPath();
      context.moveTo(step.x1, step.y1);
      context.lineTo(step.x2, step.y2);
      context.strokeStyle = step.stroke;
      context.lineWidth = step.strokeWidth;
      context.stroke();
      break;
    case "poly":
      paintPolyline(context, step);
      break;
    case "circle":
      context.beginPath();
      context.arc(step.cx, step.cy, step.r, 0, Math.PI * 2);
      context.fillStyle = step.fill;
      context.fill();
      break;
    default:
      paintText(context, step);
  }
  context.restore();
}

function paintBackground(context, step) {
  const radius = Math.max(0, Math.min(step.rx || 0, step.w / 2, step.h / 2));
  roundedRectanglePath(context, step.x, step.y, step.w, step.h, radius);
  if (step.fill) {
    context.fillStyle = step.fill;
    context.fill();
  }
  if (step.stroke && step.strokeWidth > 0) {
    context.strokeStyle = step.stroke;
    context.lineWidth = step.strokeWidth;
    context.stroke();
  }
}

function roundedRectanglePath(context, x, y, w, h, radius) {
  context.beginPath();
  if (typeof context.roundRect === "function") {
    context.roundRect(x, y, w, h, radius);
    return;
  }
  context.moveTo(x + radius, y);
  context.lineTo(x + w - radius, y);
  context.quadraticCurveTo(x + w, y, x + w, y + radius);
  context.lineTo(x + w, y + h - radius);
  context.quadraticCurveTo(x + w, y + h, x + w - radius, y + h);
  context.lineTo(x + radius, y + h);
  context.quadraticCurveTo(x, y + h, x, y + h - radius);
  context.lineTo(x, y + radius);
  context.quadraticCurveTo(x, y, x + radius, y);
  context.closePath();
}

function paintPolyline(context, step) {
  context.beginPath();
  step.points.forEach((point, index) => (index ? context.lineTo(point.x, point.y) : context.moveTo(point.x, point.y)));
  if (step.closed) context.closePath();
  if (step.fill) {
    context.globalAlpha = step.fillOpacity ?? 1;
    context.fillStyle = step.fill;
    context.fill();
    context.globalAlpha = 1;
  }
  if (step.stroke) {
    context.globalAlpha = step.opacity ?? 1;
    context.strokeStyle = step.stroke;
    context.lineWidth = step.strokeWidth;
    if (step.round) {
      context.lineJoin = "round";
      context.lineCap = "round";
    }
    context.setLineDash(step.dash ?? []);
    context.stroke();
  }
}

function paintText(context, step) {
  const size = clampNumber(Number(step.size) || 9, 6, 96);
  context.font = `${step.italic ? "italic " : ""}${step.weight} ${size}px ${step.family}`;
  context.fillStyle = step.fill;
  context.textAlign = step.anchor === "middle" ? "center" : step.anchor === "end" ? "right" : "left";
  context.textBaseline = "middle";
  context.translate(step.x, step.y);
  if (step.rotate) context.rotate((step.rotate * Math.PI) / 180);
  context.fillText(step.text, 0, 0);
  if (step.underline) {
    const width = context.measureText(step.text).width;
    const left = step.anchor === "middle" ? -width / 2 : step.anchor === "end" ? -width : 0;
    context.fillRect(left, 0.4 * size, width, Math.max(1, size / 15));
  }
}
