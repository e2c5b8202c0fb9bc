// Shapes in the player: 17 kinds drawn in a 0..100 space stretched over the box, with an optional text
// label. Rectangles and ovals are node outlines (so corners can be rounded one by one), the heart is a
// path and every other kind a polygon. Pages that load the graphics library draw from the same tables.

const SHAPE_POLYGON_POINTS = Object.freeze({
  star: "50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35",
  triangle: "50,0 100,100 0,100",
  diamond: "50,0 100,50 50,100 0,50",
  pentagon: "50,0 98,38 80,100 20,100 2,38",
  hexagon: "25,0 75,0 100,50 75,100 25,100 0,50",
  octagon: "29,0 71,0 100,29 100,71 71,100 29,100 0,71 0,29",
  parallelogram: "20,0 100,0 80,100 0,100",
  trapezoid: "20,0 80,0 100,100 0,100",
  "arrow-right": "0,20 62,20 62,0 100,50 62,100 62,80 0,80",
  "arrow-left": "100,20 38,20 38,0 0,50 38,100 38,80 100,80",
  "arrow-up": "20,100 20,38 0,38 50,0 100,38 80,38 80,100",
  "arrow-down": "20,0 20,62 0,62 50,100 100,62 80,62 80,0",
  chevron: "0,0 62,0 100,50 62,100 0,100 38,50",
  cross: "35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35",
});
const HEART_PATH = "M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z";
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
    const d = kind === "heart" ? HEART_PATH
      : core.pathSubpathD(kind === "oval" ? ovalOutline() : roundedRectangleOutline(style, object.width, object.height));
    outline = svgElement("path", { class: "shape-vector-path shape-vector-curved", d });
  } else {
    outline = svgElement("polygon", { class: "shape-vector-path", points: SHAPE_POLYGON_POINTS[kind] });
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
