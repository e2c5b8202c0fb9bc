// Shapes: one of the graphics kit's outlines with an optional label typed on the canvas.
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

defineKind("shape", { defaultSize: [300, 180], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true, editsNodes: true },
  normaliseFirst: normaliseShape, normalise: normaliseFill });
