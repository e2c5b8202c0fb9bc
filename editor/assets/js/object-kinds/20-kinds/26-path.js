// Paths: vector outlines whose nodes are edited on the canvas.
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

defineKind("path", { defaultSize: [300, 180], contextualTab: "object", capabilities: { editsOnCanvas: true, editsNodes: true },
  normaliseFirst: normalisePath, normalise: normaliseFill });
