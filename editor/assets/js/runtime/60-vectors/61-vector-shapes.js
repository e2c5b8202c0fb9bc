// Shapes in the player: 17 kinds drawn in a 0..100 space stretched over the box, with an optional text
// label. Rectangles and ovals are node outlines (so corners can be rounded one by one), the heart is a
// path and every other kind a polygon, from the graphics kit's tables.

const SHAPE_LABEL_JUSTIFY = Object.freeze({ left: "flex-start", right: "flex-end" });
const SHAPE_LABEL_ALIGN = Object.freeze({ "flex-start": "flex-start", "flex-end": "flex-end" });

objectVisualBuilders.shape = function buildShapeVisual(player, object, inner) {
  const { content, style } = object;
  markVectorContent(inner, "shape-vector-content");
  const svg = vectorSvg("shape-vector-svg");
  const kind = content.shapeType;
  let outline;
  if (kind === "rectangle" || kind === "oval" || kind === "heart") {
    const d = kind === "heart" ? core.imagePipeline.HEART_PATH
      : core.pathSubpathD(kind === "oval" ? core.ovalSubpath() : core.roundedRectangleSubpath(style, object.width, object.height));
    outline = svgElement("path", { class: "shape-vector-path shape-vector-curved", d });
  } else {
    outline = svgElement("polygon", { class: "shape-vector-path", points: SHAPE_POINTS[kind] });
  }
  svg.appendChild(outline);
  outline.setAttribute("fill", vectorFillPaint(svg, object, "#e8eef2"));
  applyVectorStroke(outline, {
    color: textOr(style.borderColor, "#667085"),
    width: Math.max(0, core.num(style.borderWidth, 1)),
    lineJoin: style.lineJoin, lineCap: style.lineCap, lineStyle: style.lineStyle,
  });
  inner.appendChild(svg);
  if (typeof content.text === "string" && content.text) inner.appendChild(shapeLabel(content.text, style, player.settings.typographyDefaults || {}));
};

function shapeLabel(text, style, typography) {
  const label = document.createElement("div");
  label.className = "shape-text";
  label.textContent = text;
  const textAlign = textOr(style.textAlign, "center");
  Object.assign(label.style, {
    color: textOr(style.color, textOr(typography.color, "#17202a")),
    fontFamily: runtimeFontFamily(presentOr(style.fontFamily, presentOr(typography.fontFamily, "Inter"))),
    fontSize: `${core.num(style.fontSize, core.num(typography.fontSize, 14))}px`,
    fontWeight: String(presentOr(style.fontWeight, presentOr(typography.fontWeight, 400))),
    fontStyle: textOr(style.fontStyle, "normal"),
    textDecoration: textOr(style.textDecoration, "none"),
    lineHeight: String(core.num(style.lineHeight, core.num(typography.lineHeight, 1.2))),
    textAlign,
    alignItems: SHAPE_LABEL_ALIGN[style.verticalAlign] || "center",
    justifyContent: SHAPE_LABEL_JUSTIFY[textAlign] || "center",
  });
  return label;
}

