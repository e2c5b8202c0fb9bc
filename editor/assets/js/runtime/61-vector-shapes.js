// Shapes in the player: 17 kinds drawn in a 0..100 space stretched over the box, with an optional text
// label. Rectangles and ovals are node outlines (so corners can be rounded one by one), the heart is a
// path and every other kind a polygon, from the graphics kit's tables.

const BEZIER_CIRCLE = 0.5522847498307936;
const OVAL_HANDLE = 27.614237;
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
      : core.pathSubpathD(kind === "oval" ? ovalOutline() : roundedRectangleOutline(style, object.width, object.height));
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

// Corner radii in px, scaled down together so neighbouring corners never overlap, then written as
// node outlines in the 0..100 space.
function roundedRectangleOutline(style, width, height) {
  const W = Math.max(1, core.num(width, 300));
  const H = Math.max(1, core.num(height, 180));
  const base = core.num(style.radius, 0);
  const [tl, tr, br, bl] = ["radiusTL", "radiusTR", "radiusBR", "radiusBL"].map((key) => Math.max(0, core.num(style[key], base)));
  const ratio = (length, a, b) => (a + b > 0 ? length / (a + b) : 1);
  const scale = Math.min(1, ratio(W, tl, tr), ratio(W, bl, br), ratio(H, tl, bl), ratio(H, tr, br));
  const corner = (radius) => ({ x: radius * scale / W * 100, y: radius * scale / H * 100 });
  const [TL, TR, BR, BL] = [tl, tr, br, bl].map(corner);
  const node = (x, y, handles = {}) => ({ x, y, inX: 0, inY: 0, outX: 0, outY: 0, ...handles });
  if ([TL, TR, BR, BL].every((c) => c.x < 0.0001 || c.y < 0.0001)) {
    return { closed: true, nodes: [node(0, 0), node(100, 0), node(100, 100), node(0, 100)] };
  }
  const k = BEZIER_CIRCLE;
  return {
    closed: true,
    nodes: [
      node(TL.x, 0, { inX: -k * TL.x }),
      node(100 - TR.x, 0, { outX: k * TR.x }),
      node(100, TR.y, { inY: -k * TR.y }),
      node(100, 100 - BR.y, { outY: k * BR.y }),
      node(100 - BR.x, 100, { inX: k * BR.x }),
      node(BL.x, 100, { outX: -k * BL.x }),
      node(0, 100 - BL.y, { inY: k * BL.y }),
      node(0, TL.y, { outY: -k * TL.y }),
    ],
  };
}

function ovalOutline() {
  const h = OVAL_HANDLE;
  const node = (x, y, inX, inY, outX, outY) => ({ x, y, inX, inY, outX, outY, smooth: true });
  return {
    closed: true,
    nodes: [node(50, 0, -h, 0, h, 0), node(100, 50, 0, -h, 0, h), node(50, 100, h, 0, -h, 0), node(0, 50, 0, h, 0, -h)],
  };
}
