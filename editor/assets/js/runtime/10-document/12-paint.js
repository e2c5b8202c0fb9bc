// Paints shared by slide backgrounds and object fills: the gradient stop list, the CSS background value
// of a solid or gradient fill, and the diamond gradient, which CSS cannot draw and is written as an SVG
// picture of nested diamonds instead.

const GRADIENT_TYPES = Object.freeze(["linear", "radial", "diamond"]);
const DIAMOND_STEPS = 360;
const DIAMOND_REACH = 220;

function gradientStopList(style, fallbackColor) {
  const source = isRecord(style) ? style : {};
  const firstColor = presentOr(source.gradientColor1, presentOr(source.fill, fallbackColor));
  const lastColor = presentOr(source.gradientColor2, "#ffffff");
  let stops = [];
  if (Array.isArray(source.gradientStops)) {
    stops = source.gradientStops.map((entry, index) => {
      const stop = isRecord(entry) ? entry : {};
      return {
        color: presentOr(stop.color, index === 0 ? firstColor : lastColor),
        offset: numberIn(stop.offset, index === 0 ? 0 : 100, 0, 100),
      };
    });
  }
  if (stops.length < 2) {
    stops = [{ color: firstColor, offset: 0 }];
    if (source.gradientUseMid === true) {
      stops.push({ color: presentOr(source.gradientColorMid, firstColor), offset: numberIn(source.gradientMidpoint, 50, 1, 99) });
    }
    stops.push({ color: lastColor, offset: 100 });
  }
  stops = stops.map((stop, order) => ({ stop, order }))
    .sort((a, b) => a.stop.offset - b.stop.offset || a.order - b.order)
    .map((entry) => entry.stop)
    .slice(0, 10);
  stops[0].offset = 0;
  stops[stops.length - 1].offset = 100;
  return stops;
}

// The CSS background value of a fill; `box` ({width, height}) lets a circular gradient of custom size
// take its radius in pixels.
function fillPaint(style, fallbackColor, box) {
  const source = isRecord(style) ? style : {};
  if (source.fillType === "none") return "transparent";
  if (source.fillType !== "gradient") return presentOr(source.fill, fallbackColor);
  const stops = gradientStopList(source, fallbackColor);
  const stopText = stops.map((stop) => `${stop.color} ${stop.offset}%`).join(", ");
  const type = choiceOr(source.gradientType, GRADIENT_TYPES, "linear");
  const cx = numberIn(source.gradientCenterX, 50, 0, 100);
  const cy = numberIn(source.gradientCenterY, 50, 0, 100);
  if (type === "radial") {
    if (source.gradientCustomSize === true) {
      const rx = numberIn(source.gradientRadiusX, 70, 2, 300);
      const ry = numberIn(source.gradientRadiusY, rx, 2, 300);
      if (source.gradientShape === "ellipse") return `radial-gradient(ellipse ${rx}% ${ry}% at ${cx}% ${cy}%, ${stopText})`;
      if (box) {
        const radius = Math.max(1, Math.min(core.num(box.width, 0), core.num(box.height, 0)) * rx / 100);
        return `radial-gradient(circle ${core.round(radius, 2)}px at ${cx}% ${cy}%, ${stopText})`;
      }
    }
    const shape = source.gradientShape === "ellipse" ? "ellipse" : "circle";
    return `radial-gradient(${shape} at ${cx}% ${cy}%, ${stopText})`;
  }
  if (type === "diamond") {
    const picture = diamondGradientSvg(stops, cx, cy, core.num(source.gradientAngle, 0));
    return `url("data:image/svg+xml,${encodeURIComponent(picture)}") center / 100% 100% no-repeat`;
  }
  return `linear-gradient(${core.num(source.gradientAngle, 90)}deg, ${stopText})`;
}

function diamondGradientSvg(stops, cx, cy, angle) {
  const overlap = DIAMOND_REACH / DIAMOND_STEPS * 0.7;
  const shapes = [];
  for (let step = DIAMOND_STEPS; step >= 0; step -= 1) {
    const t = step / DIAMOND_STEPS;
    const d = Math.min(DIAMOND_REACH, DIAMOND_REACH * t + overlap);
    const points = [[cx, cy - d], [cx + d, cy], [cx, cy + d], [cx - d, cy]]
      .map(([x, y]) => `${core.round(x, 3)},${core.round(y, 3)}`).join(" ");
    shapes.push(`<polygon points="${points}" fill="${escapeHtml(colorAtOffset(stops, 100 * t))}"/>`);
  }
  const turn = Math.abs(angle) > 0.001 ? ` transform="rotate(${core.round(angle, 3)} ${cx} ${cy})"` : "";
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none" shape-rendering="crispEdges"><g${turn}>${shapes.join("")}</g></svg>`;
}

function colorAtOffset(stops, offset) {
  const at = core.clamp(offset, 0, 100);
  if (!stops.length) return "#000000";
  if (at <= stops[0].offset) return stops[0].color;
  const last = stops[stops.length - 1];
  if (at >= last.offset) return last.color;
  for (let index = 0; index < stops.length - 1; index += 1) {
    const a = stops[index];
    const b = stops[index + 1];
    if (at >= a.offset && at <= b.offset) return mixColors(a.color, b.color, (at - a.offset) / Math.max(0.0001, b.offset - a.offset));
  }
  return last.color;
}

function mixColors(from, to, t) {
  const a = readPaintColor(from);
  const b = readPaintColor(to);
  if (a.transparent && !b.transparent) Object.assign(a, { r: b.r, g: b.g, b: b.b });
  if (b.transparent && !a.transparent) Object.assign(b, { r: a.r, g: a.g, b: a.b });
  const channel = (key) => Math.round(a[key] + (b[key] - a[key]) * t);
  const alpha = a.alpha + (b.alpha - a.alpha) * t;
  const [red, green, blue] = [channel("r"), channel("g"), channel("b")];
  if (alpha >= 0.999) return `#${[red, green, blue].map((value) => value.toString(16).padStart(2, "0")).join("")}`;
  return `rgba(${red}, ${green}, ${blue}, ${core.round(alpha, 3)})`;
}

function readPaintColor(value) {
  if (value === "transparent") return { r: 0, g: 0, b: 0, alpha: 0, transparent: true };
  const match = /^#([0-9a-f]{6})$/i.exec(String(value));
  if (!match) return { r: 0, g: 0, b: 0, alpha: 1, transparent: false };
  const hex = parseInt(match[1], 16);
  return { r: (hex >> 16) & 255, g: (hex >> 8) & 255, b: hex & 255, alpha: 1, transparent: false };
}
