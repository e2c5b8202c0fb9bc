// Paths in the player: plain paths draw their first subpath; compound paths and the union and exclude
// operations draw all subpaths as one outline; subtract masks the first subpath with the others and
// intersect clips it by each of them in turn.

objectVisualBuilders.path = function buildPathVisual(player, object, inner) {
  const { style } = object;
  const content = core.normalizePathContent(core.clone(object.content));
  markVectorContent(inner, "path-vector-content");
  const svg = vectorSvg("path-vector-svg");
  inner.appendChild(svg);
  const subpaths = core.pathSubpaths(content).filter((subpath) => subpath.nodes.length >= 2);
  if (!subpaths.length) return;
  const paint = vectorFillPaint(svg, object, "#e8eef2");
  const stroke = {
    color: textOr(style.borderColor, "#667085"),
    width: Math.max(0, core.num(style.borderWidth, 3)),
    lineJoin: style.lineJoin, lineCap: style.lineCap, lineStyle: style.lineStyle,
  };
  const outline = (subpath) => core.pathSubpathD(subpath);
  const allOutlines = subpaths.map(outline).join(" ");
  const operation = content.pathType === "boolean" ? content.booleanOperation : "";
  const drawn = (d, { fill, stroked, rule }) => {
    const path = svgElement("path", { d, fill, "fill-rule": rule, "clip-rule": rule });
    if (stroked) applyVectorStroke(path, stroke);
    else path.setAttribute("stroke", "none");
    return path;
  };
  if (content.pathType === "compound") {
    svg.appendChild(drawn(allOutlines, { fill: paint, stroked: true, rule: "evenodd" }));
  } else if (operation === "subtract" && subpaths.length >= 2) {
    const maskId = uniqueDefinitionId("tarvo-path-mask-", object.id);
    const mask = svgElement("mask", { id: maskId, maskUnits: "userSpaceOnUse", x: -1000, y: -1000, width: 2100, height: 2100 });
    mask.appendChild(drawn(outline(subpaths[0]), { fill: "#ffffff" }));
    for (const subpath of subpaths.slice(1)) mask.appendChild(drawn(outline(subpath), { fill: "#000000" }));
    svgDefinitions(svg).appendChild(mask);
    const shape = drawn(outline(subpaths[0]), { fill: paint });
    shape.setAttribute("mask", `url(#${maskId})`);
    svg.appendChild(shape);
  } else if (operation === "intersect" && subpaths.length >= 2) {
    let parent = svg;
    subpaths.slice(1).forEach((subpath, index) => {
      const clipId = uniqueDefinitionId("tarvo-path-clip-", `${sanitizedDefinitionKey(object.id)}-${index + 1}`);
      const clip = svgElement("clipPath", { id: clipId, clipPathUnits: "userSpaceOnUse" });
      clip.appendChild(svgElement("path", { d: outline(subpath) }));
      svgDefinitions(svg).appendChild(clip);
      const group = svgElement("g", { "clip-path": `url(#${clipId})` });
      parent.appendChild(group);
      parent = group;
    });
    parent.appendChild(drawn(outline(subpaths[0]), { fill: paint }));
  } else if (operation === "union" || operation === "exclude") {
    svg.appendChild(drawn(allOutlines, {
      fill: paint, stroked: content.compoundStroke === true, rule: operation === "exclude" ? "evenodd" : undefined,
    }));
  } else {
    const first = subpaths[0];
    svg.appendChild(drawn(outline(first), { fill: first.closed ? paint : "none", stroked: true }));
  }
};
