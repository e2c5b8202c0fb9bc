// What the views of shapes, paths and flowchart symbols share: the SVG stretched over the box (its
// strokes keep their pixel width), the fill of an outline (a colour, a gradient, or a picture defined in
// the drawing's own definitions), its stroke, and the text label of shapes and symbols.

const GRADIENT_FALLBACK = "#f5840b";
const PICTURE_FILL_FITS = Object.freeze({ contain: "xMidYMid meet", stretch: "none" });

// Clears the element of any look and children and gives it the SVG the outline is drawn in.
function vectorDrawing(element, contentClass, svgClass, viewBox = "0 0 100 100") {
  element.replaceChildren();
  element.classList.add(contentClass);
  Object.assign(element.style, { background: "transparent", border: "0", borderRadius: "0", clipPath: "none", overflow: "visible" });
  const svg = svgElement("svg", {
    class: svgClass, viewBox, preserveAspectRatio: "none", "aria-hidden": "true", focusable: "false",
    width: "100%", height: "100%", style: "position:absolute;inset:0;overflow:visible;pointer-events:none",
  });
  element.appendChild(svg);
  return svg;
}

// The style's border on an outline: `borderColor`, `borderWidth` (else the kind's width), its joins,
// caps and dashes.
function strokeVectorOutline(outline, style, defaultWidth) {
  const width = Math.max(0, numberOr(style.borderWidth, defaultWidth));
  for (const [name, value] of Object.entries({
    stroke: textOr(style.borderColor, "#667085"), "stroke-width": width, "stroke-linejoin": textOr(style.lineJoin, "round"),
    "stroke-linecap": textOr(style.lineCap, "round"), "vector-effect": "non-scaling-stroke", "stroke-dasharray": strokeDashArray(style.lineStyle, width) || null,
  })) if (value !== null) outline.setAttribute(name, String(value));
}

// The fill of an outline: the picture or gradient the style asks for, defined in the drawing, else its colour.
function vectorFillPaint(svg, object, fallback, { allowPicture = true } = {}) {
  const style = isRecord(object.style) ? object.style : {};
  if (allowPicture && style.fillType === "image" && textOr(style.fillImageSrc, "")) return `url(#${appendPictureFill(svg, object.id, style)})`;
  if (style.fillType === "gradient") return `url(#${appendGradientFill(svg, object, style)})`;
  return textOr(style.fill, fallback);
}

function appendPictureFill(svg, key, style) {
  const pattern = svgElement("pattern", { id: uniqueSvgId("tarvo-shape-image-", key), patternUnits: "userSpaceOnUse", width: 100, height: 100 });
  pattern.appendChild(svgElement("image", {
    href: style.fillImageSrc, x: 0, y: 0, width: 100, height: 100, preserveAspectRatio: PICTURE_FILL_FITS[style.fillImageFit] || "xMidYMid slice",
  }));
  svgDefinitions(svg).appendChild(pattern);
  return pattern.id;
}

// A linear, radial or diamond gradient over the object's box; a circle of custom size keeps its round
// in a box that is not square.
function appendGradientFill(svg, object, style) {
  const id = uniqueSvgId("tarvo-shape-gradient-", object.id);
  const stops = gradientStopList(style, GRADIENT_FALLBACK);
  const type = GRADIENT_TYPES.includes(style.gradientType) ? style.gradientType : "linear";
  const cx = clamp(numberOr(style.gradientCenterX, 50), 0, 100);
  const cy = clamp(numberOr(style.gradientCenterY, 50), 0, 100);
  let paint;
  if (type === "diamond") {
    paint = svgElement("pattern", { id, patternUnits: "objectBoundingBox", width: 1, height: 1, viewBox: "0 0 100 100", preserveAspectRatio: "none" });
    const group = svgElement("g", { transform: diamondTurn(numberOr(style.gradientAngle, 0), cx, cy) });
    for (const diamond of diamondGradientShapes(stops, cx, cy)) group.appendChild(svgElement("polygon", diamond));
    paint.appendChild(group);
  } else {
    paint = type === "radial" ? radialGradientElement(id, style, object, cx, cy) : linearGradientElement(id, style);
    for (const stop of stops) paint.appendChild(svgElement("stop", { offset: `${stop.offset}%`, "stop-color": stop.color }));
  }
  svgDefinitions(svg).appendChild(paint);
  return id;
}

function radialGradientElement(id, style, box, cx, cy) {
  const gradient = svgElement("radialGradient", { id, cx: `${cx}%`, cy: `${cy}%`, r: "72%" });
  if (style.gradientCustomSize !== true) return gradient;
  const width = Math.max(1, numberOr(box.width, 300));
  const height = Math.max(1, numberOr(box.height, 180));
  let rx = clamp(numberOr(style.gradientRadiusX, 70), 2, 300) / 100;
  let ry = clamp(numberOr(style.gradientRadiusY, rx * 100), 2, 300) / 100;
  if (style.gradientShape !== "ellipse") {
    const radius = Math.min(width, height) * rx;
    rx = radius / width;
    ry = radius / height;
  }
  gradient.setAttribute("r", String(roundTo(Math.max(0.001, rx))));
  if (Math.abs(ry - rx) > 0.0001) {
    gradient.setAttribute("gradientTransform", `translate(${cx / 100} ${cy / 100}) scale(1 ${roundTo(ry / rx)}) translate(${-cx / 100} ${-cy / 100})`);
  }
  return gradient;
}

// 90 degrees runs left to right, 180 top to bottom.
function linearGradientElement(id, style) {
  const angle = (numberOr(style.gradientAngle, 90) - 90) * Math.PI / 180;
  const dx = 50 * Math.cos(angle);
  const dy = 50 * Math.sin(angle);
  return svgElement("linearGradient", { id, x1: `${roundTo(50 - dx)}%`, y1: `${roundTo(50 - dy)}%`, x2: `${roundTo(50 + dx)}%`, y2: `${roundTo(50 + dy)}%` });
}

function svgDefinitions(svg) {
  return svg.querySelector(":scope > defs") || svg.insertBefore(svgElement("defs"), svg.firstChild);
}

// The label of a shape or symbol: its text, plain, over the outline, in the style's type where it has
// one and else in the kind's (`fallback`: color, fontFamily, fontSize, fontWeight).
function vectorLabel(className, text, style, fallback) {
  const label = document.createElement("div");
  label.className = className;
  label.textContent = text;
  Object.assign(label.style, {
    color: textOr(style.color, fallback.color),
    fontFamily: fontFamilyCss(textOr(style.fontFamily, fallback.fontFamily)),
    fontSize: `${numberOr(style.fontSize, fallback.fontSize)}px`,
    fontWeight: String(presentOr(style.fontWeight, fallback.fontWeight)),
    textAlign: textOr(style.textAlign, "center"),
  });
  return label;
}

// A family as CSS, with Inter behind any other for the letters it lacks.
function fontFamilyCss(name) {
  const first = String(name).split(",")[0].trim().replace(/^["']|["']$/g, "").replace(/"/g, "").trim() || "Inter";
  return first.toLowerCase() === "inter" ? "\"Inter\"" : `"${first}", "Inter"`;
}
