// Flowchart symbols in the player: six outlines, each in its own view box so the symbol fills the box,
// with a text label inset from the edges.

const FLOWCHART_OUTLINES = Object.freeze({
  process: Object.freeze({ viewBox: "2 2 96 96", element: "rect", attributes: { x: 2, y: 2, width: 96, height: 96, rx: 4, ry: 4 } }),
  decision: Object.freeze({ viewBox: "2 2 96 96", element: "polygon", attributes: { points: "50,2 98,50 50,98 2,50" } }),
  terminator: Object.freeze({ viewBox: "2 10 96 80", element: "rect", attributes: { x: 2, y: 10, width: 96, height: 80, rx: 40, ry: 40 } }),
  data: Object.freeze({ viewBox: "2 2 96 96", element: "polygon", attributes: { points: "18,2 98,2 82,98 2,98" } }),
  document: Object.freeze({ viewBox: "2 2 96 83", element: "path", attributes: { d: "M2 2 H98 V77 C83 68 70 91 51 82 C33 73 20 92 2 82 Z" } }),
  database: Object.freeze({ viewBox: "8 2 84 96", element: "path", attributes: { d: "M8 18 C8 8 27 2 50 2 C73 2 92 8 92 18 V82 C92 92 73 98 50 98 C27 98 8 92 8 82 Z M8 18 C8 28 27 34 50 34 C73 34 92 28 92 18" } }),
});

objectVisualBuilders.flowchart = function buildFlowchartVisual(player, object, inner) {
  const { content, style } = object;
  const kind = FLOWCHART_OUTLINES[content.flowType] || FLOWCHART_OUTLINES.process;
  markVectorContent(inner, "flowchart-vector-content");
  const svg = vectorSvg("flowchart-vector-svg", kind.viewBox);
  const outline = svgElement(kind.element, kind.attributes);
  svg.appendChild(outline);
  outline.setAttribute("fill", vectorFillPaint(svg, object, "#fff", { allowImage: false }));
  applyVectorStroke(outline, {
    color: textOr(style.borderColor, "#667085"),
    width: Math.max(0, core.num(style.borderWidth, 2)),
    lineJoin: style.lineJoin, lineCap: style.lineCap,
  });
  inner.appendChild(svg);
  const label = document.createElement("div");
  label.className = "flowchart-text";
  label.textContent = textOr(content.text, "Process");
  Object.assign(label.style, {
    color: textOr(style.color, "#17202a"),
    fontFamily: String(presentOr(style.fontFamily, presentOr((player.settings.typographyDefaults || {}).fontFamily, "Inter"))),
    fontSize: `${core.num(style.fontSize, 22)}px`,
    fontWeight: String(presentOr(style.fontWeight, "600")),
    textAlign: textOr(style.textAlign, "center"),
  });
  inner.appendChild(label);
};
