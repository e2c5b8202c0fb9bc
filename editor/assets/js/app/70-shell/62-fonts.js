// The editor's font list: loading the font catalogue at start-up, the families a document uses, and
// the families and markup of the editor's font menus (used fonts first, families the user switched off
// left out unless the document uses them).

const FONT_CATALOG_URL = "assets/fonts/catalog.json";
const FONT_MENU_USED_LIMIT = 6;
const FONT_MENU_SEPARATOR = "\u2500".repeat(12);
const RICH_TEXT_FONT_MEMO_LIMIT = 20000;
const FONT_OPTIONS_MEMO_LIMIT = 32;

// HTML text -> the font families it names.
const richTextFontMemo = new Map();
// The markup of font selects under the catalogue it was written for, by the families and choice it lists.
const fontOptionsMemo = { catalogue: null, markup: new Map() };
// slide -> its families (as `layerFontFamilies` gives them), see `keptSlideValue`
const slideFontFamilyMemo = new WeakMap();

// The embedded catalogue when it has entries, else the catalogue file; on failure the current list stays.
async function loadFontCatalog() {
  try {
    const embedded = normalizeFontCatalogEntries(window.TarvoFontCatalog);
    if (embedded.length) {
      setFontCatalog(embedded);
      return fontCatalog;
    }
    const response = await fetch(FONT_CATALOG_URL, { cache: "no-store" });
    if (!response.ok) throw new Error(`Font catalog request failed (${response.status}).`);
    const fetched = normalizeFontCatalogEntries(await response.json());
    if (!fetched.length) throw new Error("The font catalog is empty.");
    setFontCatalog(fetched);
  } catch (error) {
    console.warn("[Tarvo Slidora] font catalog load failed; using Inter.", error);
  }
  return fontCatalog;
}

// Entries with a family as {family, category}, sorted by family ignoring case and accents.
function normalizeFontCatalogEntries(list) {
  const rows = Array.isArray(list) ? list : (ruleIsRecord(list) && Array.isArray(list.fonts) ? list.fonts : []);
  return rows
    .filter((row) => ruleIsRecord(row) && row.family !== undefined && row.family !== null && String(row.family).trim())
    .map((row) => ({ family: String(row.family), category: row.category === undefined || row.category === null ? "" : String(row.category) }))
    .sort((a, b) => compareFontFamilies(a.family, b.family));
}

// The catalogue families the document uses, in order of first appearance.
function usedProjectFontFamilyNames(documentData = project) {
  if (!ruleIsRecord(documentData)) return [];
  const found = new Set();
  const add = (value) => {
    if (value !== undefined && value !== null && String(value).trim()) found.add(normalizeFontFamilyName(value));
  };
  const settings = ruleIsRecord(documentData.settings) ? documentData.settings : {};
  add(ruleIsRecord(settings.typographyDefaults) ? settings.typographyDefaults.fontFamily : "");
  const master = ruleIsRecord(documentData.master) ? documentData.master : {};
  for (const layer of [master.objects, master.topObjects]) layerFontFamilies(layer).forEach(add);
  for (const slide of Array.isArray(documentData.slides) ? documentData.slides : []) {
    const families = documentData === project && ruleIsRecord(slide) ? keptSlideFontFamilies(slide) : layerFontFamilies(slide && slide.objects);
    families.forEach(add);
  }
  const styled = [documentData.stylePresets, documentData.paragraphStyles, documentData.characterStyles];
  for (const list of styled) {
    for (const entry of Array.isArray(list) ? list : []) add(ruleIsRecord(entry) && ruleIsRecord(entry.style) ? entry.style.fontFamily : "");
  }
  const catalogue = new Set(fontFamilyNames());
  return [...found].filter((family) => catalogue.has(family));
}

// Adds every family the object uses (its style and its rich text) to the set, normalised.
function collectObjectFonts(object, fonts) {
  if (!ruleIsRecord(object) || !fonts || typeof fonts.add !== "function") return fonts;
  const style = ruleIsRecord(object.style) ? object.style : {};
  if (style.fontFamily !== undefined && style.fontFamily !== null && String(style.fontFamily).trim()) {
    fonts.add(normalizeFontFamilyName(style.fontFamily));
  }
  const html = ruleIsRecord(object.content) && typeof object.content.html === "string" ? object.content.html : "";
  for (const family of richTextFontFamilies(html)) fonts.add(normalizeFontFamilyName(family));
  return fonts;
}

// The families offered in the font menus, the selected one first when it would not be offered.
function projectFontMenuNames(selected) {
  const visible = visibleFontCatalog().map((entry) => entry.family);
  const chosen = selected === undefined || selected === null || !String(selected).trim() ? "" : normalizeFontFamilyName(selected);
  return chosen && !visible.includes(chosen) ? [chosen, ...visible] : visible;
}

function projectFontMenuSections(selected) {
  const names = projectFontMenuNames(selected).slice().sort(compareFontFamilies);
  const visible = new Set(names);
  const used = usedProjectFontFamilyNames().filter((family) => visible.has(family)).slice(0, FONT_MENU_USED_LIMIT);
  const categories = new Map(currentFontCatalog().map((entry) => [entry.family, entry.category || "other"]));
  const rows = names.map((family) => ({ family, category: categories.get(family) || "other" }));
  const chosen = selected ? normalizeFontFamilyName(selected) : "Inter";
  const sections = callKit("buildFontMenuSections", null, rows, used, chosen);
  if (ruleIsRecord(sections)) return sections;
  const usedSet = new Set(used);
  return { selected: chosen, used: rows.filter((row) => usedSet.has(row.family)), all: rows.filter((row) => !usedSet.has(row.family)), groups: [] };
}

// Options of a font select: used families, a separator, then the rest; each shown in its own font.
// The properties are drawn again with each step, and with them their font selects of a hundred
// options: the markup is kept for the same families, choice and catalogue.
function fontOptionsHtml(selected) {
  const chosen = normalizeFontFamilyName(selected);
  const names = projectFontMenuNames(chosen);
  const usedSet = new Set(usedProjectFontFamilyNames().filter((family) => names.includes(family)));
  const used = names.filter((family) => usedSet.has(family));
  const rest = names.filter((family) => !usedSet.has(family));
  if (fontOptionsMemo.catalogue !== fontCatalog) Object.assign(fontOptionsMemo, { catalogue: fontCatalog, markup: new Map() });
  const key = JSON.stringify([chosen, used, rest]);
  let markup = fontOptionsMemo.markup.get(key);
  if (markup === undefined) {
    const option = (family) => `<option value="${esc(family)}" style="font-family:${esc(cssFontFamilyValue(family))}"${family === chosen ? " selected" : ""}>${esc(family)}</option>`;
    const separator = used.length && rest.length ? `<option disabled>${FONT_MENU_SEPARATOR}</option>` : "";
    markup = used.map(option).join("") + separator + rest.map(option).join("");
    if (fontOptionsMemo.markup.size >= FONT_OPTIONS_MEMO_LIMIT) fontOptionsMemo.markup.clear();
    fontOptionsMemo.markup.set(key, markup);
  }
  return markup;
}

// Text edited inside its runs names the families it named before.
function rememberSameRichTextFontFamilies(html, before) {
  if (richTextFontMemo.size >= RICH_TEXT_FONT_MEMO_LIMIT) richTextFontMemo.clear();
  richTextFontMemo.set(html, richTextFontFamilies(before));
}

// ---- helpers

// The families of a layer's objects, in order of first appearance, each as `collectObjectFonts` gives it.
function layerFontFamilies(layer) {
  const families = [];
  for (const object of Array.isArray(layer) ? layer : []) {
    const fonts = new Set();
    collectObjectFonts(object, fonts);
    families.push(...fonts);
  }
  return families;
}

// A font menu is drawn with every pass over the properties and asks for the used families twice, which
// walks every object of the document each time: a slide's families are kept while its text and the
// catalogue stay the same.
function keptSlideFontFamilies(slide) {
  return keptSlideValue(slideFontFamilyMemo, slide, () => layerFontFamilies(slide.objects), fontCatalog);
}

function compareFontFamilies(a, b) {
  return String(a).localeCompare(String(b), "en", { sensitivity: "base" });
}

// The catalogue less the families switched off in the settings, keeping the ones the document uses.
function visibleFontCatalog() {
  const catalogue = currentFontCatalog();
  const settings = window.TarvoSettings;
  if (!settings) return catalogue;
  try {
    const prefs = settings.fontPrefs();
    const visible = settings.filterFontCatalog(catalogue, prefs, usedProjectFontFamilyNames());
    return Array.isArray(visible) ? visible.filter((entry) => ruleIsRecord(entry) && entry.family) : catalogue;
  } catch (error) {
    warnQuietly("Font preferences", error);
    return catalogue;
  }
}

// Font families named by the styled elements of rich text (style font-family and font face).
// Parsing is what a walk over the document's fonts costs, so a text's families are kept while its
// HTML stays the same.
function richTextFontFamilies(html) {
  if (!html) return [];
  const known = richTextFontMemo.get(html);
  if (known) return [...known];
  return [...rememberRichTextFontFamilies(html, parseInertHtml(html).content)];
}

// Keeps the families of `html`, read from `root`, the tree it was parsed into or serialised from: a step
// that has just written the HTML of many texts (Replace All) spares the next walk over the fonts a parse of each.
function rememberRichTextFontFamilies(html, root) {
  const families = [];
  for (const element of root.querySelectorAll("[style], font[face]")) {
    const family = element.style ? element.style.fontFamily : "";
    if (family) families.push(family);
    if (element.nodeName === "FONT" && element.getAttribute("face")) families.push(element.getAttribute("face"));
  }
  if (richTextFontMemo.size >= RICH_TEXT_FONT_MEMO_LIMIT) richTextFontMemo.clear();
  richTextFontMemo.set(html, families);
  return families;
}
