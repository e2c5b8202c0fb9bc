// The SVG renderer: draws a chart as a scalable picture inside a page element. Texts from the chart
// (titles, categories, series names, custom labels) enter the picture only as text nodes.

const SVG_NS = "http://www.w3.org/2000/svg";

function renderEmbeddedChartSvg(host, chart, options = {}) {
  const document = host?.ownerDocument;
  if (!document || typeof host.replaceChildren !== "function") return null;
  const settings = isRecord(options) ? options : {};
  const width = Math.max(80, numberOr(settings.width, 600));
  const height = Math.max(60, numberOr(settings.height, 360));
  const drawing = prepareChartDrawing(chart, width, height, settings, "svg");
  const metadata = chartAccessibilityMetadata(drawing.chart, drawing.chart, { chartLabel: settings.chartLabel ?? "Chart" });
  const svg = svgNode(document, "svg", {
    viewBox: `0 0 ${width} ${height}`,
    preserveAspectRatio: typeof settings.preserveAspectRatio === "string" && settings.preserveAspectRatio ? settings.preserveAspectRatio : "xMidYMid meet",
    role: "img",
    "aria-label": metadata.name,
  });
  svg.dataset.chartDescription = metadata.description;
  for (const step of drawing.steps) svg.appendChild(svgStep(document, step));
  host.replaceChildren(svg);
  return svg;
}

// ---- helpers

function svgNode(document, name, attributes) {
  const node = document.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) {
    if (value !== null && value !== undefined && value !== false) node.setAttribute(key, String(value));
  }
  return node;
}

function svgPoints(points) {
  return points.map((point) => `${point.x},${point.y}`).join(" ");
}

function svgStep(document, step) {
  switch (step.shape) {
    case "rect":
      return svgNode(document, "rect", {
        x: step.x, y: step.y, width: Math.max(0, step.w), height: Math.max(0, step.h), rx: step.rx || null, ry: step.background ? step.rx || null : null,
        fill: step.fill ?? "none", stroke: step.background ? step.stroke ?? "none" : null, "stroke-width": step.background ? step.strokeWidth : null,
      });
    case "slice":
      return svgNode(document, "path", {
        d: slicePath(step), fill: step.fill, "fill-rule": step.full && step.inner > 0 ? "evenodd" : null,
        stroke: step.stroke ?? "none", "stroke-width": step.stroke ? step.strokeWidth : null,
      });
    case "line":
      return svgNode(document, "line", { x1: step.x1, y1: step.y1, x2: step.x2, y2: step.y2, stroke: step.stroke, "stroke-width": step.strokeWidth });
    case "poly":
      return svgNode(document, step.closed ? "polygon" : "polyline", {
        points: svgPoints(step.points), fill: step.fill ?? "none", "fill-opacity": step.fill ? step.fillOpacity : null,
        stroke: step.stroke ?? "none", "stroke-width": step.stroke ? step.strokeWidth : null,
        "stroke-linejoin": step.round ? "round" : null, "stroke-linecap": step.round ? "round" : null,
        "stroke-dasharray": step.dash ? step.dash.join(" ") : null, opacity: step.opacity,
      });
    case "circle":
      return svgNode(document, "circle", { cx: step.cx, cy: step.cy, r: step.r, fill: step.fill });
    default:
      return svgText(document, step);
  }
}

function svgText(document, step) {
  const node = svgNode(document, "text", {
    x: step.x, y: step.y, "text-anchor": step.anchor, "dominant-baseline": step.baseline, "font-size": step.size, "font-family": step.family,
    "font-weight": step.weight, "font-style": step.italic ? "italic" : null, fill: step.fill, "text-decoration": step.underline ? "underline" : null,
    transform: step.rotate ? `rotate(${step.rotate} ${step.x} ${step.y})` : null,
  });
  node.textContent = step.text;
  return node;
}

function slicePath(step) {
  const { cx, cy, radius, inner } = step;
  const at = (r, angle) => `${cx + Math.cos(angle) * r} ${cy + Math.sin(angle) * r}`;
  if (step.full) {
    const circle = (r) => `M ${cx - r} ${cy} A ${r} ${r} 0 1 1 ${cx + r} ${cy} A ${r} ${r} 0 1 1 ${cx - r} ${cy} Z`;
    return inner > 0 ? `${circle(radius)} ${circle(inner)}` : circle(radius);
  }
  if (inner > 0) {
    return `M ${at(radius, step.start)} A ${radius} ${radius} 0 ${step.largeArc} 1 ${at(radius, step.end)} L ${at(inner, step.end)} `
      + `A ${inner} ${inner} 0 ${step.largeArc} 0 ${at(inner, step.start)} Z`;
  }
  return `M ${cx} ${cy} L ${at(radius, step.start)} A ${radius} ${radius} 0 ${step.largeArc} 1 ${at(radius, step.end)} Z`;
}
