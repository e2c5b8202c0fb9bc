// Font family names: turns any font name (a CSS list, a name with style words such as "Arial Bold
// Italic") into the spelling of the font catalogue, and writes the CSS font-family value with the
// Inter fallback. The catalogue is the editor session's (`ruleContext.fontCatalog`) when the page has loaded one.

const DEFAULT_FONT_CATALOG = Object.freeze([Object.freeze({ family: "Inter", category: "sans-serif" })]);
const FONT_NAME_MEMO_LIMIT = 5000;
const FONT_STYLE_WORD_RE = /[\s_-]*(?:thin|hairline|(?:extra|ultra)[\s-]?light|light|book|regular|normal|medium|(?:semi|demi)[\s-]?bold|(?:extra|ultra)[\s-]?bold|bold|black|heavy|italic|oblique)$/i;

let fontNameMemo = { catalogue: null, names: new Map() };

function fontFamilyNames() {
  return currentFontCatalog().map((entry) => entry.family);
}

// Walks over the whole document ask for the same few names thousands of times; the answers are kept
// until the catalogue is replaced.
function normalizeFontFamilyName(value) {
  const catalogue = ruleContext.fontCatalog();
  if (fontNameMemo.catalogue !== catalogue) fontNameMemo = { catalogue, names: new Map() };
  const key = value === null || value === undefined ? "" : String(value);
  let name = fontNameMemo.names.get(key);
  if (name === undefined) {
    name = catalogFontFamilyName(key);
    if (fontNameMemo.names.size >= FONT_NAME_MEMO_LIMIT) fontNameMemo.names.clear();
    fontNameMemo.names.set(key, name);
  }
  return name;
}

function cssFontFamilyValue(value) {
  const family = normalizeFontFamilyName(value);
  return family === "Inter" ? JSON.stringify(family) : `${JSON.stringify(family)}, "Inter"`;
}

// ---- helpers

function catalogFontFamilyName(value) {
  const cleaned = cleanFontFamilyText(value);
  if (!cleaned) return "Inter";
  const direct = catalogFontFamilyMatch(cleaned);
  if (direct) return direct;
  let rest = cleaned;
  while (FONT_STYLE_WORD_RE.test(rest)) {
    const shorter = rest.replace(FONT_STYLE_WORD_RE, "").trim();
    if (!shorter || shorter === rest) break;
    rest = shorter;
    const match = catalogFontFamilyMatch(rest);
    if (match) return match;
  }
  return cleaned;
}

function currentFontCatalog() {
  const listed = ruleContext.fontCatalog();
  const catalogue = Array.isArray(listed) ? listed : null;
  const entries = (catalogue || []).filter((entry) => entry && typeof entry.family === "string" && entry.family);
  return entries.length ? entries : DEFAULT_FONT_CATALOG;
}

// The first entry of a comma-separated list, without surrounding quotes, white space collapsed.
function cleanFontFamilyText(value) {
  const text = value === null || value === undefined ? "" : String(value);
  const first = text.split(",")[0].trim().replace(/^(["'])(.*)\1$/, "$2").replace(/^["']|["']$/g, "");
  return first.replace(/\s+/g, " ").trim();
}

function catalogFontFamilyMatch(name) {
  const families = fontFamilyNames();
  const lower = name.toLowerCase();
  const exact = families.find((family) => family.toLowerCase() === lower);
  if (exact) return exact;
  const compact = (text) => text.toLowerCase().replace(/[^a-z0-9]/g, "");
  const key = compact(name);
  return key ? families.find((family) => compact(family) === key) || "" : "";
}
