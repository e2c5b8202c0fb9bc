// Flowchart symbols: six outlines, each with a label typed on the canvas.
function normaliseFlowchart(object, context) {
  const { content, style } = object;
  content.flowType = oneOf(content.flowType, FLOWCHART_KINDS, "process");
  content.text = content.text === null || content.text === undefined ? "Process" : storedText(content.text);
  style.fill = paintColor(style.fill, "#ffffff");
  style.borderColor = hexColor(style.borderColor, "#667085");
  style.borderWidth = numberWithin(style.borderWidth, 2, 0, 30);
  style.color = hexColor(style.color, "#17202a");
  style.fontFamily = fontFamilyOf(style.fontFamily, context);
  style.fontSize = numberWithin(style.fontSize, 22, 8, 120);
  style.fontWeight = fontWeightOf(style.fontWeight, "600");
  style.textAlign = oneOf(style.textAlign, ["left", "center", "right"], "center");
}

defineKind("flowchart", { defaultSize: [300, 160], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true },
  normaliseFirst: normaliseFlowchart, normalise: normaliseFill });
