// Paths: vector outlines whose nodes are edited on the canvas (the node editor is the canvas's own
// decoration). The view draws the subpaths of two nodes or more: a plain path its first one, filled
// when closed; a compound path all of them as one outline, even-odd; a Boolean result of two subpaths
// or more its union or exclusion as one outline (stroked only when asked), its subtraction as the first
// subpath masked by the others, and its intersection as the first clipped by each other in turn.

function drawPathView(element, object) {
  const core = presentationCore();
  const style = isRecord(object.style) ? object.style : {};
  const content = core.normalizePathContent(core.clone(isRecord(object.content) ? object.content : {}));
  const svg = vectorDrawing(element, "path-vector-content", "path-vector-svg");
  const parts = core.pathSubpaths(content).filter((part) => part.nodes.length >= 2);
  if (!parts.length) return;
  const paint = vectorFillPaint(svg, object, "#e8eef2");
  const drawn = (d, fill, { stroked = false, rule = null } = {}) => {
    const path = svgElement("path", { class: "path-vector-path", d, fill, "fill-rule": rule, "clip-rule": rule });
    if (stroked) strokeVectorOutline(path, style, 3);
    else path.setAttribute("stroke", "none");
    return path;
  };
  const outline = (part) => core.pathSubpathD(part);
  const operation = content.pathType === "boolean" && parts.length >= 2 ? content.booleanOperation : "";
  if (content.pathType === "compound") {
    svg.appendChild(drawn(parts.map(outline).join(" "), paint, { stroked: true, rule: "evenodd" }));
  } else if (operation === "subtract") {
    const mask = svgElement("mask", { id: uniqueSvgId("tarvo-path-mask-", object.id), maskUnits: "userSpaceOnUse", x: -1000, y: -1000, width: 2100, height: 2100 });
    parts.forEach((part, index) => mask.appendChild(drawn(outline(part), index === 0 ? "#ffffff" : "#000000")));
    svgDefinitions(svg).appendChild(mask);
    svg.appendChild(drawn(outline(parts[0]), paint)).setAttribute("mask", `url(#${mask.id})`);
  } else if (operation === "intersect") {
    let parent = svg;
    parts.slice(1).forEach((part, index) => {
      const clip = svgElement("clipPath", { id: uniqueSvgId("tarvo-path-clip-", `${object.id}-${index + 1}`), clipPathUnits: "userSpaceOnUse" });
      clip.appendChild(svgElement("path", { d: outline(part) }));
      svgDefinitions(svg).appendChild(clip);
      parent = parent.appendChild(svgElement("g", { "clip-path": `url(#${clip.id})` }));
    });
    parent.appendChild(drawn(outline(parts[0]), paint));
  } else if (operation === "union" || operation === "exclude") {
    svg.appendChild(drawn(parts.map(outline).join(" "), paint, { stroked: content.compoundStroke === true, rule: operation === "exclude" ? "evenodd" : null }));
  } else {
    svg.appendChild(drawn(outline(parts[0]), parts[0].closed ? paint : "none", { stroked: true }));
  }
}

function normalisePath(object, context) {
  const style = object.style;
  presentationCore().normalizePathContent(object.content);
  style.fill = paintColor(style.fill, "#e8eef2");
  style.borderColor = hexColor(style.borderColor, "#667085");
  style.borderWidth = numberWithin(style.borderWidth, 3, 0, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  style.lineCap = oneOf(style.lineCap, LINE_CAPS, "round");
  style.lineJoin = oneOf(style.lineJoin, ["miter", "round", "bevel"], "round");
}

defineKind("path", { defaultSize: [300, 180], contextualTab: "object", capabilities: { editsOnCanvas: true, editsNodes: true, storesNodes: true },
  normaliseFirst: normalisePath, normalise: normaliseFill, view: drawPathView });
