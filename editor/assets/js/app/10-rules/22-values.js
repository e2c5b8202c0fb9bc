// Value normalisers of object and slide styles: hex and paint colours, blend modes, animation types,
// the project palette, the typography defaults, the gradient stop list with its legacy mirror fields,
// and the shape and flowchart kinds. The lists of names are the object kinds'. The document normaliser
// and the canvas share them.

const { BLEND_MODES, ANIMATION_TYPES, FLOWCHART_KINDS: FLOWCHART_TYPES, GRADIENT_TYPES, LINE_STYLES } = objectKinds;
const { IMAGE_ADJUSTMENT_RANGES, IMAGE_ADJUSTMENT_COLORS, IMAGE_MASKS, LINE_MARKERS } = objectKinds;
const { TEXT_ALIGNS: TEXT_ALIGNMENTS, VERTICAL_ALIGNS: VERTICAL_ALIGNMENTS } = objectKinds;
const DEFAULT_TYPOGRAPHY = Object.freeze({ fontFamily: "Inter", color: "#000000", fontSize: 14, fontWeight: 400, lineHeight: 1.2 });
const PROJECT_PALETTE_LIMIT = 24;

function normalizeHexColor(value, fallback = "#f5840b") {
  return objectKinds.hexColor(value, fallback);
}

function normalizePaintColor(value, fallback = "#f5840b") {
  return objectKinds.paintColor(value, fallback);
}

function normalizeBlendMode(value) {
  return ruleChoice(value, BLEND_MODES, "normal");
}

function animationType(value) {
  return ruleChoice(value, ANIMATION_TYPES, "none");
}

function gradientTypeValue(value) {
  return ruleChoice(value, GRADIENT_TYPES, "linear");
}

function defaultProjectPalette(projectColor = "#f5840b") {
  return [
    { id: "palette-primary", name: ruleText("palettePrimary", "Primary"), color: normalizeHexColor(projectColor, "#f5840b") },
    { id: "palette-text", name: ruleText("paletteText", "Text"), color: "#17202a" },
    { id: "palette-surface", name: ruleText("paletteSurface", "Surface"), color: "#ffffff" },
    { id: "palette-muted", name: ruleText("paletteMuted", "Muted"), color: "#667085" },
    { id: "palette-accent", name: ruleText("paletteAccent", "Accent"), color: "#d98324" },
  ];
}

function normalizeProjectPalette(raw, projectColor) {
  const fallbackColor = normalizeHexColor(projectColor, "#f5840b");
  const source = Array.isArray(raw) && raw.length ? raw : defaultProjectPalette(fallbackColor);
  const taken = new Set();
  return source.slice(0, PROJECT_PALETTE_LIMIT).map((entry, index) => {
    const item = ruleIsRecord(entry) ? entry : {};
    let paletteId = typeof item.id === "string" && item.id ? item.id : `palette-${index + 1}`;
    while (taken.has(paletteId)) paletteId = ruleNewId("palette");
    taken.add(paletteId);
    const name = typeof item.name === "string" && item.name ? item.name
      : ruleText("paletteColorDefault", "Color {n}", { n: index + 1 });
    return { id: paletteId, name, color: normalizeHexColor(item.color, fallbackColor) };
  });
}

function typographyDefaults() {
  const documentData = ruleOpenDocument();
  const stored = documentData && ruleIsRecord(documentData.settings) && ruleIsRecord(documentData.settings.typographyDefaults)
    ? documentData.settings.typographyDefaults : null;
  return stored ? { ...DEFAULT_TYPOGRAPHY, ...stored } : { ...DEFAULT_TYPOGRAPHY };
}

function gradientStops(style, fallback = "#ffffff") {
  const source = ruleIsRecord(style) ? style : {};
  const stops = Array.isArray(source.gradientStops) ? source.gradientStops : [];
  const first = normalizePaintColor(source.gradientColor1 || source.fill, fallback);
  const last = normalizePaintColor(source.gradientColor2, "#ffffff");
  let list = stops;
  if (stops.length < 2) {
    list = [{ color: first, offset: 0 }];
    if (source.gradientUseMid === true) {
      list.push({ color: normalizePaintColor(source.gradientColorMid, first), offset: ruleClamp(ruleNumber(source.gradientMidpoint, 50), 1, 99) });
    }
    list.push({ color: last, offset: 100 });
  }
  const kit = typeof window !== "undefined" && window.TarvoUI && window.TarvoUI.gradient;
  if (kit) return kit.normalizeStops(list, first, last);
  return fallbackNormalizeStops(list, first, last);
}

function syncGradientStops(style, fallback = "#ffffff") {
  const target = ruleIsRecord(style) ? style : {};
  const stops = gradientStops(target, fallback);
  target.gradientStops = stops.map((stop) => ({ color: stop.color, offset: stop.offset }));
  target.gradientColor1 = stops[0].color;
  target.gradientColor2 = stops[stops.length - 1].color;
  if (stops.length === 3) {
    target.gradientUseMid = true;
    target.gradientColorMid = stops[1].color;
    target.gradientMidpoint = stops[1].offset;
  } else {
    target.gradientUseMid = false;
    target.gradientColorMid = target.gradientColor1;
    target.gradientMidpoint = 50;
  }
  return stops;
}

// Keeps a line's centre while its box takes the height of its stroke.
function fitSimpleLineObjectToStroke(object) {
  return objectKinds.kindCan(object, "heightIsStroke") && objectKinds.fitLineToStroke(object);
}

// ---- helpers

// The stop rules for pages without the UI kit's gradient functions.
function fallbackNormalizeStops(list, first, last) {
  const stops = list.map((stop, index) => {
    const entry = ruleIsRecord(stop) ? stop : {};
    return {
      color: normalizePaintColor(entry.color, index === 0 ? first : last),
      offset: ruleClamp(ruleNumber(entry.offset, index === 0 ? 0 : 100), 0, 100),
    };
  }).sort((a, b) => a.offset - b.offset).slice(0, 10);
  if (stops.length < 2) return [{ color: first, offset: 0 }, { color: last, offset: 100 }];
  stops[0].offset = 0;
  stops[stops.length - 1].offset = 100;
  return stops;
}
