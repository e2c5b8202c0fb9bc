// Paints every surface shares: a gradient's stops, and the diamond gradient, which neither CSS nor SVG
// draws, as nested diamonds about its centre, each in the colour of its distance (the vector views draw
// them in their own definitions, the player's slide backgrounds as a picture of their own).

const DIAMOND_STEPS = 360;
const DIAMOND_REACH = 220;

// A gradient's stops, at most ten, sorted, from 0 to 100: the stored list, else the first and last
// colours with the middle one where it is used.
function gradientStopList(style, fallbackColor) {
  const source = isRecord(style) ? style : {};
  const firstColor = presentOr(source.gradientColor1, presentOr(source.fill, fallbackColor));
  const lastColor = presentOr(source.gradientColor2, "#ffffff");
  let stops = Array.isArray(source.gradientStops) ? source.gradientStops.map((entry, index) => {
    const stop = isRecord(entry) ? entry : {};
    return { color: presentOr(stop.color, index === 0 ? firstColor : lastColor), offset: clamp(numberOr(stop.offset, index === 0 ? 0 : 100), 0, 100) };
  }) : [];
  if (stops.length < 2) {
    stops = [{ color: firstColor, offset: 0 }];
    if (source.gradientUseMid === true) {
      stops.push({ color: presentOr(source.gradientColorMid, firstColor), offset: clamp(numberOr(source.gradientMidpoint, 50), 1, 99) });
    }
    stops.push({ color: lastColor, offset: 100 });
  }
  stops = stops.map((stop, order) => ({ stop, order })).sort((a, b) => a.stop.offset - b.stop.offset || a.order - b.order)
    .map((entry) => entry.stop).slice(0, 10);
  stops[0].offset = 0;
  stops[stops.length - 1].offset = 100;
  return stops;
}

// The diamond gradient's diamonds in a 0..100 space, outermost first.
function diamondGradientShapes(stops, cx, cy) {
  const overlap = DIAMOND_REACH / DIAMOND_STEPS * 0.7;
  const shapes = [];
  for (let step = DIAMOND_STEPS; step >= 0; step -= 1) {
    const t = step / DIAMOND_STEPS;
    const d = Math.min(DIAMOND_REACH, DIAMOND_REACH * t + overlap);
    const points = [[cx, cy - d], [cx + d, cy], [cx, cy + d], [cx - d, cy]].map(([x, y]) => `${roundTo(x)},${roundTo(y)}`).join(" ");
    shapes.push({ points, fill: colorAtOffset(stops, 100 * t) });
  }
  return shapes;
}

// The diamond gradient as a picture of its own, for a CSS background.
function diamondGradientSvg(stops, cx, cy, angle) {
  const turn = diamondTurn(angle, cx, cy);
  const shapes = diamondGradientShapes(stops, cx, cy).map((shape) => `<polygon points="${shape.points}" fill="${escapeAttribute(shape.fill)}"/>`);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none" shape-rendering="crispEdges"><g${turn ? ` transform="${turn}"` : ""}>${shapes.join("")}</g></svg>`;
}

function diamondTurn(angle, cx, cy) {
  return Math.abs(angle) > 0.001 ? `rotate(${roundTo(angle)} ${cx} ${cy})` : null;
}

function colorAtOffset(stops, offset) {
  const at = clamp(offset, 0, 100);
  const last = stops[stops.length - 1];
  if (at <= stops[0].offset) return stops[0].color;
  if (at >= last.offset) return last.color;
  const index = stops.findIndex((stop, position) => position < stops.length - 1 && at >= stop.offset && at <= stops[position + 1].offset);
  const [a, b] = [stops[index], stops[index + 1]];
  return mixColors(a.color, b.color, (at - a.offset) / Math.max(0.0001, b.offset - a.offset));
}

// Two colours mixed; transparent takes the other's hue, so a fade to transparent keeps its colour.
function mixColors(from, to, t) {
  const a = readPaintColor(from);
  const b = readPaintColor(to);
  if (a.transparent && !b.transparent) Object.assign(a, { r: b.r, g: b.g, b: b.b });
  if (b.transparent && !a.transparent) Object.assign(b, { r: a.r, g: a.g, b: a.b });
  const [red, green, blue] = ["r", "g", "b"].map((key) => Math.round(a[key] + (b[key] - a[key]) * t));
  const alpha = a.alpha + (b.alpha - a.alpha) * t;
  if (alpha >= 0.999) return `#${[red, green, blue].map((value) => value.toString(16).padStart(2, "0")).join("")}`;
  return `rgba(${red}, ${green}, ${blue}, ${roundTo(alpha)})`;
}

function readPaintColor(value) {
  if (value === "transparent") return { r: 0, g: 0, b: 0, alpha: 0, transparent: true };
  const match = /^#([0-9a-f]{6})$/i.exec(String(value));
  const hex = match ? parseInt(match[1], 16) : 0;
  return { r: (hex >> 16) & 255, g: (hex >> 8) & 255, b: hex & 255, alpha: 1, transparent: false };
}

function escapeAttribute(text) {
  return String(text).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}
