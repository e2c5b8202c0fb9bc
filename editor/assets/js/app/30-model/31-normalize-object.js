// The object normaliser of the editor's model: reads the older shapes of an object (type synonyms, the
// flat fields of the drawing kit's first files), then hands it to the object kinds' one normalising
// rule with what the editor knows: the open document's values, new ids, the font catalogue, the rich
// text sanitiser, the formula typesetter, interned media, links, effects and gradients.

const OBJECT_TYPE_SYNONYMS = Object.freeze({
  arrow: "line", "text-frame": "text", textframe: "text", textbox: "text", "text-box": "text", picture: "image", photo: "image",
});
const DRAWING_KIT_TYPES = Object.freeze(["shape", "line", "arrow", "connector", "text", "image"]);
const EDITOR_KIND_SERVICES = Object.freeze({
  newId: () => ruleNewId("object"),
  fontFamily: normalizeFontFamilyName,
  richText: normalizeRichTextContent,
  typesetFormula: updateFormulaMathml,
  mediaSource: documentMediaDataUrl,
  actionLink: normalizeActionLink,
  advancedEffects: (style) => drawingKit().normalizeAdvancedEffects(style),
  gradientStops: syncGradientStops,
});

// `context` (optional) carries the document values that object defaults depend on: { typography,
// projectColor, language }; without it they come from the document open in the editor.
function normalizeObject(raw, fallbackZ, context) {
  return normalizeOwnedObject(ruleIsRecord(raw) ? presentationCore().clone(raw) : {}, fallbackZ, context);
}

function normalizeMotionPathPoints(value) {
  return objectKinds.normaliseMotionPoints(value);
}

function parseMotionPathPoints(text) {
  const source = normalizeMotionPathPoints(text);
  if (!source) return [];
  return source.split("\n").map((line) => {
    const [x, y] = line.split(",").map(Number);
    return { x, y };
  });
}

function serializeMotionPathPoints(points) {
  const round = (value) => presentationCore().round(ruleNumber(value, 0), 2);
  return (Array.isArray(points) ? points : []).map((point) => `${round(point && point.x)}, ${round(point && point.y)}`).join("\n");
}

function normalizeMotionPathAnimation(value) {
  return objectKinds.normaliseMotionPath(value);
}

// The normaliser's steps on an object the caller owns (a fresh copy): it is rebuilt in place.
function normalizeOwnedObject(source, fallbackZ, context) {
  const defaults = objectDefaultsContext(context);
  const storedType = source.type === null || source.type === undefined || source.type === "" ? "shape" : String(source.type).toLowerCase();
  let kitType = storedType;
  if (!presentationCore().isPresentationObjectType(storedType) && !OBJECT_TYPE_SYNONYMS[storedType]) kitType = "shape";
  const type = OBJECT_TYPE_SYNONYMS[kitType] || kitType;
  let object = source;
  if (DRAWING_KIT_TYPES.includes(kitType) || OBJECT_TYPE_SYNONYMS[kitType]) {
    const kit = drawingKit().normalizeObject({ ...source, type: kitType }, { defaultFontFamily: defaults.typography.fontFamily });
    if (kit) object = Object.assign(source, kit);
  }
  objectKinds.normaliseObject(object, { ...EDITOR_KIND_SERVICES, ...defaults, fallbackZ }, type);
  // Handed on as a fresh object with a fresh style, keys in the same order: the dozens of keys the steps
  // above add one at a time leave the engine holding both as hash tables, which every serialising and
  // walking of the document (each history step) then pays for several times over.
  return { ...object, style: { ...object.style } };
}

// ---- helpers

// Document values that object defaults read: from the given context, else the open document.
function objectDefaultsContext(context) {
  if (ruleIsRecord(context) && ruleIsRecord(context.typography)) return context;
  const documentData = ruleOpenDocument();
  const settings = documentData && ruleIsRecord(documentData.settings) ? documentData.settings : {};
  const accessibility = ruleIsRecord(settings.accessibility) ? settings.accessibility : {};
  return {
    typography: typographyDefaults(),
    projectColor: normalizeHexColor(settings.projectColor, "#f5840b"),
    language: documentText(accessibility.language).trim() || "en",
  };
}

function drawingKit() {
  const kit = typeof window !== "undefined" ? window.TarvoGraphics : null;
  if (!kit) throw new Error("Tarvo Graphics is not loaded.");
  return kit;
}
