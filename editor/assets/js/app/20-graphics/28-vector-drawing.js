// Inline SVG of shapes, paths and flowchart symbols inside an object's content element. The drawing is
// stretched over the object's box without keeping its aspect; strokes keep their pixel width.

function renderShapeVector(content, kind, style, defaults, key, geometry) {
  if (!shapeUsesVector(kind)) return false;
  const source = ruleIsRecord(style) ? style : {};
  const fallback = ruleIsRecord(defaults) ? defaults : {};
  const svg = prepareVectorContent(content, "shape-vector-content", "shape-vector-svg");
  svg.setAttribute("viewBox", "0 0 100 100");
  const heart = shapeOutlinePath(kind);
  let outline;
  if (kind === "rectangle" || kind === "oval") {
    outline = setSvgAttributes(svgNode("path"), { d: presentationCore().pathSubpathD(shapePathSubpath(kind, source, geometry)) });
    outline.setAttribute("class", "shape-vector-path shape-vector-curved");
  } else if (heart) {
    outline = setSvgAttributes(svgNode("path"), { d: heart, class: "shape-vector-path shape-vector-curved" });
  } else {
    outline = setSvgAttributes(svgNode("polygon"), { points: shapeOutlinePoints(kind), class: "shape-vector-path" });
  }
  const paint = shapeFillPaint(svg, source, key, geometry);
  outline.setAttribute("fill", paint || source.fill || fallback.fill || "#e8eef2");
  applyVectorStroke(outline, source, {
    color: source.borderColor || fallback.borderColor || "#667085",
    width: firstNumber([source.borderWidth, fallback.borderWidth], 1),
  });
  svg.append(outline);
  content.append(svg);
  return true;
}

function renderPathVector(content, pathContent, style, key, geometry) {
  const core = presentationCore();
  const source = ruleIsRecord(style) ? style : {};
  const path = core.normalizePathContent(core.clone(ruleIsRecord(pathContent) ? pathContent : {}));
  const parts = core.pathSubpaths(path).filter((part) => part.nodes.length >= 2);
  const svg = prepareVectorContent(content, "path-vector-content", "path-vector-svg");
  svg.setAttribute("viewBox", "0 0 100 100");
  content.append(svg);
  if (!parts.length) return;
  const paint = shapeFillPaint(svg, source, key, geometry) || source.fill || "#e8eef2";
  const stroke = { color: source.borderColor || "#667085", width: ruleNumber(source.borderWidth, 3) };
  const drawnPath = (d, fill, stroked) => {
    const node = setSvgAttributes(svgNode("path"), { class: "path-vector-path", d, fill });
    if (stroked) applyVectorStroke(node, source, stroke);
    else setSvgAttributes(node, { stroke: "none", "stroke-width": 0 });
    return node;
  };
  const partPath = (part, stroked, fill = part.closed ? paint : "none") => drawnPath(core.pathSubpathD(part), fill, stroked);
  const joined = (fillRule, stroked) => {
    const node = drawnPath(parts.map((part) => core.pathSubpathD(part)).join(" "), paint, stroked);
    if (fillRule) setSvgAttributes(node, { "fill-rule": fillRule, "clip-rule": fillRule });
    return node;
  };
  const operation = path.booleanOperation;
  if (path.pathType === "compound") {
    svg.append(joined("evenodd", true));
  } else if (path.pathType === "boolean" && operation === "subtract" && parts.length >= 2) {
    const mask = svgNode("mask");
    mask.id = uniqueSvgId("tarvo-path-mask-", key);
    parts.forEach((part, index) => mask.append(partPath(part, false, index === 0 ? "#ffffff" : "#000000")));
    svgDefinitions(svg).append(mask);
    const shape = partPath(parts[0], false, paint);
    shape.setAttribute("mask", `url(#${mask.id})`);
    svg.append(shape);
  } else if (path.pathType === "boolean" && operation === "intersect" && parts.length >= 2) {
    let drawn = partPath(parts[0], false, paint);
    for (let index = 1; index < parts.length; index += 1) {
      const clip = svgNode("clipPath");
      clip.id = uniqueSvgId("tarvo-path-clip-", key, index);
      clip.append(partPath(parts[index], false, "#000000"));
      svgDefinitions(svg).append(clip);
      const group = setSvgAttributes(svgNode("g"), { "clip-path": `url(#${clip.id})` });
      group.append(drawn);
      drawn = group;
    }
    svg.append(drawn);
  } else if (path.pathType === "boolean" && (operation === "union" || operation === "exclude") && parts.length >= 2) {
    svg.append(joined(operation === "exclude" ? "evenodd" : "", path.compoundStroke === true));
  } else {
    svg.append(partPath(parts[0], true));
  }
}

function renderFlowchartVector(content, kind, style, key, geometry) {
  const source = ruleIsRecord(style) ? style : {};
  const svg = prepareVectorContent(content, "flowchart-vector-content", "flowchart-vector-svg");
  setSvgAttributes(svg, { viewBox: flowchartViewBox(kind), overflow: "visible" });
  const symbol = flowchartShapeNode(kind);
  symbol.setAttribute("class", "flowchart-vector-path");
  symbol.setAttribute("fill", shapeGradientPaint(svg, source, key, geometry) || source.fill || "#ffffff");
  applyVectorStroke(symbol, source, { color: source.borderColor || "#667085", width: ruleNumber(source.borderWidth, 2) });
  svg.append(symbol);
  content.append(svg);
  return svg;
}

// ---- helpers

// Clears the content element of any CSS look and children, and answers a fresh svg for it.
function prepareVectorContent(content, contentClass, svgClass) {
  content.classList.add(contentClass);
  Object.assign(content.style, { background: "transparent", border: "none", borderRadius: "0", clipPath: "none" });
  content.replaceChildren();
  return setSvgAttributes(svgNode("svg"), { class: svgClass, preserveAspectRatio: "none", "aria-hidden": "true", focusable: "false" });
}

function applyVectorStroke(node, style, { color, width }) {
  const strokeWidth = Math.max(0, ruleNumber(width, 1));
  setSvgAttributes(node, {
    stroke: color,
    "stroke-width": strokeWidth,
    "stroke-linejoin": style.lineJoin || "round",
    "stroke-linecap": style.lineCap || "round",
    "vector-effect": "non-scaling-stroke",
  });
  const dash = strokeDashArray(style.lineStyle, strokeWidth);
  if (dash) node.setAttribute("stroke-dasharray", dash);
}

// The first value that is a finite number, else the fallback.
function firstNumber(values, fallback) {
  for (const value of values) {
    if (value !== "" && value !== null && value !== undefined && Number.isFinite(Number(value))) return Number(value);
  }
  return fallback;
}
