// Paragraph and character styles: normalising the style lists of a document (with the five built-in
// paragraph styles), resolving a style through its `basedOn` chain, writing resolved values as inline
// CSS next to the style reference in rich text, and rewriting or removing those references.

const TEXT_STYLE_CSS = Object.freeze({
  fontFamily: "font-family", fontSize: "font-size", fontWeight: "font-weight", color: "color",
  backgroundColor: "background-color", lineHeight: "line-height", textAlign: "text-align", fontStyle: "font-style",
  textDecoration: "text-decoration", letterSpacing: "letter-spacing", textTransform: "text-transform",
  spaceBefore: "margin-top", spaceAfter: "margin-bottom", firstLineIndent: "text-indent", leftIndent: "padding-left",
  rightIndent: "padding-right",
});
const PARAGRAPH_STYLE_KEYS = Object.freeze(["fontFamily", "fontSize", "fontWeight", "color", "lineHeight", "textAlign",
  "fontStyle", "textDecoration", "letterSpacing", "textTransform", "spaceBefore", "spaceAfter", "firstLineIndent",
  "leftIndent", "rightIndent"]);
const CHARACTER_STYLE_KEYS = Object.freeze(["fontFamily", "fontSize", "fontWeight", "color", "backgroundColor",
  "fontStyle", "textDecoration", "letterSpacing", "textTransform"]);
const TEXT_STYLE_PIXEL_KEYS = Object.freeze(["fontSize", "letterSpacing", "spaceBefore", "spaceAfter", "firstLineIndent",
  "leftIndent", "rightIndent"]);
const TEXT_STYLE_LIMIT = 100;
const TEXT_STYLE_KINDS = Object.freeze({
  paragraph: Object.freeze({ keys: PARAGRAPH_STYLE_KEYS, list: "paragraphStyles", attribute: "data-tarvo-paragraph-style", idPrefix: "paragraph-style", nameKey: "paragraphStyleDefault", name: "Paragraph Style {n}" }),
  character: Object.freeze({ keys: CHARACTER_STYLE_KEYS, list: "characterStyles", attribute: "data-tarvo-character-style", idPrefix: "character-style", nameKey: "characterStyleDefault", name: "Character Style {n}" }),
});
const RETIRED_BUILTIN_PARAGRAPH_STYLE_IDS = Object.freeze(["header", "footer", "caption"]);
const SLIDORA_BUILTIN_PARAGRAPH_STYLES = Object.freeze([
  ["normal", "Normal", 14, "400", "#000000", 1.2, 0, 0],
  ["title", "Title", 38, "700", "#17202a", 1.08, 0, 10],
  ["heading1", "Heading 1", 32, "700", "#17202a", 1.12, 8, 8],
  ["heading2", "Heading 2", 27, "700", "#17202a", 1.15, 6, 6],
  ["heading3", "Heading 3", 22, "700", "#17202a", 1.18, 5, 5],
].map(([id, name, fontSize, fontWeight, color, lineHeight, spaceBefore, spaceAfter]) => Object.freeze({
  id, name, builtin: true, basedOn: "", _explicit: Object.freeze([...PARAGRAPH_STYLE_KEYS]),
  style: Object.freeze({
    fontFamily: "Inter", fontSize, fontWeight, color, lineHeight, textAlign: "left", fontStyle: "normal",
    textDecoration: "none", letterSpacing: 0, textTransform: "none", spaceBefore, spaceAfter, firstLineIndent: 0,
    leftIndent: 0, rightIndent: 0,
  }),
})));

// A built-in style still under its built-in name shows that name in the interface language; the
// document keeps the English name, which is also how a stored style is matched to its built-in.
function paragraphStyleDisplayName(entry) {
  const name = documentText(entry && entry.name);
  const builtin = SLIDORA_BUILTIN_PARAGRAPH_STYLES.find((style) => style.id === documentText(entry && entry.id));
  return builtin && name === builtin.name ? ruleText(builtin.id, builtin.name) : name;
}

function normalizeParagraphStyle(raw, index) {
  return normalizeTextStyleEntry("paragraph", raw, index);
}

function normalizeCharacterStyle(raw, index) {
  return normalizeTextStyleEntry("character", raw, index);
}

function ensureSlidoraBuiltinParagraphStyles(list) {
  const source = (Array.isArray(list) ? list : []).filter((entry) => !(ruleIsRecord(entry) && entry.builtin === true
    && RETIRED_BUILTIN_PARAGRAPH_STYLE_IDS.includes(String(entry.id).toLowerCase())));
  const nameOf = (entry) => (ruleIsRecord(entry) && entry.name !== null && entry.name !== undefined ? String(entry.name).trim().toLowerCase() : "");
  const builtinIds = SLIDORA_BUILTIN_PARAGRAPH_STYLES.map((style) => style.id);
  const builtinNames = SLIDORA_BUILTIN_PARAGRAPH_STYLES.map((style) => style.name.toLowerCase());
  const result = SLIDORA_BUILTIN_PARAGRAPH_STYLES.map((builtin, index) => {
    const existing = source.find((entry) => ruleIsRecord(entry) && String(entry.id) === builtin.id)
      || source.find((entry) => nameOf(entry) === builtin.name.toLowerCase());
    if (!existing) return cloneTextStyle(builtin);
    return { ...normalizeParagraphStyle(existing, index), id: builtin.id, name: builtin.name, builtin: true };
  });
  for (const entry of source) {
    if (!ruleIsRecord(entry)) continue;
    if (builtinIds.includes(String(entry.id)) || builtinNames.includes(nameOf(entry))) continue;
    result.push(normalizeParagraphStyle(entry, result.length));
  }
  return result.slice(0, TEXT_STYLE_LIMIT);
}

function textStyleList(kind, documentData) {
  const spec = TEXT_STYLE_KINDS[kind];
  const source = documentData === undefined ? ruleOpenDocument() : documentData;
  return spec && ruleIsRecord(source) && Array.isArray(source[spec.list]) ? source[spec.list] : [];
}

function textStyleById(kind, styleId, documentData) {
  if (!styleId) return null;
  return textStyleList(kind, documentData).find((entry) => ruleIsRecord(entry) && entry.id === styleId) || null;
}

function resolvedTextStyle(kind, styleId, documentData) {
  return resolveTextStyleChain(kind, styleId, documentData, new Set());
}

function textStyleCssValue(key, value) {
  if (key === "fontFamily") return cssFontFamilyValue(value);
  if (TEXT_STYLE_PIXEL_KEYS.includes(key)) return `${value}px`;
  return String(value);
}

function applyTextStyleDefinitionToElement(element, kind, values) {
  const spec = TEXT_STYLE_KINDS[kind];
  if (!spec || !element) return element;
  const source = ruleIsRecord(values) ? values : {};
  for (const key of spec.keys) {
    const value = source[key];
    const empty = value === null || value === undefined || value === "";
    setInlineStyleProperty(element, TEXT_STYLE_CSS[key], empty ? "" : textStyleCssValue(key, value));
  }
  return element;
}

function clearTextStyleDefinitionFromElement(element, kind) {
  const spec = TEXT_STYLE_KINDS[kind];
  if (!spec || !element) return element;
  for (const key of spec.keys) setInlineStyleProperty(element, TEXT_STYLE_CSS[key], "");
  return element;
}

function refreshTextStyleReferencesInHtml(html, documentData) {
  const template = parseInertHtml(sanitizeRichTextHtml(html));
  for (const kind of Object.keys(TEXT_STYLE_KINDS)) {
    const attribute = TEXT_STYLE_KINDS[kind].attribute;
    for (const element of template.content.querySelectorAll(`[${attribute}]`)) {
      const resolved = resolvedTextStyle(kind, element.getAttribute(attribute), documentData);
      if (resolved) applyTextStyleDefinitionToElement(element, kind, resolved);
      else element.removeAttribute(attribute);
    }
  }
  return sanitizeRichTextHtml(template.innerHTML);
}

function refreshAllTextStyleReferences(documentData) {
  const target = documentData === undefined ? ruleOpenDocument() : documentData;
  if (!ruleIsRecord(target)) return target;
  const done = new Set();
  eachProjectTextObject(target, (object) => {
    const root = textStoryRootObject(target, object);
    if (done.has(root)) return;
    done.add(root);
    if (!ruleIsRecord(root.content)) root.content = {};
    const html = refreshTextStyleReferencesInHtml(root.content.html, target);
    root.content.html = html;
    root.content.text = parseInertHtml(html).content.textContent;
  });
  return target;
}

function removeTextStyleReferenceFromHtml(html, kind, styleId) {
  const spec = TEXT_STYLE_KINDS[kind];
  const template = parseInertHtml(sanitizeRichTextHtml(html));
  if (spec) {
    for (const element of template.content.querySelectorAll(`[${spec.attribute}]`)) {
      if (element.getAttribute(spec.attribute) === styleId) element.removeAttribute(spec.attribute);
    }
  }
  return sanitizeRichTextHtml(template.innerHTML);
}

function removeTextStyleReferenceEverywhere(kind, styleId, documentData) {
  const target = documentData === undefined ? ruleOpenDocument() : documentData;
  if (!ruleIsRecord(target)) return target;
  eachProjectTextObject(target, (object) => {
    if (!ruleIsRecord(object.content) || typeof object.content.html !== "string") return;
    const html = removeTextStyleReferenceFromHtml(object.content.html, kind, styleId);
    object.content.html = html;
    object.content.text = parseInertHtml(html).content.textContent;
  });
  return target;
}

// Visits every text object of the master, its top layer, every master page and every slide, once each.
function eachProjectTextObject(documentData, callback) {
  const target = documentData === undefined || documentData === null ? ruleOpenDocument() : documentData;
  if (!ruleIsRecord(target) || typeof callback !== "function") return;
  const lists = [];
  const layers = (holder) => {
    if (!ruleIsRecord(holder)) return;
    lists.push(holder.objects, holder.topObjects);
  };
  layers(target.master);
  for (const page of Array.isArray(target.masterPages) ? target.masterPages : []) layers(page);
  for (const slide of Array.isArray(target.slides) ? target.slides : []) if (ruleIsRecord(slide)) lists.push(slide.objects);
  const seen = new Set();
  for (const list of lists) {
    if (!Array.isArray(list)) continue;
    for (const object of list) {
      if (!ruleIsRecord(object) || !objectKinds.kindCan(object, "isTextFrame") || seen.has(object)) continue;
      seen.add(object);
      callback(object, list);
    }
  }
}

// ---- helpers

function normalizeTextStyleEntry(kind, raw, index) {
  const spec = TEXT_STYLE_KINDS[kind];
  const source = ruleIsRecord(raw) ? raw : {};
  const values = ruleIsRecord(source.style) ? source.style : {};
  const position = Math.max(0, Math.round(ruleNumber(index, 0)));
  const styleId = source.id === null || source.id === undefined || String(source.id) === "" ? ruleNewId(spec.idPrefix) : String(source.id);
  const rawName = source.name === null || source.name === undefined ? "" : String(source.name).trim();
  const explicitSource = Array.isArray(source._explicit) ? source._explicit : Object.keys(values).filter((key) => values[key] !== undefined);
  const explicit = [...new Set(explicitSource.filter((key) => spec.keys.includes(key)))];
  const style = {};
  for (const key of spec.keys) style[key] = normalizeTextStyleValue(key, values[key]);
  return {
    id: styleId,
    name: rawName || ruleText(spec.nameKey, spec.name, { n: position + 1 }),
    builtin: kind === "paragraph" && source.builtin === true && SLIDORA_BUILTIN_PARAGRAPH_STYLES.some((entry) => entry.id === styleId),
    basedOn: source.basedOn === null || source.basedOn === undefined ? "" : String(source.basedOn),
    _explicit: explicit,
    style,
  };
}

function normalizeTextStyleValue(key, value) {
  switch (key) {
    case "fontFamily": return normalizeFontFamilyName(value);
    case "fontSize": return ruleClamp(ruleNumber(value, 14), 8, 240);
    case "fontWeight": return String(Math.round(ruleClamp(ruleNumber(value, 400), 100, 900)));
    case "color": return normalizeHexColor(value, "#000000");
    case "backgroundColor": return normalizePaintColor(value, "transparent");
    case "lineHeight": return ruleClamp(ruleNumber(value, 1.2), 0.6, 5);
    case "textAlign": return ruleChoice(value, TEXT_ALIGNMENTS, "left");
    case "fontStyle": return value === "italic" ? "italic" : "normal";
    case "textDecoration": return ruleChoice(value, ["none", "underline", "line-through"], "none");
    case "letterSpacing": return ruleClamp(ruleNumber(value, 0), -20, 100);
    case "textTransform": return ruleChoice(value, ["none", "uppercase", "lowercase", "capitalize"], "none");
    case "firstLineIndent": return ruleClamp(ruleNumber(value, 0), -500, 500);
    default: return ruleClamp(ruleNumber(value, 0), 0, 500);
  }
}

function cloneTextStyle(entry) {
  return { id: entry.id, name: entry.name, builtin: entry.builtin, basedOn: entry.basedOn, _explicit: [...entry._explicit], style: { ...entry.style } };
}

function resolveTextStyleChain(kind, styleId, documentData, visited) {
  const spec = TEXT_STYLE_KINDS[kind];
  const entry = spec ? textStyleById(kind, styleId, documentData) : null;
  if (!entry) return null;
  const own = ruleIsRecord(entry.style) ? entry.style : {};
  const pick = (keys) => {
    const values = {};
    for (const key of keys) if (own[key] !== undefined) values[key] = own[key];
    return values;
  };
  if (visited.has(entry)) return pick(spec.keys);
  visited.add(entry);
  const parent = entry.basedOn ? resolveTextStyleChain(kind, entry.basedOn, documentData, visited) : null;
  const values = parent ? { ...parent } : {};
  Object.assign(values, pick(Array.isArray(entry._explicit) ? entry._explicit.filter((key) => spec.keys.includes(key)) : spec.keys));
  for (const key of spec.keys) if (values[key] === undefined && own[key] !== undefined) values[key] = own[key];
  return values;
}

// The frame that holds a story's html: the story root when the text layout module knows it.
function textStoryRootObject(documentData, object) {
  const flow = typeof window !== "undefined" ? window.TarvoDtpTextFlow : null;
  if (flow) {
    const entry = flow.rootEntry(documentData, object);
    if (entry && ruleIsRecord(entry.object)) return entry.object;
  }
  return object;
}
