// The mirror's field side: field values, the lists the document fills (fonts, paragraph styles, masters,
// layouts) and the colour popover's Gradient, Picture and Remove flags.

const FONT_SEPARATOR = "\u2500".repeat(12);
const FIXED_STYLE_IDS = Object.freeze(["normal", "title", "heading1", "heading2"]);
const HEX_COLOR = /^#[0-9a-f]{6}$/i;

function ribbonFields(kind) {
  return [...ribbonRoot.querySelectorAll(kind ? `[data-ribbon-control=${JSON.stringify(kind)}]` : "[data-ribbon-control]")];
}

function holdsFocus(field) {
  return field.ownerDocument.activeElement === field;
}

function mirrorFieldValues(state) {
  for (const field of ribbonFields()) {
    const spec = RIBBON_FIELDS[field.getAttribute("data-ribbon-control")];
    if (!spec || !spec.state || holdsFocus(field) || fieldsApplyingLive.has(field)) continue;
    const raw = state[spec.state];
    const value = spec.or ? raw || spec.fallback : (raw === undefined || raw === null ? spec.fallback : raw);
    if (field.type === "color") setColorField(field, String(value));
    else if (field.value !== String(value)) field.value = String(value);
  }
}

// A colour input takes only #rrggbb: "transparent" is kept beside it, other paints leave the field as it is.
function setColorField(field, value) {
  if (value.toLowerCase() === "transparent") field.setAttribute("data-color-value", "transparent");
  else if (HEX_COLOR.test(value)) {
    field.removeAttribute("data-color-value");
    field.value = value.toLowerCase();
  } else return;
  const picker = window.TarvoColorPicker;
  if (picker) picker.sync(field);
}

function mirrorLists(state) {
  mirrorFontList(state);
  mirrorStyleTiles(state);
  mirrorMasterList(state);
  mirrorLayoutList(state);
}

// Sorted once per catalogue: the mirror runs several times per command.
const FAMILY_ORDER = new Intl.Collator("en", { sensitivity: "base" });
let sortedCatalogue = { source: null, families: [] };

function catalogueFamilies() {
  const catalogue = Array.isArray(window.TarvoFontCatalog) ? window.TarvoFontCatalog : [{ family: "Inter" }];
  if (sortedCatalogue.source !== catalogue) {
    const families = [...new Set(catalogue.map((entry) => String(entry && entry.family ? entry.family : "")).filter(Boolean))];
    sortedCatalogue = { source: catalogue, families: families.sort((a, b) => FAMILY_ORDER.compare(a, b)) };
  }
  return sortedCatalogue.families;
}

function mirrorFontList(state) {
  const families = catalogueFamilies();
  const usedFonts = Array.isArray(state.usedFonts) ? state.usedFonts.map(String) : [];
  const used = [...new Set(usedFonts.filter((family) => families.includes(family)))].slice(0, 3);
  const rest = families.filter((family) => !used.includes(family));
  const option = (family) => `<option value="${escapeText(family)}">${escapeText(family)}</option>`;
  const separator = used.length && rest.length ? `<option class="font-menu-separator" disabled>${FONT_SEPARATOR}</option>` : "";
  const markup = used.map(option).join("") + separator + rest.map(option).join("");
  for (const list of ribbonFields("font-family")) {
    if (holdsFocus(list)) continue;
    const current = String(state.fontFamily || list.value || "Inter");
    if (list.getAttribute("data-font-options-html") !== markup) {
      list.innerHTML = markup;
      list.setAttribute("data-font-options-html", markup);
    }
    list.value = current;
    list.style.fontFamily = current;
  }
}

function paragraphStyleList(state) {
  return Array.isArray(state.paragraphStyles) ? state.paragraphStyles.filter((entry) => entry && typeof entry === "object" && entry.id) : [];
}

function mirrorStyleTiles(state) {
  const styles = paragraphStyleList(state);
  const gallery = ribbonRoot.querySelector("[data-slidora-more-styles]");
  if (gallery) rebuildMoreStyles(gallery, styles.filter((entry) => !FIXED_STYLE_IDS.includes(String(entry.id))));
  for (const tile of ribbonRoot.querySelectorAll(".style-tile[data-style]")) {
    const entry = styles.find((candidate) => String(candidate.id) === tile.getAttribute("data-style"));
    if (entry) drawStyleTile(tile, entry);
  }
}

// One tile for each additional style.
function rebuildMoreStyles(gallery, styles) {
  if (unchanged(gallery, JSON.stringify(styles.map((entry) => [entry.id, entry.name])))) return;
  if (!styles.length) {
    const empty = element("p", "slidora-more-styles-empty", { "data-i18n": "noAdditionalStyles" });
    empty.textContent = translate("noAdditionalStyles", "No additional styles");
    gallery.replaceChildren(empty);
    return;
  }
  gallery.replaceChildren(...styles.map((entry) => commandControl(c("tile", "", "", "text-style-apply",
    { kind: "paragraph", styleId: String(entry.id) }, { text: "", attributes: { "data-style": String(entry.id) } }))));
}

function drawStyleTile(tile, entry) {
  if (unchanged(tile, JSON.stringify(entry))) return;
  const style = entry.style && typeof entry.style === "object" ? entry.style : {};
  const family = String(style.fontFamily || "Inter");
  const sample = element("span", "style-tile-sample");
  sample.textContent = String(entry.name || entry.id);
  Object.assign(sample.style, { fontFamily: family, fontSize: "14px", fontWeight: String(style.fontWeight || 400),
    fontStyle: String(style.fontStyle || ""), textDecoration: String(style.textDecoration || ""),
    textTransform: String(style.textTransform || ""), color: String(style.color || "#111111"), letterSpacing: "0" });
  const meta = element("span", "style-tile-meta");
  meta.textContent = `${family} ${Math.round(Number(style.fontSize) || 14)}`;
  tile.replaceChildren(sample, meta);
  tile.setAttribute("title", sample.textContent);
}

// What each list or gallery was last built from: an unchanged one is left as it is.
const builtFrom = new WeakMap();

function unchanged(node, signature) {
  if (builtFrom.get(node) === signature) return true;
  builtFrom.set(node, signature);
  return false;
}

function replaceOptions(list, entries) {
  if (unchanged(list, JSON.stringify(entries))) return;
  list.replaceChildren(...entries.map(([value, text, key]) => {
    const option = element("option", null, { value, "data-i18n": key });
    option.textContent = text;
    return option;
  }));
}

function mirrorMasterList(state) {
  const pages = Array.isArray(state.masterPages) ? state.masterPages.filter((page) => page && page.id) : [];
  const entries = [["none", translate("noMaster", "None"), "noMaster"], ...pages.map((page) => [String(page.id), String(page.name || page.id)])];
  for (const list of ribbonFields("slide-master")) {
    if (holdsFocus(list)) continue;
    replaceOptions(list, entries);
    const current = String(state.slideMasterId || "");
    list.value = entries.some(([value]) => value === current) ? current : "none";
  }
}

function mirrorLayoutList(state) {
  const layouts = Array.isArray(state.slideLayouts) ? state.slideLayouts.filter((layout) => layout && layout.name) : [];
  const current = state.slideLayoutMixed === true ? "" : String(state.slideLayoutName || "");
  const known = layouts.some((layout) => String(layout.name) === current) ? current : "";
  for (const list of ribbonFields("slide-layout")) {
    replaceOptions(list, layouts.map((layout) => [String(layout.name), String(layout.displayName || layout.name)]));
    list.value = known;
    list.disabled = layouts.length === 0;
  }
  const signature = JSON.stringify([layouts, known, ribbonState.ready === true]);
  for (const gallery of ribbonRoot.querySelectorAll("[data-layout-gallery]")) {
    if (unchanged(gallery, signature)) continue;
    if (!layouts.length) {
      const empty = element("p", "office-layout-empty", { "data-i18n": "noLayouts" });
      empty.textContent = translate("noLayouts", "No presentation layouts.");
      gallery.replaceChildren(empty);
      continue;
    }
    gallery.replaceChildren(...layouts.map((layout) => layoutCard(layout, String(layout.name) === known && known !== "")));
  }
}

function layoutCard(layout, active) {
  const name = String(layout.displayName || layout.name);
  const card = element("button", ["office-layout-card", active ? "active" : ""], { type: "button", title: name,
    "data-slides-command": "slide-layout-select", "data-command-payload": JSON.stringify({ value: String(layout.name) }) });
  if (!ribbonState.ready) card.setAttribute("aria-disabled", "true");
  const preview = element("span", "office-layout-preview", { "aria-hidden": "true" });
  const placeholders = Array.isArray(layout.placeholders) ? layout.placeholders.slice(0, 8) : [];
  for (const placeholder of placeholders) preview.append(layoutPreviewBlock(placeholder || {}));
  const caption = element("span", "office-layout-name");
  caption.textContent = name;
  card.append(preview, caption);
  return card;
}

function layoutPreviewBlock(placeholder) {
  const percent = (value, fallback) => (typeof value === "number" && Number.isFinite(value) ? value : fallback);
  const x = Math.min(100, Math.max(0, percent(placeholder.xPct, 0)));
  const y = Math.min(100, Math.max(0, percent(placeholder.yPct, 0)));
  const width = Math.min(100 - x, Math.max(3, percent(placeholder.wPct, 20)));
  const height = Math.min(100 - y, Math.max(3, percent(placeholder.hPct, 12)));
  const kind = String(placeholder.object || "object").toLowerCase().replace(/[^a-z0-9-]/g, "") || "object";
  const block = element("span", ["office-layout-preview-block", `kind-${kind}`]);
  Object.assign(block.style, { left: `${x}%`, top: `${y}%`, width: `${width}%`, height: `${height}%` });
  return block;
}

function mirrorColorFlags(state) {
  const flag = (on) => (on ? "1" : "0");
  for (const field of ribbonFields()) {
    const gradient = field.getAttribute("data-color-gradient-command");
    if (gradient !== null) field.setAttribute("data-color-gradient-enabled", flag(gradient.startsWith("slide-") || state.canGradientFill === true));
    const picture = field.getAttribute("data-color-picture-command");
    if (picture !== null) field.setAttribute("data-color-picture-enabled", flag(picture.startsWith("slide-") || state.canImageFill === true));
    if (field.hasAttribute("data-color-remove-command")) field.setAttribute("data-color-remove-enabled", flag(state.slideHasBackgroundImage === true));
  }
}
