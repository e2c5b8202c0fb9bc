// Tarvo Graphics (TarvoGraphics): the editor's stateless graphics kit. Shape outlines and their markup,
// effect presets with their style patches and CSS, the normaliser of graphic objects, selection
// summaries, box arithmetic, the draw, transform and crop gestures, connector gluing, z-order and
// grouping, and selection handles. Nothing here keeps state between calls except the session records
// and controllers a caller creates and holds. This fragment holds the constant tables and the lenient
// value readers every other fragment shares.

const freezeList = (items) => Object.freeze([...items]);
const GRAPHIC_TYPES = freezeList(["shape", "line", "arrow", "connector", "text", "image"]);
const LINE_STYLES = freezeList(["solid", "dashed", "dotted"]);
const LINE_CAPS = freezeList(["butt", "round", "square"]);
const MARKERS = freezeList(["none", "arrow", "circle", "square"]);
const RESIZE_HANDLES = freezeList(["nw", "n", "ne", "e", "se", "s", "sw", "w"]);
const OBJECT_UX_DRAW_TYPES = freezeList(["shape", "line", "arrow", "connector", "text"]);
const OBJECT_COMMANDS = freezeList(["front", "forward", "backward", "back", "group", "ungroup", "delete"]);
const CONNECTOR_SIDES = freezeList(["left", "right", "top", "bottom"]);
const SHAPE_LABELS = Object.freeze({
  rectangle: "Rectangle", oval: "Oval", triangle: "Triangle", diamond: "Diamond", pentagon: "Pentagon", hexagon: "Hexagon",
  octagon: "Octagon", parallelogram: "Parallelogram", trapezoid: "Trapezoid", star: "Star", "arrow-right": "Right arrow",
  "arrow-left": "Left arrow", "arrow-up": "Up arrow", "arrow-down": "Down arrow", chevron: "Chevron", cross: "Cross", heart: "Heart",
});
const SHADOW_PRESETS = Object.freeze({
  none: null,
  soft: Object.freeze({ distance: 3, blur: 6, opacity: 18 }),
  medium: Object.freeze({ distance: 7, blur: 12, opacity: 24 }),
  strong: Object.freeze({ distance: 12, blur: 20, opacity: 32 }),
});
const GLOW_PRESETS = Object.freeze({
  none: null,
  soft: Object.freeze({ radius: 4, opacity: 25 }),
  medium: Object.freeze({ radius: 8, opacity: 38 }),
  strong: Object.freeze({ radius: 14, opacity: 52 }),
});
const REFLECTION_PRESETS = Object.freeze({
  none: null,
  tight: Object.freeze({ distance: 2, opacity: 28, blur: 0, size: 42 }),
  half: Object.freeze({ distance: 4, opacity: 24, blur: 1, size: 58 }),
  full: Object.freeze({ distance: 6, opacity: 20, blur: 2, size: 82 }),
});

// Lenient number reading: anything that converts to a finite number (null and "" read as 0).
function num(value, fallback) {
  if (value === undefined) return fallback;
  const number = Number(value);
  return Number.isFinite(number) ? number : fallback;
}

function text(value, fallback) {
  return value === undefined || value === null ? fallback : String(value);
}

function choice(value, allowed, fallback) {
  return allowed.includes(value) ? value : fallback;
}

function firstDefined(...values) {
  return values.find((value) => value !== undefined && value !== null);
}

function hexColor(value, fallback) {
  return typeof value === "string" && /^#[0-9a-f]{6}$/i.test(value) ? value.toLowerCase() : fallback;
}

function wrapAngle(value) {
  const angle = value % 360;
  return angle < 0 ? angle + 360 : angle;
}

function radians(degrees) {
  return (degrees * Math.PI) / 180;
}

// Rounds to a number of decimals and prints the shortest form ("3", "0.18", never "-0").
function roundTo(value, decimals) {
  const factor = 10 ** decimals;
  const rounded = Math.round(value * factor) / factor;
  return Object.is(rounded, -0) ? 0 : rounded;
}

function point(value) {
  const source = isRecord(value) ? value : {};
  return { x: num(source.x, 0), y: num(source.y, 0) };
}

function idList(ids) {
  if (ids instanceof Set) return [...ids];
  if (Array.isArray(ids)) return ids;
  return ids === undefined || ids === null || ids === "" ? [] : [ids];
}

function escapeHtml(value) {
  return String(value).replace(/[&<>"']/g, (character) =>
    ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[character]);
}

function hasDocument() {
  return typeof document !== "undefined" && Boolean(document);
}
