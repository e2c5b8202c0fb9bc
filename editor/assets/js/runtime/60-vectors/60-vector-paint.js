// What every vector drawing of the player shares: SVG elements, stroke dash patterns, and the gradient
// and image paints of shapes, paths and flowcharts. Definition ids keep their readable prefix and the
// object's id, plus a suffix unique in the page, because one object may be drawn twice in a page (the
// canvas and a thumbnail, a master object on every printed page) and `url(#…)` binds to the first match.

const SVG_NAMESPACE = "http://www.w3.org/2000/svg";
const SHAPE_GRADIENT_FALLBACK = "#f5840b";
let definitionSerial = 0;

function svgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NAMESPACE, tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) element.setAttribute(name, String(value));
  }
  return element;
}

// An SVG filling the inner element in a 0..100 space stretched over the box, drawn over its edges.
function vectorSvg(className, viewBox = "0 0 100 100") {
  return svgElement("svg", {
    class: className, viewBox, preserveAspectRatio: "none", "aria-hidden": "true", focusable: "false",
    width: "100%", height: "100%", style: "position:absolute;inset:0;overflow:visible;pointer-events:none",
  });
}

function markVectorContent(inner, className) {
  inner.classList.add(className);
  Object.assign(inner.style, { background: "transparent", border: "0", borderRadius: "0", clipPath: "none", overflow: "visible" });
}

function sanitizedDefinitionKey(id) {
  return String(id === undefined || id === null ? "" : id).replace(/[^A-Za-z0-9_-]/g, "-");
}

function uniqueDefinitionId(prefix, id) {
  definitionSerial += 1;
  return `${prefix}${sanitizedDefinitionKey(id)}-${definitionSerial.toString(36)}`;
}

function applyVectorStroke(element, { color, width, lineJoin, lineCap, lineStyle }) {
  element.setAttribute("stroke", color);
  element.setAttribute("stroke-width", String(width));
  element.setAttribute("stroke-linejoin", textOr(lineJoin, "round"));
  element.setAttribute("stroke-linecap", textOr(lineCap, "round"));
  element.setAttribute("vector-effect", "non-scaling-stroke");
  const dashes = objectKinds.strokeDashArray(lineStyle, width);
  if (dashes) element.setAttribute("stroke-dasharray", dashes);
}

// The fill of a shape, path or flowchart outline: an image or gradient paint defined in the drawing's
// own definitions, else the plain colour.
function vectorFillPaint(svg, object, fallback, { allowImage = true } = {}) {
  const style = object.style;
  if (allowImage && style.fillType === "image" && textOr(style.fillImageSrc, "")) return `url(#${appendImagePattern(svg, object)})`;
  if (style.fillType === "gradient") return `url(#${appendSvgGradient(svg, object)})`;
  return textOr(style.fill, fallback);
}

function svgDefinitions(svg) {
  let defs = svg.querySelector(":scope > defs");
  if (!defs) {
    defs = svgElement("defs");
    svg.prepend(defs);
  }
  return defs;
}

function appendSvgGradient(svg, object) {
  const style = object.style;
  const stops = gradientStopList(style, SHAPE_GRADIENT_FALLBACK);
  const id = uniqueDefinitionId("tarvo-shape-gradient-", object.id);
  const type = choiceOr(style.gradientType, GRADIENT_TYPES, "linear");
  const cx = numberIn(style.gradientCenterX, 50, 0, 100);
  const cy = numberIn(style.gradientCenterY, 50, 0, 100);
  const defs = svgDefinitions(svg);
  if (type === "diamond") {
    const pattern = svgElement("pattern", { id, patternUnits: "objectBoundingBox", width: 1, height: 1, viewBox: "0 0 100 100", preserveAspectRatio: "none" });
    pattern.innerHTML = diamondGradientSvg(stops, cx, cy, core.num(style.gradientAngle, 0))
      .replace(/^<svg[^>]*>/, "").replace(/<\/svg>$/, "");
    defs.appendChild(pattern);
    return id;
  }
  let gradient;
  if (type === "radial") {
    gradient = svgElement("radialGradient", { id, cx: `${cx}%`, cy: `${cy}%` });
    if (style.gradientCustomSize === true) {
      const box = { width: Math.max(1, core.num(object.width, 300)), height: Math.max(1, core.num(object.height, 180)) };
      let rx = numberIn(style.gradientRadiusX, 70, 2, 300) / 100;
      let ry = numberIn(style.gradientRadiusY, rx * 100, 2, 300) / 100;
      if (style.gradientShape !== "ellipse") {
        const radius = Math.min(box.width, box.height) * rx;
        rx = radius / box.width;
        ry = radius / box.height;
      }
      gradient.setAttribute("r", String(core.round(Math.max(0.001, rx), 6)));
      if (Math.abs(ry - rx) > 0.0001) {
        const scale = ry / rx;
        const cxUnit = cx / 100;
        const cyUnit = cy / 100;
        gradient.setAttribute("gradientTransform", `translate(${cxUnit} ${cyUnit}) scale(1 ${core.round(scale, 6)}) translate(${-cxUnit} ${-cyUnit})`);
      }
    } else {
      gradient.setAttribute("r", "72%");
    }
  } else {
    const angle = (core.num(style.gradientAngle, 90) - 90) * Math.PI / 180;
    const dx = 50 * Math.cos(angle);
    const dy = 50 * Math.sin(angle);
    gradient = svgElement("linearGradient", {
      id, x1: `${core.round(50 - dx, 3)}%`, y1: `${core.round(50 - dy, 3)}%`, x2: `${core.round(50 + dx, 3)}%`, y2: `${core.round(50 + dy, 3)}%`,
    });
  }
  for (const stop of stops) gradient.appendChild(svgElement("stop", { offset: `${stop.offset}%`, "stop-color": stop.color }));
  defs.appendChild(gradient);
  return id;
}

function appendImagePattern(svg, object) {
  const style = object.style;
  const random = Math.random().toString(36).slice(2, 8).padEnd(6, "0");
  const id = `tarvo-runtime-shape-image-${sanitizedDefinitionKey(object.id)}-${random}`;
  const fit = style.fillImageFit === "contain" ? "xMidYMid meet" : style.fillImageFit === "stretch" ? "none" : "xMidYMid slice";
  const pattern = svgElement("pattern", { id, patternUnits: "userSpaceOnUse", width: 100, height: 100 });
  pattern.appendChild(svgElement("image", { href: style.fillImageSrc, x: 0, y: 0, width: 100, height: 100, preserveAspectRatio: fit }));
  svgDefinitions(svg).appendChild(pattern);
  return id;
}
