// Tarvo Presentation Core: the stateless helpers that the editor and every page that shows a document
// share, so that both agree on the object types (the object kinds' registry's), the stacking rule, the vector path model with its SVG
// path data, and the lookup tables and switches of the image adjustment pipeline. Nothing in this
// fragment keeps state; only normalizePathContent edits the object it is given.

const root = typeof window !== "undefined" ? window : globalThis;

const charts = findCharts();
const kinds = findObjectKinds();
const freezeList = (items) => Object.freeze([...items]);

const OBJECT_TYPES = kinds.KINDS;
const OBJECT_TYPE_SET = Object.freeze(new Set(OBJECT_TYPES));
const CHART_TYPES = freezeList(charts.CHART_TYPES || charts.EMBEDDED_CHART_TYPES || []);
const CHART_PALETTE = freezeList(charts.DEFAULT_PALETTE || []);
const IMAGE_CURVE_CHANNELS = freezeList(["rgb", "red", "green", "blue"]);
const IMAGE_CURVE_IDENTITY = Object.freeze([freezeList([0, 0]), freezeList([1, 1])]);
const IMAGE_COLOR_BALANCE_TONES = freezeList(["shadows", "midtones", "highlights"]);
const IMAGE_ADJUSTMENT_SECTIONS = freezeList(["curves", "unsharp", "vignette", "colorBalance", "selectiveHsl",
  "removeColor", "replaceColor"]);
// The sliders a bypass can switch off, each at its neutral value (the object kinds' adjustment ranges).
const IMAGE_ADJUSTMENT_SLIDER_DEFAULTS = Object.freeze(Object.fromEntries(["imageBrightness", "imageContrast", "imageSaturation",
  "imageHue", "imageHslMasterLightness", "imageLevelsBlack", "imageLevelsMid", "imageLevelsWhite", "imageExposure", "imageGamma",
  "imageHighlights", "imageShadows", "imageClarity", "imageTemperature", "imageTint", "imageNoise", "imagePosterize",
  "imagePixelate", "imageMosaic", "imageDehaze", "imageFeatherEdges", "blur"].map((key) => [key, kinds.IMAGE_ADJUSTMENT_RANGES[key][2]])));
const PATH_TYPES = freezeList(["bezier", "freehand", "boolean", "compound"]);
const PATH_BOOLEAN_OPERATIONS = freezeList(["union", "subtract", "intersect", "exclude", ""]);
const COLOR_BALANCE_AXES = freezeList(["cyanRed", "magentaGreen", "yellowBlue"]);
const HSL_RANGES = kinds.IMAGE_HSL_RANGES;

// ---- numbers and copies

function num(value, fallback = 0) {
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) ? number : fallback;
}

function round(value, places = 2) {
  const digits = clamp(Math.round(num(places, 2)), 0, 12);
  const factor = 10 ** digits;
  const rounded = Math.round(num(value, 0) * factor) / factor;
  return Object.is(rounded, -0) ? 0 : rounded;
}

// A document is plain data whose media are long texts: it is copied by a walk that gives what the
// structured clone gives but shares texts (they cannot change), where the structured clone would copy
// every picture and film again. Anything beyond plain data (a date, a map, a function) takes the
// structured clone, as before.
function clone(value) {
  if (value === undefined) return undefined;
  if (typeof structuredClone === "function") {
    const plain = plainClone(value, new Map());
    if (plain !== NOT_PLAIN_DATA) return plain;
    try {
      return structuredClone(value);
    } catch {
      // Values that cannot be cloned structurally (functions, DOM nodes) take the JSON route.
    }
  }
  return JSON.parse(JSON.stringify(value));
}

const NOT_PLAIN_DATA = Symbol("not plain data");

// What the structured clone gives for plain data (shared and repeated references included), or
// NOT_PLAIN_DATA as soon as anything else turns up. Plain means an object whose prototype is some
// page's Object.prototype (or none) and a list whose prototype is some page's Array.prototype.
function plainClone(value, seen) {
  if (value === null || (typeof value !== "object" && typeof value !== "function" && typeof value !== "symbol")) return value;
  if (typeof value !== "object") return NOT_PLAIN_DATA;
  if (seen.has(value)) return seen.get(value);
  const prototype = Object.getPrototypeOf(value);
  const isList = Array.isArray(value) && Array.isArray(prototype) && Object.getPrototypeOf(Object.getPrototypeOf(prototype)) === null;
  const isRecord = !isList && Object.prototype.toString.call(value) === "[object Object]"
    && (prototype === null || Object.getPrototypeOf(prototype) === null);
  if (!isList && !isRecord) return NOT_PLAIN_DATA;
  const keys = Object.keys(value);
  // A list with holes or members beside its items keeps them in the structured clone.
  if (isList && keys.length !== value.length) return NOT_PLAIN_DATA;
  const copy = isList ? new Array(value.length) : {};
  seen.set(value, copy);
  for (const key of keys) {
    const item = plainClone(value[key], seen);
    if (item === NOT_PLAIN_DATA) return NOT_PLAIN_DATA;
    if (key === "__proto__") Object.defineProperty(copy, key, { value: item, enumerable: true, writable: true, configurable: true });
    else copy[key] = item;
  }
  return copy;
}

function isPresentationObjectType(type) {
  return OBJECT_TYPE_SET.has(String(type));
}

// ---- stacking and roots

function objectStackZ(object, zBase = 0) {
  return num(zBase, 0) + num(object && object.z, 0);
}

function rootObjects(list) {
  const objects = (Array.isArray(list) ? list : []).filter(Boolean);
  const ids = new Set(objects.map((object) => object.id));
  return objects.filter((object) => !object.parentId || !ids.has(object.parentId));
}

// ---- charts

function normalizeChartContent(raw) {
  return charts.normalizeEmbeddedChart(raw, {
    allowedTypes: CHART_TYPES, palette: CHART_PALETTE, maxCategories: 50, maxSeries: 12,
    legendPosition: "bottom", defaultTitle: "Chart",
  });
}

// ---- vector paths

function normalizePathNode(raw) {
  const source = isRecord(raw) ? raw : {};
  const handle = (key) => clamp(num(source[key], 0), -1000, 1000);
  return {
    x: clamp(num(source.x, 0), -1000, 1100), y: clamp(num(source.y, 0), -1000, 1100),
    inX: handle("inX"), inY: handle("inY"), outX: handle("outX"), outY: handle("outY"),
    smooth: source.smooth === true,
  };
}

function normalizePathSubpath(raw) {
  const source = isRecord(raw) ? raw : {};
  return {
    nodes: Array.isArray(source.nodes) ? source.nodes.map(normalizePathNode) : [],
    closed: source.closed === true,
    hole: source.hole === true,
    polygonIndex: Math.max(0, Math.round(num(source.polygonIndex, 0))),
  };
}

function normalizePathContent(raw) {
  const content = isRecord(raw) ? raw : {};
  content.pathType = PATH_TYPES.includes(content.pathType) ? content.pathType : "bezier";
  content.closed = content.pathType === "boolean" || content.pathType === "compound" ? true : content.closed === true;
  content.booleanOperation = PATH_BOOLEAN_OPERATIONS.includes(content.booleanOperation) ? content.booleanOperation : "";
  content.nodes = Array.isArray(content.nodes) ? content.nodes.map(normalizePathNode) : [];
  content.subpaths = Array.isArray(content.subpaths)
    ? content.subpaths.map(normalizePathSubpath).filter((subpath) => subpath.nodes.length >= 2) : [];
  return content;
}

function pathSubpaths(content) {
  const path = normalizePathContent(isRecord(content) ? { ...content } : {});
  if ((path.pathType === "boolean" || path.pathType === "compound") && path.subpaths.length) return path.subpaths;
  return [{ nodes: path.nodes, closed: path.closed, hole: false, polygonIndex: 0 }];
}

function pathSegmentD(from, to) {
  const a = isRecord(from) ? from : {};
  const b = isRecord(to) ? to : {};
  const handles = Math.abs(num(a.outX)) + Math.abs(num(a.outY)) + Math.abs(num(b.inX)) + Math.abs(num(b.inY));
  const end = `${round(num(b.x), 3)} ${round(num(b.y), 3)}`;
  if (handles <= 0.001) return `L ${end}`;
  const first = `${round(num(a.x) + num(a.outX), 3)} ${round(num(a.y) + num(a.outY), 3)}`;
  const second = `${round(num(b.x) + num(b.inX), 3)} ${round(num(b.y) + num(b.inY), 3)}`;
  return `C ${first} ${second} ${end}`;
}

function pathSubpathD(subpath) {
  const nodes = isRecord(subpath) && Array.isArray(subpath.nodes) ? subpath.nodes.filter(isRecord) : [];
  if (!nodes.length) return "";
  const parts = [`M ${round(num(nodes[0].x), 3)} ${round(num(nodes[0].y), 3)}`];
  for (let index = 1; index < nodes.length; index += 1) parts.push(pathSegmentD(nodes[index - 1], nodes[index]));
  if (subpath.closed === true && nodes.length >= 2) {
    parts.push(pathSegmentD(nodes[nodes.length - 1], nodes[0]), "Z");
  }
  return parts.join(" ");
}

// ---- image curves

function normalizeImageCurvePoints(raw) {
  if (!Array.isArray(raw)) return identityCurve();
  const points = raw.filter((entry) => Array.isArray(entry) && entry.length === 2)
    .map(([x, y]) => [clamp(num(x, 0), 0, 1), clamp(num(y, 0), 0, 1)])
    .sort((a, b) => a[0] - b[0])
    .slice(0, 12);
  if (!points.length) return identityCurve();
  if (points[0][0] > 0.0001) points.unshift([0, 0]);
  else points[0][0] = 0;
  const last = points[points.length - 1];
  if (last[0] < 0.9999) points.push([1, 1]);
  else last[0] = 1;
  const kept = [];
  for (const point of points) {
    if (kept.length && point[0] - kept[kept.length - 1][0] < 0.002) kept[kept.length - 1] = point;
    else kept.push(point);
  }
  return kept.length < 2 ? identityCurve() : kept;
}

function imageCurveData(style) {
  const curves = isRecord(style) && isRecord(style.imageCurves) ? style.imageCurves : {};
  const data = {};
  for (const channel of IMAGE_CURVE_CHANNELS) data[channel] = normalizeImageCurvePoints(curves[channel]);
  return data;
}

function imageCurvePointsActive(points) {
  const curve = normalizeImageCurvePoints(points);
  return !(curve.length === 2 && Math.abs(curve[0][1]) <= 0.001 && Math.abs(curve[1][1] - 1) <= 0.001);
}

function imageCurvesActive(style) {
  const data = imageCurveData(style);
  return IMAGE_CURVE_CHANNELS.some((channel) => imageCurvePointsActive(data[channel]));
}

function imageCurveTable(points, samples = 33) {
  const count = Math.max(2, Math.round(num(samples, 33)));
  const curve = normalizeImageCurvePoints(points);
  const values = [];
  for (let index = 0; index < count; index += 1) {
    const x = index / (count - 1);
    let from = curve[0];
    let to = curve[curve.length - 1];
    for (let pair = 0; pair < curve.length - 1; pair += 1) {
      if (x >= curve[pair][0] && x <= curve[pair + 1][0]) {
        from = curve[pair];
        to = curve[pair + 1];
        break;
      }
    }
    const t = (x - from[0]) / Math.max(0.00001, to[0] - from[0]);
    values.push(round(clamp(from[1] + (to[1] - from[1]) * t, 0, 1), 4));
  }
  return values.join(" ");
}

// ---- colour balance

function imageColorBalanceValues(style) {
  const source = isRecord(style) ? style : {};
  const values = {};
  for (const tone of IMAGE_COLOR_BALANCE_TONES) {
    const toneKey = tone.charAt(0).toUpperCase() + tone.slice(1);
    values[tone] = {};
    for (const axis of COLOR_BALANCE_AXES) {
      const key = `imageColorBalance${toneKey}${axis.charAt(0).toUpperCase()}${axis.slice(1)}`;
      values[tone][axis] = clamp(num(source[key], 0), -100, 100);
    }
  }
  return values;
}

function imageColorBalanceActive(style) {
  const values = imageColorBalanceValues(style);
  return IMAGE_COLOR_BALANCE_TONES.some((tone) => COLOR_BALANCE_AXES.some((axis) => Math.abs(values[tone][axis]) > 0.001));
}

function imageColorBalanceTables(style, samples = 17) {
  const count = Math.max(2, Math.round(num(samples, 17)));
  const values = imageColorBalanceValues(style);
  const tables = { R: [], G: [], B: [] };
  const channels = [["R", "cyanRed"], ["G", "magentaGreen"], ["B", "yellowBlue"]];
  for (let index = 0; index < count; index += 1) {
    const x = index / (count - 1);
    const weights = { shadows: (1 - x) ** 2, midtones: Math.max(0, 1 - Math.abs(2 * x - 1)), highlights: x ** 2 };
    for (const [channel, axis] of channels) {
      let output = x;
      for (const tone of IMAGE_COLOR_BALANCE_TONES) output += (values[tone][axis] / 100) * 0.22 * weights[tone];
      tables[channel].push(round(clamp(output, 0, 1), 4));
    }
  }
  return { R: tables.R.join(" "), G: tables.G.join(" "), B: tables.B.join(" ") };
}

// ---- colour masks

function normalizeImageHexColor(value, fallback = "#00ff00") {
  const text = typeof value === "string" ? value.trim().toLowerCase() : "";
  return /^#[0-9a-f]{6}$/.test(text) ? text : fallback;
}

function imageColorMaskTable(tolerance = 20, softness = 10, selected = true) {
  const tol = clamp(num(tolerance, 20) / 100, 0, 1);
  const soft = clamp(num(softness, 10) / 100, 0, 1);
  const end = Math.min(1, tol + soft);
  const values = [];
  for (let index = 0; index <= 32; index += 1) {
    const x = index / 32;
    let value;
    if (x <= tol) value = 1;
    else if (soft <= 0.0001 || x >= end) value = 0;
    else value = 1 - (x - tol) / Math.max(0.0001, end - tol);
    values.push(round(selected === false ? 1 - value : value, 4));
  }
  return values.join(" ");
}

// ---- sections and bypasses

function normalizeImageAdjustmentSections(value) {
  const source = isRecord(value) ? value : {};
  const sections = {};
  for (const name of IMAGE_ADJUSTMENT_SECTIONS) sections[name] = source[name] !== false;
  return sections;
}

function imageAdjustmentSectionEnabled(style, key) {
  const stored = isRecord(style) ? style.imageAdjustmentSections : undefined;
  return normalizeImageAdjustmentSections(stored)[key] !== false;
}

function imageAdjustmentDefaultValue(key) {
  return Object.prototype.hasOwnProperty.call(IMAGE_ADJUSTMENT_SLIDER_DEFAULTS, key) ? IMAGE_ADJUSTMENT_SLIDER_DEFAULTS[key] : 0;
}

function imageAdjustmentBypassMap(style) {
  return isRecord(style) && isRecord(style.imageAdjustmentBypass) ? style.imageAdjustmentBypass : {};
}

function applyImageAdjustmentBypassToStyle(style) {
  if (!isRecord(style)) return {};
  const bypass = imageAdjustmentBypassMap(style);
  for (const key of Object.keys(IMAGE_ADJUSTMENT_SLIDER_DEFAULTS)) {
    if (bypass[key] === true) style[key] = IMAGE_ADJUSTMENT_SLIDER_DEFAULTS[key];
  }
  return style;
}

function imageAdjustmentStyleForRender(style) {
  if (!isRecord(style)) return style;
  const render = { ...style };
  const sections = normalizeImageAdjustmentSections(style.imageAdjustmentSections);
  render.imageAdjustmentSections = sections;
  if (!sections.curves) {
    render.imageCurves = {};
    for (const channel of IMAGE_CURVE_CHANNELS) render.imageCurves[channel] = identityCurve();
  }
  if (!sections.unsharp) Object.assign(render, { imageUnsharpAmount: 0, imageUnsharpRadius: 1, imageUnsharpThreshold: 0 });
  if (!sections.vignette) render.imageVignetteAmount = 0;
  if (!sections.colorBalance) {
    for (const tone of ["Shadows", "Midtones", "Highlights"]) {
      for (const axis of ["CyanRed", "MagentaGreen", "YellowBlue"]) render[`imageColorBalance${tone}${axis}`] = 0;
    }
  }
  if (!sections.selectiveHsl) {
    for (const range of HSL_RANGES) {
      for (const part of ["Hue", "Saturation", "Lightness"]) render[`imageHsl${range}${part}`] = 0;
    }
  }
  if (!sections.removeColor) render.imageRemoveColorEnabled = false;
  if (!sections.replaceColor) render.imageReplaceColorEnabled = false;
  return applyImageAdjustmentBypassToStyle(render);
}

// ---- helpers

function findCharts() {
  const engine = root.TarvoCharts;
  if (!engine) throw new Error("Tarvo Charts runtime is not loaded.");
  return engine;
}

function findObjectKinds() {
  const registry = root.TarvoObjectKinds;
  if (!registry) throw new Error("Tarvo object kinds are not loaded.");
  return registry;
}

function identityCurve() {
  return IMAGE_CURVE_IDENTITY.map((point) => [...point]);
}
