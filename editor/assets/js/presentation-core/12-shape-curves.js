// The curved shape outlines the canvas and the player both draw, as closed node lists in the 0..100
// space the object's box stretches: the oval, and the rectangle with its corners rounded.

// A quarter circle drawn as one cubic curve: the handle is this fraction of the radius (the oval's, of
// its radius 50, is written to six places as outlines always have been).
const BEZIER_CIRCLE = 0.5522847498307936;
const OVAL_HANDLE = 27.614237;

function ovalSubpath() {
  const h = OVAL_HANDLE;
  const node = (x, y, inX, inY, outX, outY) => normalizePathNode({ x, y, inX, inY, outX, outY, smooth: true });
  return {
    closed: true,
    nodes: [node(50, 0, -h, 0, h, 0), node(100, 50, 0, -h, 0, h), node(50, 100, h, 0, -h, 0), node(0, 50, 0, h, 0, -h)],
  };
}

// Each corner's radius in px is its own (`radiusTL` and so on), else `radius`; all four are scaled down
// together so neighbouring corners never overlap, then given as shares of the box in per cent.
function roundedRectangleRadii(style, width, height) {
  const source = isRecord(style) ? style : {};
  const read = (value, fallback) => (value === null || value === undefined ? fallback : num(value, fallback));
  const w = Math.max(1, read(width, 300));
  const h = Math.max(1, read(height, 180));
  const base = read(source.radius, 0);
  const [tl, tr, br, bl] = ["radiusTL", "radiusTR", "radiusBR", "radiusBL"].map((key) => Math.max(0, read(source[key], base)));
  const limit = (length, sum) => (sum > 0 ? length / sum : Infinity);
  const scale = Math.min(1, limit(w, tl + tr), limit(w, bl + br), limit(h, tl + bl), limit(h, tr + br));
  const percent = (radius) => ({ x: (radius * scale * 100) / w, y: (radius * scale * 100) / h });
  return { tl: percent(tl), tr: percent(tr), br: percent(br), bl: percent(bl) };
}

// Four plain corners when no corner is rounded, else eight nodes with quarter-circle handles.
function roundedRectangleSubpath(style, width, height) {
  const { tl, tr, br, bl } = roundedRectangleRadii(style, width, height);
  const k = BEZIER_CIRCLE;
  const node = (x, y, handles = {}) => normalizePathNode({ x, y, ...handles });
  if ([tl, tr, br, bl].every((corner) => corner.x < 0.0001 || corner.y < 0.0001)) {
    return { closed: true, nodes: [node(0, 0), node(100, 0), node(100, 100), node(0, 100)] };
  }
  return {
    closed: true,
    nodes: [
      node(tl.x, 0, { inX: -k * tl.x }),
      node(100 - tr.x, 0, { outX: k * tr.x }),
      node(100, tr.y, { inY: -k * tr.y }),
      node(100, 100 - br.y, { outY: k * br.y }),
      node(100 - br.x, 100, { inX: k * br.x }),
      node(bl.x, 100, { outX: -k * bl.x }),
      node(0, 100 - bl.y, { inY: k * bl.y }),
      node(0, tl.y, { outY: -k * tl.y }),
    ],
  };
}
