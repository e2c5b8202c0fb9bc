// CSS of fills and effects: gradient stop lists, swatch strips, the colour at a point of a gradient, the
// diamond gradient as a picture, the background of a fill and the filter of an object's effects. The
// UI kit's gradient functions do the stop arithmetic when the kit is on the page; pages without it get
// the same stops, formatted here.

const DIAMOND_GRADIENT_STEPS = 360;
const DIAMOND_GRADIENT_REACH = 220;

function gradientStopsCss(style, fallback) {
  const stops = gradientStops(style, fallback);
  const kit = uiGradientKit();
  if (kit) return kit.stopsCss(stops, stops[0].color, stops[stops.length - 1].color);
  return stops.map((stop) => `${stop.color} ${Math.round(stop.offset * 100) / 100}%`).join(", ");
}

function gradientPreviewCss(style, fallback) {
  return `linear-gradient(90deg, ${gradientStopsCss(style, fallback)})`;
}

function gradientColorAt(stops, offset) {
  const list = Array.isArray(stops) ? stops : [];
  const first = list.length && list[0] && list[0].color ? list[0].color : "#000000";
  const last = list.length && list[list.length - 1] && list[list.length - 1].color ? list[list.length - 1].color : "#000000";
  const kit = uiGradientKit();
  if (kit) return kit.colorAt(list, offset, first, last);
  return first;
}

function proceduralGradientSvg(style, fallback) {
  const source = ruleIsRecord(style) ? style : {};
  const [cx, cy] = gradientCentre(source);
  const polygons = diamondGradientPolygons(source, fallback, cx, cy)
    .map((shape) => `<polygon points="${shape.points}" fill="${shape.color}"/>`).join("");
  const angle = ruleNumber(source.gradientAngle, 0);
  const body = Math.abs(angle) > 0.001 ? `<g transform="rotate(${roundTo(angle, 2)} ${cx} ${cy})">${polygons}</g>` : polygons;
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" preserveAspectRatio="none" shape-rendering="geometricPrecision">${body}</svg>`;
}

function proceduralGradientCssUrl(style, fallback) {
  return `url("data:image/svg+xml,${encodeURIComponent(proceduralGradientSvg(style, fallback))}")`;
}

function fillCss(style, fallback = "#ffffff", geometry = null) {
  const source = ruleIsRecord(style) ? style : {};
  if (source.fillType === "none") return "transparent";
  if (source.fillType !== "gradient") return source.fill || fallback;
  const first = normalizePaintColor(source.gradientColor1 || source.fill, fallback);
  const stops = gradientStopsCss(source, first);
  const [cx, cy] = gradientCentre(source);
  const type = gradientTypeValue(source.gradientType);
  if (type === "radial") {
    const ellipse = source.gradientShape === "ellipse";
    if (source.gradientCustomSize === true) {
      const rx = gradientRadiusPercent(source.gradientRadiusX, 70);
      const ry = gradientRadiusPercent(source.gradientRadiusY, rx);
      if (ellipse) return `radial-gradient(ellipse ${rx}% ${ry}% at ${cx}% ${cy}%, ${stops})`;
      if (geometry && ruleIsRecord(geometry)) {
        const side = Math.min(ruleNumber(geometry.width, 0), ruleNumber(geometry.height, 0));
        const radius = Math.max(1, (side * rx) / 100);
        return `radial-gradient(circle ${roundTo(radius, 2)}px at ${cx}% ${cy}%, ${stops})`;
      }
    }
    return `radial-gradient(${ellipse ? "ellipse" : "circle"} at ${cx}% ${cy}%, ${stops})`;
  }
  if (type === "diamond") return `${proceduralGradientCssUrl(source, first)} center / 100% 100% no-repeat`;
  return `linear-gradient(${ruleNumber(source.gradientAngle, 90)}deg, ${stops})`;
}

function effectFilterCss(style) {
  const source = ruleIsRecord(style) ? style : {};
  const graphics = graphicsKit();
  const effects = graphics ? graphics.objectEffectFilterCss(source) : "none";
  const blur = ruleClamp(ruleNumber(source.blur, 0), 0, 40);
  const parts = [];
  if (effects && effects !== "none") parts.push(effects);
  if (blur > 0) parts.push(`blur(${blur}px)`);
  return parts.length ? parts.join(" ") : "none";
}

// ---- helpers

function uiGradientKit() {
  const kit = typeof window !== "undefined" && window.TarvoUI ? window.TarvoUI.gradient : null;
  return kit && typeof kit === "object" ? kit : null;
}

// A CSS colour (hexadecimal or rgb/rgba) as six-digit hexadecimal; anything else is the fallback.
function cssColorToHex(value, fallback = "#17202a") {
  const text = String(value === null || value === undefined ? "" : value).trim().toLowerCase();
  if (/^#[0-9a-f]{6}$/.test(text)) return text;
  if (/^#[0-9a-f]{3}$/.test(text)) return `#${[...text.slice(1)].map((digit) => digit + digit).join("")}`;
  const rgb = /^rgba?\(\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([-\d.]+)/.exec(text);
  if (!rgb) return fallback;
  return `#${rgb.slice(1, 4).map((part) => Math.round(ruleClamp(Number(part), 0, 255)).toString(16).padStart(2, "0")).join("")}`;
}

function graphicsKit() {
  const kit = typeof window !== "undefined" ? window.TarvoGraphics : null;
  return kit && typeof kit === "object" ? kit : null;
}

// The centre of a radial or diamond gradient, in percent of the box.
function gradientCentre(style) {
  return [ruleClamp(ruleNumber(style.gradientCenterX, 50), 0, 100), ruleClamp(ruleNumber(style.gradientCenterY, 50), 0, 100)];
}

function gradientRadiusPercent(value, fallback) {
  return ruleClamp(ruleNumber(value, fallback), 2, 300);
}

// The nested diamonds of a diamond gradient, outermost first, in the 0 to 100 view box.
function diamondGradientPolygons(style, fallback, cx, cy) {
  const stops = gradientStops(style, fallback);
  const overlap = (DIAMOND_GRADIENT_REACH / DIAMOND_GRADIENT_STEPS) * 0.7;
  const shapes = [];
  for (let step = DIAMOND_GRADIENT_STEPS; step >= 0; step -= 1) {
    const t = step / DIAMOND_GRADIENT_STEPS;
    const d = roundTo(Math.min(DIAMOND_GRADIENT_REACH, DIAMOND_GRADIENT_REACH * t + overlap), 4);
    shapes.push({
      points: `${cx},${roundTo(cy - d, 4)} ${roundTo(cx + d, 4)},${cy} ${cx},${roundTo(cy + d, 4)} ${roundTo(cx - d, 4)},${cy}`,
      color: gradientColorAt(stops, 100 * t),
    });
  }
  return shapes;
}

function roundTo(value, decimals) {
  const factor = 10 ** decimals;
  return Math.round(value * factor) / factor;
}
