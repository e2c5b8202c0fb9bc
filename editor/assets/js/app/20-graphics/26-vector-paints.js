// Paints of the canvas's inline SVG: gradient and picture fills as SVG definitions, dash patterns, and the
// page-unique ids those definitions take. One object is drawn on the canvas, in its thumbnail and on the
// facing page at once, so an id made from the object alone would let one view's url(#…) bind to
// another view's definition; every definition id therefore ends in a counter shared by the page.

const SVG_NS = "http://www.w3.org/2000/svg";
let svgDefinitionCounter = 0;

function svgNode(name) {
  return document.createElementNS(SVG_NS, name);
}

function shapeUsesVector(kind) {
  return kind === "rectangle" || kind === "oval" || Boolean(shapeOutlinePoints(kind) || shapeOutlinePath(kind));
}

function shapeGradientPaint(svg, style, key, geometry) {
  const source = ruleIsRecord(style) ? style : {};
  if (source.fillType !== "gradient") return "";
  const stops = gradientStops(source, "#f5840b");
  const type = gradientTypeValue(source.gradientType);
  const id = uniqueSvgId("tarvo-shape-gradient-", key);
  const [cx, cy] = gradientCentre(source);
  let paint;
  if (type === "diamond") {
    paint = svgNode("pattern");
    setSvgAttributes(paint, { patternUnits: "objectBoundingBox", width: 1, height: 1, viewBox: "0 0 100 100", preserveAspectRatio: "none" });
    const group = svgNode("g");
    const angle = ruleNumber(source.gradientAngle, 0);
    if (Math.abs(angle) > 0.001) group.setAttribute("transform", `rotate(${roundTo(angle, 2)} ${cx} ${cy})`);
    for (const shape of diamondGradientPolygons(source, "#f5840b", cx, cy)) {
      group.append(setSvgAttributes(svgNode("polygon"), { points: shape.points, fill: shape.color }));
    }
    paint.append(group);
  } else {
    paint = type === "radial" ? radialGradientElement(source, geometry, cx, cy) : linearGradientElement(source);
    for (const stop of stops) {
      paint.append(setSvgAttributes(svgNode("stop"), { offset: `${stop.offset}%`, "stop-color": stop.color }));
    }
  }
  paint.id = id;
  svgDefinitions(svg).append(paint);
  return `url(#${id})`;
}

function shapeImagePaint(svg, style, key) {
  const source = ruleIsRecord(style) ? style : {};
  if (source.fillType !== "image" || !source.fillImageSrc) return "";
  const id = uniqueSvgId("tarvo-shape-image-", key);
  const pattern = setSvgAttributes(svgNode("pattern"), { patternUnits: "userSpaceOnUse", width: 100, height: 100 });
  pattern.id = id;
  const fit = source.fillImageFit === "contain" ? "xMidYMid meet" : source.fillImageFit === "stretch" ? "none" : "xMidYMid slice";
  const image = setSvgAttributes(svgNode("image"), { x: 0, y: 0, width: 100, height: 100, href: String(source.fillImageSrc), preserveAspectRatio: fit });
  pattern.append(image);
  svgDefinitions(svg).append(pattern);
  return `url(#${id})`;
}

function shapeFillPaint(svg, style, key, geometry) {
  return shapeImagePaint(svg, style, key) || shapeGradientPaint(svg, style, key, geometry);
}

function strokeDashArray(lineStyle, width) {
  const w = Math.max(0.1, ruleNumber(width, 3));
  if (lineStyle === "dashed") return `${roundTo(Math.max(8, 3 * w), 2)} ${roundTo(Math.max(5, 1.6 * w), 2)}`;
  if (lineStyle === "dotted") return `${roundTo(Math.max(0.1, 0.06 * w), 2)} ${roundTo(Math.max(4, 1.8 * w), 2)}`;
  return "";
}

// ---- helpers

// An object id as it may appear inside an SVG id.
function svgKey(key) {
  return String(key ?? "").replace(/[^A-Za-z0-9_-]/g, "-");
}

function uniqueSvgId(prefix, key, part) {
  svgDefinitionCounter += 1;
  return `${prefix}${svgKey(key)}${part === undefined ? "" : `-${part}`}-${svgDefinitionCounter}`;
}

function setSvgAttributes(node, attributes) {
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  return node;
}

function svgDefinitions(svg) {
  let defs = [...svg.children].find((child) => child.localName === "defs");
  if (!defs) {
    defs = svgNode("defs");
    svg.prepend(defs);
  }
  return defs;
}

function radialGradientElement(style, geometry, cx, cy) {
  const gradient = setSvgAttributes(svgNode("radialGradient"), { cx: `${cx}%`, cy: `${cy}%` });
  if (style.gradientCustomSize !== true) {
    gradient.setAttribute("r", "72%");
    return gradient;
  }
  const box = ruleIsRecord(geometry) ? geometry : {};
  const w = Math.max(1, ruleNumber(box.width, 1));
  const h = Math.max(1, ruleNumber(box.height, 1));
  const rxPct = gradientRadiusPercent(style.gradientRadiusX, 70);
  const ryPct = gradientRadiusPercent(style.gradientRadiusY, rxPct);
  let rx = rxPct / 100;
  let ry = ryPct / 100;
  if (style.gradientShape !== "ellipse") {
    const r = (Math.min(w, h) * rxPct) / 100;
    rx = r / w;
    ry = r / h;
  }
  gradient.setAttribute("r", String(Math.max(0.001, rx)));
  if (Math.abs(ry - rx) > 0.0001) {
    const ox = cx / 100;
    const oy = cy / 100;
    gradient.setAttribute("gradientTransform", `translate(${ox} ${oy}) scale(1 ${ry / rx}) translate(${-ox} ${-oy})`);
  }
  return gradient;
}

function linearGradientElement(style) {
  const theta = ((ruleNumber(style.gradientAngle, 90) - 90) * Math.PI) / 180;
  const dx = Math.cos(theta) * 50;
  const dy = Math.sin(theta) * 50;
  return setSvgAttributes(svgNode("linearGradient"), {
    x1: `${roundTo(50 - dx, 4)}%`, y1: `${roundTo(50 - dy, 4)}%`, x2: `${roundTo(50 + dx, 4)}%`, y2: `${roundTo(50 + dy, 4)}%`,
  });
}
