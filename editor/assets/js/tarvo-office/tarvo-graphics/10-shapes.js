// Shape outlines and their markup: single elements, whole svg icons, previews in menu swatches and
// the shape gallery's buttons.

function shapeGeometry(kind, radius = 0) {
  const shape = normalizeShapeType(kind);
  if (shape === "rectangle") {
    const corner = clamp(num(radius, 0), 0, 50);
    return { kind: shape, tag: "rect", attrs: { x: 1, y: 1, width: 98, height: 98, rx: corner, ry: corner } };
  }
  if (shape === "oval") return { kind: shape, tag: "ellipse", attrs: { cx: 50, cy: 50, rx: 49, ry: 49 } };
  if (SHAPE_PATHS[shape]) return { kind: shape, tag: "path", attrs: { d: SHAPE_PATHS[shape] } };
  return { kind: shape, tag: "polygon", attrs: { points: SHAPE_POINTS[shape] || SHAPE_POINTS.triangle } };
}

function shapeElementMarkup(kind, options = {}) {
  const settings = isRecord(options) ? options : {};
  const geometry = shapeGeometry(kind, num(settings.radius, 0));
  const attrs = { ...geometry.attrs };
  if (settings.className) attrs.class = settings.className;
  attrs.fill = text(settings.fill, "none");
  attrs.stroke = text(settings.stroke, "currentColor");
  attrs["stroke-width"] = num(settings.strokeWidth, 2);
  attrs["stroke-linejoin"] = "round";
  attrs["stroke-linecap"] = "round";
  if (settings.vectorEffect !== false) attrs["vector-effect"] = "non-scaling-stroke";
  Object.assign(attrs, isRecord(settings.extraAttrs) ? settings.extraAttrs : {});
  const list = Object.entries(attrs).map(([name, value]) => ` ${escapeHtml(name)}="${escapeHtml(value)}"`).join("");
  return `<${geometry.tag}${list}/>`;
}

function shapeSvgMarkup(kind, options = {}) {
  const settings = isRecord(options) ? options : {};
  const svgClass = escapeHtml(settings.svgClass || "tarvo-shape-svg");
  const hidden = settings.ariaHidden === false ? "false" : "true";
  const title = settings.title !== undefined && settings.title !== null ? `<title>${escapeHtml(settings.title)}</title>` : "";
  return `<svg viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="${hidden}" class="${svgClass}">`
    + `${title}${shapeElementMarkup(kind, settings)}</svg>`;
}

function renderShapePreview(target, kind, { stroke = "currentColor", strokeWidth = 1, fill = "none" } = {}) {
  if (!target || !hasDocument()) return null;
  const shape = normalizeShapeType(kind);
  target.innerHTML = shapeSvgMarkup(shape, { stroke, strokeWidth, fill, svgClass: "tarvo-shape-preview-svg" });
  target.setAttribute("data-shape-preview", shape);
  return target.querySelector("svg");
}

function hydrateShapeMenu(scope = hasDocument() ? document : null) {
  if (!scope || typeof scope.querySelectorAll !== "function") return 0;
  const nodes = scope.querySelectorAll("[data-shape-kind] .shape-swatch, [data-shape-type] .shape-swatch, [data-shape-preview]");
  for (const node of nodes) {
    const kindHost = node.closest("[data-shape-kind]");
    const typeHost = node.closest("[data-shape-type]");
    const kind = node.getAttribute("data-shape-preview") || (kindHost && kindHost.getAttribute("data-shape-kind"))
      || (typeHost && typeHost.getAttribute("data-shape-type")) || "rectangle";
    renderShapePreview(node, kind);
  }
  return nodes.length;
}

function shapeMenuItems(labels = {}) {
  const names = isRecord(labels) ? labels : {};
  return SHAPE_TYPES.map((kind) => ({ kind, label: names[kind] ? String(names[kind]) : SHAPE_LABELS[kind] }));
}

function shapeMenuMarkup({ attribute = "data-shape-kind", labels, buttonClass = "", swatchClass = "shape-swatch" } = {}) {
  const name = escapeHtml(attribute);
  const classAttr = buttonClass ? ` class="${escapeHtml(buttonClass)}"` : "";
  return shapeMenuItems(labels).map(({ kind, label }) => {
    const preview = shapeSvgMarkup(kind, { stroke: "currentColor", strokeWidth: 1, fill: "none", svgClass: "tarvo-shape-preview-svg" });
    return `<button type="button" ${name}="${kind}"${classAttr}><span class="${escapeHtml(swatchClass)}" data-shape-preview="${kind}">`
      + `${preview}</span><span>${escapeHtml(label)}</span></button>`;
  }).join("");
}
