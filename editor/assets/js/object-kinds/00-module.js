// The object kinds (TarvoObjectKinds): what the editor, the player and paper all know of each kind of
// object a slide holds, written once. Each kind's fragment gives its default box and what the kind can
// do; a kind that has one view for every surface gives it here too, and the canvas and the player both
// draw it through that view. Shared lists of names (blend modes, flowchart kinds, animation types, the
// picture adjustments' ranges and preset keys) live here beside the kinds.

const root = typeof window !== "undefined" ? window : globalThis;

// name -> the kind's entry, in the order the fragments define them (the order pickers and lists use).
const kindEntries = new Map();

// Every capability a kind may claim; a kind that does not name one has it off. isTextFrame: a frame of
// a story, whose text may flow on through linked frames, in columns or along a path; editsNodes: its
// outline's nodes can be edited (and joined by the path operations); gluesEnds: its ends glue to other
// objects; holdsCells: its text stands in cells; isPicture: a still picture, with pixels, adjustments
// and alternative text; resizesByFont: resizing it scales its font and keeps its proportions; isNote:
// a note of the editor's, opened by one press, never played nor printed; playsVideo: a medium with
// moving pictures, which has a poster, captions and a fit and can be muted; heightIsStroke: its box is
// as tall as its stroke, so its height is never set on its own; typesetsMath: its content is LaTeX
// source typeset as MathML; storesNodes: its outline is the nodes it stores, not a named outline;
// drawsNamedShape: its outline is one of the graphics kit's named shapes (`content.shapeType`);
// drawsFlowSymbol: its outline is a flowchart symbol (`content.flowType`); plotsData: it plots a table
// of data as a chart; showsWebPage: it shows the web page at its address.
const KIND_CAPABILITIES = Object.freeze({
  canCrop: false, holdsText: false, editsOnCanvas: false, keepsRatio: false, isMedium: false, playsMedia: false, isLineLike: false,
  isTextFrame: false, editsNodes: false, gluesEnds: false, holdsCells: false, isPicture: false, resizesByFont: false, isNote: false,
  playsVideo: false, heightIsStroke: false, typesetsMath: false, storesNodes: false, drawsNamedShape: false, drawsFlowSymbol: false,
  plotsData: false, showsWebPage: false,
});

// Registers a kind: its name, its default size [width, height] where the editor inserts it at one, its
// capabilities, the ribbon's contextual tab it shows ("object", "image", "media" or none), its
// normalising rule (see 15-normalise.js), and its view where the kind has one shared by every surface.
function defineKind(name, definition) {
  const entry = Object.freeze({
    name,
    defaultSize: definition.defaultSize ? Object.freeze([...definition.defaultSize]) : null,
    contextualTab: definition.contextualTab || "",
    capabilities: Object.freeze({ ...KIND_CAPABILITIES, ...definition.capabilities }),
    view: definition.view || null,
    normaliseFirst: definition.normaliseFirst || null,
    normalise: definition.normalise || null,
  });
  kindEntries.set(name, entry);
  return entry;
}

// The kind of an object, or of a kind's name; null for what is no kind.
function kindOf(objectOrName) {
  const name = isRecord(objectOrName) ? objectOrName.type : objectOrName;
  return typeof name === "string" ? kindEntries.get(name) || null : null;
}

function isKind(name) {
  return typeof name === "string" && kindEntries.has(name);
}

// Whether an object (or a kind's name) has a capability; an unknown kind has none.
function kindCan(objectOrName, capability) {
  const entry = kindOf(objectOrName);
  return Boolean(entry && entry.capabilities[capability]);
}

// The shared view of an object's kind, or null where the kind's surfaces still draw it themselves.
function kindView(objectOrName) {
  const entry = kindOf(objectOrName);
  return entry ? entry.view : null;
}

// Page modules the views find at call time, so the registry loads before them.
function presentationCore() {
  const core = root.TarvoPresentationCore;
  if (!core) throw new Error("Tarvo Presentation Core is not loaded.");
  return core;
}

function numberOr(value, fallback) {
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) ? number : fallback;
}

// Three places, as lengths are written everywhere an object is drawn.
function roundTo(value) {
  return Math.round(value * 1000) / 1000;
}

// A stored text field: a non-blank string, else the default.
function textOr(value, fallback) {
  return typeof value === "string" && value.trim() ? value : fallback;
}

// A stored value that only needs to be present: anything but undefined, null or the empty string.
function presentOr(value, fallback) {
  return value === undefined || value === null || value === "" ? fallback : value;
}

// The first family of a list, with Inter always behind it as the fallback.
function cssFontFamily(value) {
  const first = String(value).split(",")[0].trim().replace(/^["']|["']$/g, "").trim() || "Inter";
  return first.toLowerCase() === "inter" ? "\"Inter\"" : `"${first.replace(/"/g, "")}", "Inter"`;
}
