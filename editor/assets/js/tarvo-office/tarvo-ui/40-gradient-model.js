// The gradient model of object fills and slide backgrounds (`TarvoUI.gradient`): pure functions that
// normalise colours, stop lists and gradient styles, find the colour at a position, edit stops and
// write the CSS preview. Every function that takes stops normalises them first.

const GRADIENT_MAX_STOPS = 10;
const GRADIENT_DEFAULT_TYPES = Object.freeze(["linear", "radial"]);

ui.gradient = Object.freeze({
  normalizeHex: gradientNormalizeHex,
  mixColor: gradientMixColor,
  normalizeStops: gradientNormalizeStops,
  stopsCss: gradientStopsCss,
  colorAt: gradientColorAt,
  type: gradientType,
  ensureStyle: gradientEnsureStyle,
  previewCss: gradientPreviewCss,
  reverseStops: gradientReverseStops,
  addStop: gradientAddStop,
  removeStop: gradientRemoveStop,
  moveStop: gradientMoveStop,
  bestGap: gradientBestGap,
});

function gradientNormalizeHex(value, fallback = "") {
  let text = typeof value === "string" ? value.trim() : "";
  if (text.startsWith("#")) text = text.slice(1);
  if (/^[0-9a-f]{3}$/i.test(text)) text = [...text].map((digit) => digit + digit).join("");
  return /^[0-9a-f]{6}$/i.test(text) ? `#${text.toLowerCase()}` : fallback;
}

function gradientMixColor(a, b, t = 0.5) {
  const share = Math.min(1, Math.max(0, Number.isFinite(Number(t)) ? Number(t) : 0.5));
  const clearA = gradientIsTransparent(a);
  const clearB = gradientIsTransparent(b);
  if (clearA && clearB) return "transparent";
  if (clearA || clearB) {
    const channels = gradientChannels(clearA ? b : a);
    const alpha = clearA ? share : 1 - share;
    if (alpha >= 0.999) return gradientHexFromChannels(channels);
    return `rgba(${channels.join(",")},${Math.round(alpha * 1000) / 1000})`;
  }
  const from = gradientChannels(a);
  const to = gradientChannels(b);
  return gradientHexFromChannels(from.map((channel, index) => Math.round(channel + (to[index] - channel) * share)));
}

function gradientNormalizeStops(stops, fallback1 = "#ffffff", fallback2 = "#000000") {
  const first = gradientStopColor(fallback1) || "#ffffff";
  const last = gradientStopColor(fallback2) || "#000000";
  const entries = [];
  (Array.isArray(stops) ? stops : []).forEach((stop, index) => {
    const entry = stop && typeof stop === "object" ? stop : {};
    const fallback = index === 0 ? fallback1 : fallback2;
    const color = gradientStopColor(entry.color) || gradientStopColor(fallback);
    if (!color) return;
    const offset = typeof entry.offset === "number" && Number.isFinite(entry.offset) ? entry.offset : index === 0 ? 0 : 100;
    entries.push({ color, offset: Math.min(100, Math.max(0, offset)) });
  });
  entries.sort((left, right) => left.offset - right.offset);
  if (entries.length < 2) return [{ color: first, offset: 0 }, { color: last, offset: 100 }];
  const result = entries.slice(0, GRADIENT_MAX_STOPS);
  result[0].offset = 0;
  result[result.length - 1].offset = 100;
  for (let index = 1; index < result.length - 1; index += 1) {
    const lowest = result[index - 1].offset + 0.1;
    result[index].offset = gradientTidy(Math.min(99.9, Math.max(lowest, result[index].offset)));
  }
  return result;
}

function gradientStopsCss(stops, fallback1, fallback2) {
  return gradientNormalizeStops(stops, fallback1, fallback2)
    .map((stop) => `${stop.color} ${Math.round(stop.offset * 10) / 10}%`).join(", ");
}

function gradientColorAt(stops, offset, fallback1, fallback2) {
  const list = gradientNormalizeStops(stops, fallback1, fallback2);
  const position = Math.min(100, Math.max(0, Number.isFinite(Number(offset)) ? Number(offset) : 0));
  if (position <= list[0].offset) return list[0].color;
  const end = list[list.length - 1];
  if (position >= end.offset) return end.color;
  for (let index = 1; index < list.length; index += 1) {
    const left = list[index - 1];
    const right = list[index];
    if (position <= right.offset) {
      return gradientMixColor(left.color, right.color, (position - left.offset) / Math.max(0.0001, right.offset - left.offset));
    }
  }
  return end.color;
}

function gradientType(value, allowed = GRADIENT_DEFAULT_TYPES) {
  const list = Array.isArray(allowed) && allowed.length ? allowed : GRADIENT_DEFAULT_TYPES;
  if (list.includes(value)) return value;
  return typeof list[0] === "string" ? list[0] : "linear";
}

function gradientEnsureStyle(style, fallback = "#ffffff", options = {}) {
  const result = style && typeof style === "object" ? { ...style } : {};
  const firstValid = (...values) => values.map((value) => gradientNormalizeHex(value)).find(Boolean);
  const color1 = firstValid(result.fillColor1, result.gradientColor1, result.fill, result.color) || gradientNormalizeHex(fallback, "#ffffff");
  const color2 = firstValid(result.fillColor2, result.gradientColor2) || color1;
  result.fillType = "gradient";
  result.gradientType = gradientType(result.gradientType, options && options.types);
  result.gradientShape = result.gradientShape === "ellipse" ? "ellipse" : "circle";
  const angle = gradientFieldNumber(result.gradientAngle, NaN);
  result.gradientAngle = Number.isFinite(angle) ? angle : result.gradientType === "linear" ? 90 : 0;
  result.gradientCenterX = gradientLimit(gradientFieldNumber(result.gradientCenterX, 50), 0, 100);
  result.gradientCenterY = gradientLimit(gradientFieldNumber(result.gradientCenterY, 50), 0, 100);
  result.gradientRadiusX = gradientLimit(gradientFieldNumber(result.gradientRadiusX, 70), 2, 300);
  result.gradientRadiusY = gradientLimit(gradientFieldNumber(result.gradientRadiusY, result.gradientRadiusX), 2, 300);
  result.gradientStops = gradientNormalizeStops(gradientStopsOrLegacy(result, color1, color2), color1, color2);
  result.gradientColor1 = result.gradientStops[0].color;
  result.fillColor1 = result.gradientColor1;
  result.gradientColor2 = result.gradientStops[result.gradientStops.length - 1].color;
  result.fillColor2 = result.gradientColor2;
  return result;
}

function gradientPreviewCss(style, fallback, options) {
  const normalized = gradientEnsureStyle(style, fallback, options);
  const stops = gradientStopsCss(normalized.gradientStops, normalized.gradientColor1, normalized.gradientColor2);
  const center = `${normalized.gradientCenterX}% ${normalized.gradientCenterY}%`;
  if (normalized.gradientType === "radial") {
    return normalized.gradientShape === "ellipse"
      ? `radial-gradient(ellipse ${normalized.gradientRadiusX}% ${normalized.gradientRadiusY}% at ${center}, ${stops})`
      : `radial-gradient(circle at ${center}, ${stops})`;
  }
  if (normalized.gradientType === "diamond") {
    return `conic-gradient(from ${normalized.gradientAngle}deg at ${center}, ${stops}, ${normalized.gradientStops[0].color})`;
  }
  return `linear-gradient(${normalized.gradientAngle}deg, ${stops})`;
}

function gradientReverseStops(stops, fallback1, fallback2) {
  return gradientNormalizeStops(stops, fallback1, fallback2)
    .map((stop) => ({ color: stop.color, offset: gradientTidy(100 - stop.offset) })).reverse();
}

function gradientAddStop(stops, offset, options = {}) {
  const settings = options && typeof options === "object" ? options : {};
  const list = gradientNormalizeStops(stops, settings.fallback1, settings.fallback2);
  const maxStops = Number.isFinite(Number(settings.maxStops)) ? Number(settings.maxStops) : GRADIENT_MAX_STOPS;
  if (list.length >= maxStops) return { stops: list, index: -1, added: false };
  const position = Math.round(gradientLimit(gradientFieldNumber(offset, 50), 1, 99) * 10) / 10;
  const near = list.findIndex((stop) => Math.abs(stop.offset - position) <= 0.5);
  if (near >= 0) return { stops: list, index: near, added: false };
  let index = list.findIndex((stop) => stop.offset >= position);
  index = Math.max(1, index < 0 ? list.length : index);
  const color = gradientNormalizeHex(settings.color || gradientColorAt(list, position), "") || list[index - 1].color;
  list.splice(index, 0, { color, offset: position });
  return { stops: list, index, added: true };
}

function gradientRemoveStop(stops, index, fallback1, fallback2) {
  const list = gradientNormalizeStops(stops, fallback1, fallback2);
  const position = Math.round(gradientFieldNumber(index, 0));
  if (list.length <= 2 || position <= 0 || position >= list.length - 1) {
    return { stops: list, index: Math.min(list.length - 1, Math.max(0, position)), removed: false };
  }
  list.splice(position, 1);
  return { stops: list, index: Math.max(0, position - 1), removed: true };
}

function gradientMoveStop(stops, index, offset, fallback1, fallback2) {
  const list = gradientNormalizeStops(stops, fallback1, fallback2);
  const position = Math.round(gradientFieldNumber(index, 0));
  if (position <= 0 || position >= list.length - 1) return list;
  const lowest = list[position - 1].offset + 1;
  const highest = list[position + 1].offset - 1;
  // Neighbours closer than 2 leave no room: the stop stays rather than pass one of them.
  if (highest < lowest) return list;
  const wanted = gradientFieldNumber(offset, list[position].offset);
  list[position].offset = gradientTidy(Math.min(highest, Math.max(lowest, wanted)));
  return list;
}

function gradientBestGap(stops, fallback1, fallback2) {
  const list = gradientNormalizeStops(stops, fallback1, fallback2);
  let best = { width: -1, middle: 50 };
  for (let index = 1; index < list.length; index += 1) {
    const width = list[index].offset - list[index - 1].offset;
    if (width > best.width) best = { width, middle: gradientTidy(list[index - 1].offset + width / 2) };
  }
  return best.middle;
}

// ---- helpers

// The stops of a style; an older style without a stop list keeps its three-colour form (colour 1, the
// optional middle colour at the midpoint, colour 2).
function gradientStopsOrLegacy(style, color1, color2) {
  const stops = Array.isArray(style.gradientStops) ? style.gradientStops : [];
  if (stops.length >= 2) return stops;
  const legacy = [{ color: color1, offset: 0 }];
  if (style.gradientUseMid === true) {
    const middle = gradientStopColor(style.gradientColorMid) || color1;
    legacy.push({ color: middle, offset: gradientLimit(gradientFieldNumber(style.gradientMidpoint, 50), 1, 99) });
  }
  legacy.push({ color: color2, offset: 100 });
  return legacy;
}

function gradientIsTransparent(value) {
  return typeof value === "string" && value.trim().toLowerCase() === "transparent";
}

// A stop colour: "transparent" or a normalised hex colour, else empty.
function gradientStopColor(value) {
  return gradientIsTransparent(value) ? "transparent" : gradientNormalizeHex(value, "");
}

// Red, green and blue of a colour; an invalid colour counts as black.
function gradientChannels(value) {
  const hex = gradientNormalizeHex(value, "#000000");
  return [1, 3, 5].map((offset) => parseInt(hex.slice(offset, offset + 2), 16));
}

function gradientHexFromChannels(channels) {
  return `#${channels.map((channel) => Math.min(255, Math.max(0, channel)).toString(16).padStart(2, "0")).join("")}`;
}

// A style field as a number: its default when missing, 0 when it holds something else than a number.
function gradientFieldNumber(value, fallback) {
  if (value === undefined || value === null || value === "") return fallback;
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

function gradientLimit(value, min, max) {
  return Math.min(max, Math.max(min, value));
}

// Removes the binary noise of repeated 0.1 steps (40.1 + 0.1 gives 40.2, not 40.199999...).
function gradientTidy(value) {
  return Math.round(value * 1e6) / 1e6;
}
