// Flowchart symbols: six outlines, each with a label typed on the canvas. The view draws each outline in
// its own view box, so the symbol fills the box, with its label inset from the edges.

const FLOWCHART_OUTLINES = Object.freeze({
  process: Object.freeze({ viewBox: "2 2 96 96", element: "rect", attributes: { x: 2, y: 2, width: 96, height: 96, rx: 4, ry: 4 } }),
  decision: Object.freeze({ viewBox: "2 2 96 96", element: "polygon", attributes: { points: "50,2 98,50 50,98 2,50" } }),
  terminator: Object.freeze({ viewBox: "2 10 96 80", element: "rect", attributes: { x: 2, y: 10, width: 96, height: 80, rx: 40, ry: 40 } }),
  data: Object.freeze({ viewBox: "2 2 96 96", element: "polygon", attributes: { points: "18,2 98,2 82,98 2,98" } }),
  document: Object.freeze({ viewBox: "2 2 96 83", element: "path", attributes: { d: "M2 2 H98 V77 C83 68 70 91 51 82 C33 73 20 92 2 82 Z" } }),
  database: Object.freeze({ viewBox: "8 2 84 96", element: "path", attributes: {
    d: "M8 18 C8 8 27 2 50 2 C73 2 92 8 92 18 V82 C92 92 73 98 50 98 C27 98 8 92 8 82 Z M8 18 C8 28 27 34 50 34 C73 34 92 28 92 18", "fill-rule": "evenodd",
  } }),
});

// `context.translate` names an empty symbol; `context.typography` gives the document's family.
function drawFlowchartView(element, object, context) {
  const content = isRecord(object.content) ? object.content : {};
  const style = isRecord(object.style) ? object.style : {};
  const kind = FLOWCHART_OUTLINES[content.flowType] || FLOWCHART_OUTLINES.process;
  const svg = vectorDrawing(element, "flowchart-vector-content", "flowchart-vector-svg", kind.viewBox);
  const outline = svgElement(kind.element, { class: "flowchart-vector-path", ...kind.attributes });
  outline.setAttribute("fill", vectorFillPaint(svg, object, "#ffffff", { allowPicture: false }));
  strokeVectorOutline(outline, style, 2);
  svg.appendChild(outline);
  const typography = isRecord(context.typography) ? context.typography : {};
  element.appendChild(vectorLabel("flowchart-text", textOr(content.text, context.translate("flowProcess", "Process")), style, {
    color: "#17202a", fontFamily: textOr(typography.fontFamily, "Inter"), fontSize: 22, fontWeight: "600",
  }));
}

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

defineKind("flowchart", { defaultSize: [300, 160], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true, drawsFlowSymbol: true },
  normaliseFirst: normaliseFlowchart, normalise: normaliseFill, view: drawFlowchartView });
