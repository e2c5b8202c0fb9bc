// Reading the formatting under the caret or the selection of the text being edited: the computed
// look of every selected run, merged into one snapshot where runs that disagree read as mixed (null),
// and the object's own base style when nothing is being edited.

const TEXT_FORMAT_TRANSFORMS = Object.freeze(["none", "uppercase", "lowercase", "capitalize"]);
// One range for every reader and field, so a stored value is shown as it is and never rewritten by a touch.
const TEXT_LINE_HEIGHT_RANGE = Object.freeze([0.6, 5]);
const TEXT_WEIGHT_RANGE = Object.freeze([100, 900]);
const TEXT_SIZE_RANGE = Object.freeze([8, 240]);
const TEXT_FORMAT_KEYS = Object.freeze(["fontFamily", "fontSize", "color", "fontWeight", "lineHeight", "textAlign", "fontStyle",
  "textDecoration", "letterSpacing", "textTransform"]);

// The first family of a CSS font list, unquoted and in the catalogue's spelling.
function computedFontFamilyName(value) {
  const first = String(value || "").split(",")[0].trim().replace(/^["']|["']$/g, "");
  return normalizeFontFamilyName(first);
}

// The look of every non-empty text run the bookmark overlaps; a value the runs disagree on is null.
function inlineTextSelectionComputedFormats() {
  const surface = activeInlineTextElement();
  const object = inlineEditedObject();
  const bookmark = inlineTextSelectionBookmark;
  if (!surface || !object || !bookmark) return null;
  const base = objectBaseTextFormat(object);
  const runs = inlineTextRuns(surface, bookmark.start, bookmark.end).filter((run) => run.node.data.length > 0);
  const merged = {};
  let mixed = false;
  for (const run of runs) {
    const element = run.node.parentElement || surface;
    const read = computedTextFormat(element, inlineBlockOf(surface, element), surface, base);
    for (const key of TEXT_FORMAT_KEYS) {
      if (!(key in merged)) merged[key] = read[key];
      else if (merged[key] !== null && merged[key] !== read[key]) {
        merged[key] = null;
        mixed = true;
      }
    }
  }
  if (!runs.length) return { ...base, mixed: false };
  return { ...merged, verticalAlign: base.verticalAlign, mixed };
}

// What the controls show: the selected runs, else the caret's element, else the object's base style.
function inlineTextFormatSnapshot(object = inlineEditedObject()) {
  if (!object) return null;
  const base = objectBaseTextFormat(object);
  const surface = inlineTextEditId === object.id ? activeInlineTextElement() : null;
  if (!surface) return { ...base, mixed: false };
  const bookmark = inlineTextSelectionBookmark;
  if (bookmark && !bookmark.collapsed) return inlineTextSelectionComputedFormats() || { ...base, mixed: false };
  const position = bookmark ? textPositionForOffset(surface, bookmark.start) : null;
  const node = position ? position.node : null;
  const element = node && node.nodeType === 1 ? node : node && node.parentElement;
  const target = element && surface.contains(element) ? element : surface;
  const read = computedTextFormat(target, inlineBlockOf(surface, target), surface, base);
  return { ...read, fontSize: ruleClamp(read.fontSize, ...TEXT_SIZE_RANGE), verticalAlign: base.verticalAlign, mixed: false };
}

// The computed font, size, colour, weight, style, decoration and line height at the selection start.
function inlineTextSelectionStyle() {
  const surface = activeInlineTextElement();
  const object = inlineEditedObject();
  if (!surface || !object) return null;
  const bookmark = inlineTextSelectionBookmark || { start: surface.textContent.length };
  const position = textPositionForOffset(surface, bookmark.start);
  const element = position.node.nodeType === 1 ? position.node : position.node.parentElement;
  const target = element && surface.contains(element) ? element : surface;
  const read = computedTextFormat(target, inlineBlockOf(surface, target), surface, objectBaseTextFormat(object));
  return {
    fontFamily: read.fontFamily, fontSize: read.fontSize, color: read.color, fontWeight: read.fontWeight,
    fontStyle: read.fontStyle, textDecoration: read.textDecoration, lineHeight: read.lineHeight,
  };
}

// Whether the selection's start or end lies in a list item of the surface, or the range crosses one.
function inlineTextSelectionInList() {
  const surface = activeInlineTextElement();
  const range = surface ? rangeFromSelectionBookmark(surface, inlineTextSelectionBookmark) || inlineTextSelectionRange : null;
  if (!range) return false;
  const itemOf = (node) => {
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    const item = element ? element.closest("li") : null;
    return item && surface.contains(item) ? item : null;
  };
  if (itemOf(range.startContainer) || itemOf(range.endContainer)) return true;
  return [...surface.querySelectorAll("li")].some((item) => range.intersectsNode(item));
}

// ---- helpers

function inlineEditedObject() {
  return inlineTextEditId ? activeObjects().find((item) => item.id === inlineTextEditId) || null : null;
}

// The object's base look: its story's shared style over its own, the typography defaults behind.
function objectBaseTextFormat(object) {
  const typography = typographyDefaults();
  const style = dtpEffectiveTextStyle(object);
  return {
    fontFamily: normalizeFontFamilyName(style.fontFamily || typography.fontFamily),
    fontSize: ruleClamp(Math.round(ruleNumber(style.fontSize, typography.fontSize)), ...TEXT_SIZE_RANGE),
    color: cssColorToHex(style.color || typography.color),
    fontWeight: textWeightValue(style.fontWeight || typography.fontWeight),
    lineHeight: ruleClamp(ruleNumber(style.lineHeight, ruleNumber(typography.lineHeight, 1.2)), ...TEXT_LINE_HEIGHT_RANGE),
    textAlign: ruleChoice(style.textAlign, TEXT_ALIGNMENTS, "left"),
    fontStyle: style.fontStyle === "italic" ? "italic" : "normal",
    textDecoration: ruleChoice(style.textDecoration, ["underline", "line-through"], "none"),
    letterSpacing: ruleNumber(style.letterSpacing, 0),
    textTransform: ruleChoice(style.textTransform, TEXT_FORMAT_TRANSFORMS, "none"),
    verticalAlign: ruleChoice(style.verticalAlign, VERTICAL_ALIGNMENTS, "flex-start"),
  };
}

function computedTextFormat(element, block, surface, base) {
  const css = window.getComputedStyle(element);
  const blockCss = block === element ? css : window.getComputedStyle(block);
  const size = Math.round(parseFloat(css.fontSize));
  const blockSize = parseFloat(blockCss.fontSize);
  const lineHeight = parseFloat(blockCss.lineHeight);
  const spacing = parseFloat(css.letterSpacing);
  return {
    fontFamily: computedFontFamilyName(css.fontFamily) || base.fontFamily,
    fontSize: size >= 1 ? size : base.fontSize,
    color: cssColorToHex(css.color, base.color),
    fontWeight: textWeightValue(css.fontWeight),
    lineHeight: lineHeight > 0 && blockSize > 0
      ? ruleClamp(Math.round((lineHeight / blockSize) * 100) / 100, ...TEXT_LINE_HEIGHT_RANGE) : base.lineHeight,
    textAlign: TEXT_ALIGNMENTS.includes(blockCss.textAlign) ? blockCss.textAlign : base.textAlign,
    fontStyle: css.fontStyle === "italic" || css.fontStyle === "oblique" ? "italic" : "normal",
    textDecoration: decorationAround(element, surface),
    letterSpacing: Number.isFinite(spacing) ? Math.round(spacing * 100) / 100 : base.letterSpacing,
    textTransform: TEXT_FORMAT_TRANSFORMS.includes(css.textTransform) ? css.textTransform : base.textTransform,
  };
}

// A decoration is drawn by an ancestor without being inherited, so look up to the surface.
function decorationAround(element, surface) {
  for (let node = element; node; node = node.parentElement) {
    const line = window.getComputedStyle(node).textDecorationLine || window.getComputedStyle(node).textDecoration || "";
    if (line.includes("line-through")) return "line-through";
    if (line.includes("underline")) return "underline";
    if (node === surface) break;
  }
  return "none";
}

function textWeightValue(value) {
  const named = { normal: 400, bold: 700, lighter: 300, bolder: 700 }[String(value)];
  const number = named || ruleNumber(value, 400);
  return ruleClamp(Math.round(number / 100) * 100, ...TEXT_WEIGHT_RANGE);
}

// The paragraph around an element: the nearest p, div or li inside the surface, else the surface.
function inlineBlockOf(surface, element) {
  const block = element && element.closest ? element.closest("p, div, li") : null;
  return block && block !== surface && surface.contains(block) ? block : surface;
}

// The text nodes overlapping [start, end) with the overlapping part and where each node starts in the
// surface's text; a caret gets the node it touches.
function inlineTextRuns(surface, start, end) {
  const runs = [];
  const walker = document.createTreeWalker(surface, NodeFilter.SHOW_TEXT);
  let seen = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const from = seen;
    const to = seen + node.data.length;
    seen = to;
    if (start === end ? start >= from && start <= to && !runs.length : Math.max(start, from) < Math.min(end, to)) {
      runs.push({ node, at: from, from: Math.max(0, start - from), to: Math.min(node.data.length, end - from) });
    }
  }
  return runs;
}
