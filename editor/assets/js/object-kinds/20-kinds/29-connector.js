// Connectors: lines glued to the objects at their ends, their box following them. The view draws the
// line between its two end points (stored as percents of the box) straight or in elbows, in the box's
// own pixels, with an arrow head at each end that asks for one; it redraws in place, as the canvas does
// while a glued object is dragged.

const CONNECTOR_SIDES = Object.freeze(["left", "right", "top", "bottom"]);

// A connector has no rotation of its own: its box follows the objects at its ends.
function normaliseConnector(object) {
  const { content, style } = object;
  content.fromId = storedText(content.fromId);
  content.toId = storedText(content.toId);
  content.routing = content.routing === "elbow" ? "elbow" : "straight";
  for (const [key, fallback] of [["startX", 3], ["startY", 50], ["endX", 97], ["endY", 50]]) content[key] = numberWithin(content[key], fallback, 0, 100);
  content.fromAnchor = normaliseConnectorAnchor(content.fromAnchor);
  content.toAnchor = normaliseConnectorAnchor(content.toAnchor);
  style.color = hexColor(style.color, "#667085");
  style.lineWidth = numberWithin(style.lineWidth, 3, 1, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  style.startMarker = style.startMarker === "arrow" ? "arrow" : "none";
  style.endMarker = style.endMarker === "none" ? "none" : "arrow";
  object.rotation = 0;
}

// Where an end is glued: a side of the object and how far along it, in percent.
function normaliseConnectorAnchor(value) {
  return isRecord(value) && CONNECTOR_SIDES.includes(value.side) ? { side: value.side, t: numberWithin(value.t, 50, 0, 100) } : null;
}

const SVG_NAMESPACE = "http://www.w3.org/2000/svg";
let svgDefinitionSerial = 0;

function drawConnectorView(element, object) {
  const style = isRecord(object.style) ? object.style : {};
  const { w, h, start, end } = connectorLocalPoints(object);
  const color = textOr(style.color, "#667085");
  const width = Math.max(1, numberOr(style.lineWidth, 3));
  element.replaceChildren();
  element.classList.add("connector-vector-content");
  Object.assign(element.style, { background: "transparent", border: "0", overflow: "visible" });
  const svg = svgElement("svg", {
    class: "connector-vector-svg", viewBox: `0 0 ${roundTo(w)} ${roundTo(h)}`, "aria-hidden": "true", focusable: "false",
    width: "100%", height: "100%", style: "position:absolute;inset:0;overflow:visible;pointer-events:none",
  });
  const marker = svgElement("marker", {
    id: uniqueSvgId("connector-arrow-", object.id), viewBox: "0 0 12 12", refX: 11, refY: 6, markerWidth: 12, markerHeight: 12,
    markerUnits: "userSpaceOnUse", orient: "auto-start-reverse",
  });
  marker.appendChild(svgElement("path", { d: "M 0 0 L 12 6 L 0 12 Z", fill: color }));
  svg.appendChild(svgElement("defs")).appendChild(marker);
  const line = svgElement("path", {
    class: "connector-vector-path", d: connectorRoute(start, end, isRecord(object.content) ? object.content.routing : ""), fill: "none",
    stroke: color, "stroke-width": width, "stroke-linejoin": "round", "stroke-linecap": "round", "vector-effect": "non-scaling-stroke",
    "stroke-dasharray": strokeDashArray(style.lineStyle, width) || null,
  });
  if (style.startMarker === "arrow") line.setAttribute("marker-start", `url(#${marker.id})`);
  if (style.endMarker !== "none") line.setAttribute("marker-end", `url(#${marker.id})`);
  svg.appendChild(line);
  element.appendChild(svg);
}

// The end points in the box's own pixels, with the box size they were measured in.
function connectorLocalPoints(object) {
  const content = isRecord(object.content) ? object.content : {};
  const w = Math.max(1, numberOr(object.width, 1));
  const h = Math.max(1, numberOr(object.height, 1));
  const percent = (value, fallback) => clamp(numberOr(value, fallback), 0, 100) / 100;
  return {
    w, h,
    start: { x: w * percent(content.startX, 3), y: h * percent(content.startY, 50) },
    end: { x: w * percent(content.endX, 97), y: h * percent(content.endY, 50) },
  };
}

// An elbow route turns once halfway along its longer direction.
function connectorRoute(start, end, routing) {
  const from = `M ${roundTo(start.x)} ${roundTo(start.y)}`;
  if (routing !== "elbow") return `${from} L ${roundTo(end.x)} ${roundTo(end.y)}`;
  if (Math.abs(end.x - start.x) >= Math.abs(end.y - start.y)) {
    return `${from} H ${roundTo((start.x + end.x) / 2)} V ${roundTo(end.y)} H ${roundTo(end.x)}`;
  }
  return `${from} V ${roundTo((start.y + end.y) / 2)} H ${roundTo(end.x)} V ${roundTo(end.y)}`;
}

// "dashed" and "dotted" as an SVG dash array for a stroke of the given width; "" for solid.
function strokeDashArray(lineStyle, width) {
  const w = Math.max(0.1, numberOr(width, 3));
  if (lineStyle === "dashed") return `${roundTo(Math.max(8, 3 * w))} ${roundTo(Math.max(5, 1.6 * w))}`;
  if (lineStyle === "dotted") return `${roundTo(Math.max(0.1, 0.06 * w))} ${roundTo(Math.max(4, 1.8 * w))}`;
  return "";
}

function svgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NAMESPACE, tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) element.setAttribute(name, String(value));
  }
  return element;
}

// An id no other drawing on the page uses, naming the object it belongs to.
function uniqueSvgId(prefix, key) {
  svgDefinitionSerial += 1;
  return `${prefix}${String(key ?? "").replace(/[^A-Za-z0-9_-]/g, "-")}-${svgDefinitionSerial}`;
}

defineKind("connector", {
  defaultSize: [360, 50], contextualTab: "object", capabilities: { isLineLike: true, gluesEnds: true },
  normaliseFirst: normaliseConnector, view: drawConnectorView,
});
