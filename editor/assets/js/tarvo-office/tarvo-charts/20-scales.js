// Scales and axes: how a value range becomes an axis with round bounds and ticks, how axis numbers are
// printed and how values map to drawing positions. Pure functions of their arguments.

const MAX_TICKS = 40;
const numberFormats = new Map();

function numericBounds(values, includeZero) {
  const finite = (Array.isArray(values) ? values : []).filter((value) => typeof value === "number" && Number.isFinite(value));
  if (!finite.length) return bounds(0, 1, true, null);
  const integerPreferred = finite.every(Number.isInteger);
  let [low, high] = extent(finite);
  if (low === high) {
    if (includeZero && low >= 0) return bounds(0, Math.max(1, low), integerPreferred, null);
    if (includeZero) return bounds(Math.min(-1, low), 0, integerPreferred, null);
    const pad = low === 0 ? 1 : Math.abs(low) * 0.1;
    return bounds(low - pad, high + pad, integerPreferred, null);
  }
  if (includeZero && low >= 0) {
    const step = niceAxisStep(Math.max(high, 1) / 5, integerPreferred);
    return bounds(0, Math.max(step, Math.ceil(roundSignificant(high / step)) * step), integerPreferred, step);
  }
  if (includeZero && high <= 0) {
    const step = niceAxisStep(Math.max(Math.abs(low), 1) / 5, integerPreferred);
    return bounds(Math.min(-step, Math.floor(roundSignificant(low / step)) * step), 0, integerPreferred, step);
  }
  if (includeZero) {
    low = Math.min(low, 0);
    high = Math.max(high, 0);
  }
  const span = high - low;
  const step = niceAxisStep(span / 5, integerPreferred);
  low -= span * 0.04;
  high += span * 0.04;
  if (includeZero) {
    low = Math.floor(roundSignificant(low / step)) * step;
    high = Math.ceil(roundSignificant(high / step)) * step;
  }
  return bounds(roundSignificant(low), roundSignificant(high), integerPreferred, step);
}

function axisBounds(values, includeZero, minOverride, maxOverride) {
  const base = numericBounds(values, includeZero);
  const userMin = finiteOrNull(minOverride, false);
  const userMax = finiteOrNull(maxOverride, false);
  if (userMin === null && userMax === null) return base;
  const min = userMin === null ? base.min : userMin;
  let max = userMax === null ? base.max : userMax;
  if (max <= min) max = min + (min === 0 ? 1 : Math.abs(min) * 0.1);
  return bounds(min, max, base.integerPreferred, null);
}

function tickValues(bound, majorUnit) {
  const min = Number(bound?.min);
  const max = Number(bound?.max);
  if (!Number.isFinite(min) || !Number.isFinite(max)) return [];
  const span = max - min;
  const unit = finiteOrNull(majorUnit, true);
  const step = unit ?? finiteOrNull(bound.autoMajorUnit, true) ?? niceAxisStep(span / 5, bound.integerPreferred === true);
  const ticks = [];
  const first = Math.ceil((min - 1e-12) / step);
  for (let index = 0; ticks.length < MAX_TICKS; index += 1) {
    const value = (first + index) * step;
    if (!(value <= max + step * 1e-9)) break;
    ticks.push(roundSignificant(value));
  }
  if (ticks.length) return ticks;
  return [0, 1, 2, 3, 4].map((quarter) => roundSignificant(min + (span * quarter) / 4));
}

function tickLength(chart) {
  switch (chart?.axisTickPosition) {
    case "none": return 0;
    case "inside": return -4;
    case "cross": return 3;
    default: return 4;
  }
}

function formatNumber(value, locale) {
  const number = Number(value);
  if (typeof value !== "number" || !Number.isFinite(number)) return "";
  const size = Math.abs(number);
  if (size >= 1e9) return `${Number((number / 1e9).toPrecision(4))}B`;
  if (size >= 1e6) return `${Number((number / 1e6).toPrecision(4))}M`;
  if (size > 0 && size < 1e-4) return number.toExponential(2);
  const rounded = Number(number.toPrecision(8));
  const format = numberFormatFor(locale);
  return format ? format.format(rounded) : String(rounded);
}

function valueMapper(bound, plot, horizontal) {
  const min = Number(bound?.min) || 0;
  const stored = Number(bound?.span);
  const measured = Number(bound?.max) - min;
  const span = Math.max(1e-12, stored || (Number.isFinite(measured) && measured !== 0 ? measured : 1));
  if (horizontal) return (value) => plot.x + ((value - min) / span) * plot.w;
  return (value) => plot.y + plot.h - ((value - min) / span) * plot.h;
}

function axisScene(bound, plot, options = {}) {
  const settings = isRecord(options) ? options : {};
  const orientation = settings.orientation === "x" ? "x" : "y";
  const horizontal = orientation === "x";
  const map = valueMapper(bound, plot, horizontal);
  const locale = settings.locale || "en-US";
  const format = typeof settings.format === "function" ? settings.format : (value) => formatNumber(value, locale);
  const length = Number.isFinite(Number(settings.tickLength)) ? Number(settings.tickLength) : 4;
  const offset = Number.isFinite(Number(settings.labelOffset)) ? Number(settings.labelOffset) : (horizontal ? 16 : 7);
  const showGridlines = settings.showGridlines !== false;
  const right = !horizontal && settings.side === "right";
  const edge = horizontal ? plot.y + plot.h : (right ? plot.x + plot.w : plot.x);
  const outward = horizontal || right ? 1 : -1;

  const tick = (value, major) => {
    const position = map(value);
    const reach = major ? length : length / 2;
    const tickLine = reach === 0 ? null
      : horizontal ? { x1: position, y1: edge, x2: position, y2: edge + reach }
        : { x1: edge, y1: position, x2: edge + outward * reach, y2: position };
    const gridLine = !major || !showGridlines ? null
      : horizontal ? { x1: position, y1: plot.y, x2: position, y2: plot.y + plot.h }
        : { x1: plot.x, y1: position, x2: plot.x + plot.w, y2: position };
    const labelPoint = horizontal ? { x: position, y: edge + offset, anchor: "middle" }
      : { x: edge + outward * offset, y: position, anchor: right ? "start" : "end" };
    return { value, position, label: major ? format(value) : "", gridLine, tickLine, labelPoint };
  };

  const majorValues = tickValues(bound, settings.majorUnit);
  const minorValues = tickValues(bound, settings.minorUnit)
    .filter((value) => !majorValues.some((major) => Math.abs(major - value) < 1e-9));
  const scene = {
    orientation,
    bound,
    major: majorValues.map((value) => tick(value, true)),
    minor: minorValues.map((value) => tick(value, false)),
    zero: map(0),
  };
  Object.defineProperty(scene, "map", { value: map, enumerable: false });
  return scene;
}

// The optional-limit rule of the chart model: a finite number (above 0 when `positive`), else null.
function finiteOrNull(value, positive) {
  return optionalLimit(value, positive === true);
}

// ---- helpers

// Smallest and largest of a list, without spreading it into arguments (engines cap their count).
function extent(values) {
  let low = Infinity;
  let high = -Infinity;
  for (const value of values) {
    if (value < low) low = value;
    if (value > high) high = value;
  }
  return [low, high];
}

function bounds(min, max, integerPreferred, autoMajorUnit) {
  return { min, max, span: max - min, integerPreferred, autoMajorUnit };
}

function niceAxisStep(raw, integerPreferred) {
  const size = Math.abs(raw);
  if (!Number.isFinite(size) || size <= 0) return 1;
  const exponent = Math.floor(Math.log10(size));
  const scale = 10 ** exponent;
  const fraction = roundSignificant(size / scale);
  const limits = integerPreferred ? [[1.5, 1], [3, 2], [7, 5]] : [[1, 1], [2, 2], [2.5, 2.5], [5, 5]];
  const found = limits.find(([limit]) => fraction <= limit);
  const step = roundSignificant((found ? found[1] : 10) * scale);
  return integerPreferred && step < 1 ? 1 : step;
}

// Twelve significant digits hide the binary remainders of decimal steps (0.1 + 0.2) on ticks and bounds.
function roundSignificant(value) {
  return Number.isFinite(value) && value !== 0 ? Number(value.toPrecision(12)) : value;
}

function numberFormatFor(locale) {
  const key = typeof locale === "string" && locale ? locale : "en-US";
  if (!numberFormats.has(key)) {
    let format = null;
    try {
      format = new Intl.NumberFormat(key, { maximumFractionDigits: 6 });
    } catch {
      format = null;
    }
    numberFormats.set(key, format);
  }
  return numberFormats.get(key);
}
