// Tarvo Graphics (TarvoGraphics): the editor's stateless graphics kit. Shape outlines and their markup,
// effect presets with their style patches and CSS, the normaliser of graphic objects, selection
// summaries, box arithmetic, the draw, transform and crop gestures, connector gluing, z-order and
// grouping, and selection handles. Nothing here keeps state between calls except the session records
// and controllers a caller creates and holds. This fragment holds the constant tables and the lenient
// value readers every other fragment shares.

const freezeList = (items) => Object.freeze([...items]);
const SHAPE_TYPES = freezeList(["rectangle", "oval", "triangle", "diamond", "pentagon", "hexagon", "octagon",
  "parallelogram", "trapezoid", "star", "arrow-right", "arrow-left", "arrow-up", "arrow-down", "chevron", "cross", "heart"]);
const GRAPHIC_TYPES = freezeList(["shape", "line", "arrow", "connector", "text", "image"]);
const LINE_STYLES = freezeList(["solid", "dashed", "dotted"]);
const LINE_CAPS = freezeList(["butt", "round", "square"]);
const MARKERS = freezeList(["none", "arrow", "circle", "square"]);
const RESIZE_HANDLES = freezeList(["nw", "n", "ne", "e", "se", "s", "sw", "w"]);
const OBJECT_UX_DRAW_TYPES = freezeList(["shape", "line", "arrow", "connector", "text"]);
const OBJECT_COMMANDS = freezeList(["front", "forward", "backward", "back", "group", "ungroup", "delete"]);
const CONNECTOR_SIDES = freezeList(["left", "right", "top", "bottom"]);
// Outlines in a 100 by 100 box stretched to the object. The player keeps identical copies for pages
// that do not load this kit.
const SHAPE_POINTS = Object.freeze({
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
const SHAPE_PATHS = Object.freeze({
  heart: "M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z",
});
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

function isRecord(value) {
  return Boolean(value) && typeof value === "object" && !Array.isArray(value);
}

// Lenient number reading: anything that converts to a finite number (null and "" read as 0).
function num(value, fallback) {
  if (value === undefined) return fallback;
  const number = Number(value);
  return Number.isFinite(number) ? number : fallback;
}

// A clamp reads a value that is not a number as its lower bound.
function clamp(value, min, max) {
  const number = Number(value);
  if (!Number.isFinite(number)) return min;
  return Math.min(max, Math.max(min, number));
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
