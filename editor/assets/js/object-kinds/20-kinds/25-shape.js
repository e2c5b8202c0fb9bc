// Shapes: one of the graphics kit's outlines with an optional label typed on the canvas. The view draws
// 17 kinds in a 0..100 space stretched over the box: rectangles and ovals as node outlines (so each
// corner may be rounded on its own), the heart as a path and every other kind as a polygon.

const SHAPE_LABEL_JUSTIFY = Object.freeze({ left: "flex-start", right: "flex-end" });
const SHAPE_LABEL_ALIGN = Object.freeze({ "flex-start": "flex-start", "flex-end": "flex-end" });

// `context.typography` gives the document's type, which a label without its own takes.
function drawShapeView(element, object, context) {
  const content = isRecord(object.content) ? object.content : {};
  const style = isRecord(object.style) ? object.style : {};
  const kind = normalizeShapeType(content.shapeType);
  element.dataset.shapeType = kind;
  const svg = vectorDrawing(element, "shape-vector-content", "shape-vector-svg");
  const outline = shapeOutline(kind, style, object);
  outline.setAttribute("fill", vectorFillPaint(svg, object, "#e8eef2"));
  strokeVectorOutline(outline, style, 1);
  svg.appendChild(outline);
  element.appendChild(shapeLabel(content, style, isRecord(context.typography) ? context.typography : {}));
}

function shapeOutline(kind, style, box) {
  const core = presentationCore();
  if (kind === "heart") return svgElement("path", { class: "shape-vector-path shape-vector-curved", d: core.imagePipeline.HEART_PATH });
  if (kind === "rectangle" || kind === "oval") {
    const nodes = kind === "oval" ? core.ovalSubpath() : core.roundedRectangleSubpath(style, box.width, box.height);
    return svgElement("path", { class: "shape-vector-path shape-vector-curved", d: core.pathSubpathD(nodes) });
  }
  return svgElement("polygon", { class: "shape-vector-path", points: SHAPE_POINTS[kind] });
}

function shapeLabel(content, style, typography) {
  const label = vectorLabel("shape-text", storedText(content.text), style, {
    color: textOr(typography.color, "#17202a"), fontFamily: textOr(typography.fontFamily, "Inter"),
    fontSize: numberOr(typography.fontSize, 14), fontWeight: presentOr(typography.fontWeight, 400),
  });
  const align = textOr(style.textAlign, "center");
  Object.assign(label.style, {
    lineHeight: String(numberOr(style.lineHeight, numberOr(typography.lineHeight, 1.2))),
    fontStyle: textOr(style.fontStyle, "normal"),
    textDecoration: textOr(style.textDecoration, "none"),
    alignItems: SHAPE_LABEL_ALIGN[style.verticalAlign] || "center",
    justifyContent: SHAPE_LABEL_JUSTIFY[align] || "center",
  });
  return label;
}

function normaliseShape(object, context) {
  const { content, style } = object;
  content.shapeType = normalizeShapeType(content.shapeType);
  content.text = storedText(content.text);
  style.fill = paintColor(style.fill, "#e8eef2");
  style.borderColor = hexColor(style.borderColor, "#667085");
  style.borderWidth = numberWithin(style.borderWidth, 1, 0, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  style.radius = numberWithin(style.radius, 0, 0, 300);
  style.color = hexColor(style.color, "#17202a");
  style.fontFamily = fontFamilyOf(style.fontFamily, context);
  style.fontSize = numberWithin(style.fontSize, 18, 6, 240);
  style.fontWeight = fontWeightOf(style.fontWeight, String(context.typography.fontWeight));
  style.textAlign = oneOf(style.textAlign, TEXT_ALIGNS, "center");
  style.verticalAlign = oneOf(style.verticalAlign, VERTICAL_ALIGNS, "center");
}

defineKind("shape", { defaultSize: [300, 180], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true, editsNodes: true, drawsNamedShape: true },
  normaliseFirst: normaliseShape, normalise: normaliseFill, view: drawShapeView });
