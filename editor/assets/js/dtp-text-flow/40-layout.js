// Laying a story out over its frames: how much of the story fits each frame, found by a binary search
// over cuts measured in an off-screen copy of the frame that is styled as the player draws it (block
// margins, columns, wrap floats, continuation presentation). Without a working measurement an estimate
// from the font size and the frame's box stands in.

const MEASURE_HEIGHT_SLACK = 2;
const MEASURE_WIDTH_SLACK = 4;
const LAYOUT_CACHE_LIMIT = 400;

// The player lays every story out before each slide; a story whose HTML, frames, styles and wrap
// obstacles are unchanged is cut where it was last time, so only the first render pays for measuring.
const layoutCache = new Map();
let measurementFailures = 0;
// A document with more stories than the cache holds would measure every one of them on every pass,
// so the cache keeps room for twice the stories of the last document laid out whole.
let layoutCacheLimit = LAYOUT_CACHE_LIMIT;

function layoutAll(documentValue) {
  const slices = new Map();
  if (!hasPage()) return slices;
  const index = byId(documentValue);
  const stories = storyFrames(documentValue);
  layoutCacheLimit = Math.max(LAYOUT_CACHE_LIMIT, 2 * stories.length);
  for (const frames of stories) {
    for (const [id, slice] of layoutChainIn(documentValue, frames, index)) slices.set(id, slice);
  }
  return slices;
}

function layoutChain(documentValue, frames) {
  return hasPage() ? layoutChainIn(documentValue, frames, byId(documentValue)) : new Map();
}

function nodeFits(element) {
  return element.scrollHeight <= element.clientHeight + MEASURE_HEIGHT_SLACK
    && element.scrollWidth <= element.clientWidth + MEASURE_WIDTH_SLACK;
}

function estimatedFitEnd(html, start, entry, documentValue) {
  const text = hasPage() ? storyModel(html).text : String(html === undefined || html === null ? "" : html);
  return estimateFromText(text, start, entry, documentValue);
}

// ---- helpers

function layoutChainIn(documentValue, frames, index) {
  const slices = new Map();
  const list = Array.isArray(frames) ? frames.filter(isRecord) : [];
  if (!list.length) return slices;
  const root = list[0];
  copySharedStyle(root, list.slice(1));
  // Each frame's effective style rides on its entry: every measurement reads it, and looking it up again
  // indexes every object of the document.
  const entriesOfFrames = list.map((frame) => ({
    ...(index.get(frame.id) || { object: frame, scope: { kind: "slide", slideId: "" }, objects: [frame] }),
    textStyle: effectiveStyleIn(index, frame),
  }));
  const key = layoutKey(root, entriesOfFrames, documentValue);
  const cached = layoutCache.get(key);
  if (cached) {
    list.forEach((frame, position) => slices.set(frame.id, { ...cached[position] }));
    return slices;
  }
  const model = storyModel(storyHtmlOf(root));
  const rootId = root.id;
  const failuresBefore = measurementFailures;
  let start = 0;
  list.forEach((frame, position) => {
    if (start >= model.length && position > 0) {
      slices.set(frame.id, { html: "", start: model.length, end: model.length, rootId, overset: false, total: model.length });
      return;
    }
    const end = fittingEnd(model, start, entriesOfFrames[position], documentValue);
    slices.set(frame.id, {
      html: end > start ? sliceModel(model, start, end) : "",
      start, end, rootId, overset: position === list.length - 1 && end < model.length, total: model.length,
    });
    start = end;
  });
  // An estimate stands in for a measurement only until the page can measure again.
  if (measurementFailures === failuresBefore) remember(key, list.map((frame) => slices.get(frame.id)));
  return slices;
}
// Everything a cut depends on: the story, each frame's box and effective style, the obstacles a wrapping
// frame flows around, the typography defaults and whether the page's fonts have all loaded.
function layoutKey(root, frameEntries, documentValue) {
  const settings = isRecord(documentValue) && isRecord(documentValue.settings) ? documentValue.settings : {};
  const geometry = window.TarvoTextWrapGeometry;
  const frames = frameEntries.map((entry) => {
    const style = entry.textStyle;
    const obstacles = style.wrapAroundObjects === true && geometry
      ? obstacleList(documentValue, entry).filter((object) => object !== entry.object).map((object) => [
        object.type, object.x, object.y, object.width, object.height, object.rotation, object.visible, object.parentId,
        isRecord(object.style) ? [object.style.imageMask, object.style.maskRadius, object.style.radius, object.style.flipX, object.style.flipY,
          object.style.radiusTL, object.style.radiusTR, object.style.radiusBR, object.style.radiusBL] : null,
        isRecord(object.content) ? [object.content.shapeType, object.content.closed, object.content.pathType, object.content.nodes,
          object.content.subpaths] : null,
      ])
      : null;
    return [entry.object.id, entry.object.x, entry.object.y, entry.object.width, entry.object.height, entry.object.rotation, style, obstacles];
  });
  return JSON.stringify([storyHtmlOf(root), root.id, frames, settings.typographyDefaults || null]);
}

// Cuts measured before the fonts arrived would outlive them, so they are not kept.
function remember(key, slices) {
  if (typeof document.fonts === "object" && document.fonts && document.fonts.status !== "loaded") return;
  if (slices.some((slice) => !slice)) return;
  layoutCache.delete(key);
  layoutCache.set(key, slices.map((slice) => ({ ...slice })));
  while (layoutCache.size > layoutCacheLimit) layoutCache.delete(layoutCache.keys().next().value);
}

function storyHtmlOf(object) {
  const content = isRecord(object.content) ? object.content : {};
  if (typeof content.html === "string" && content.html) return content.html;
  const text = typeof content.text === "string" ? content.text : "";
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\r?\n/g, "<br>");
}

function fittingEnd(model, start, entry, documentValue) {
  if (start >= model.length) return model.length;
  try {
    return measuredEnd(model, start, entry, documentValue);
  } catch (error) {
    console.warn(MEASUREMENT_FAILED, error);
    measurementFailures += 1;
    return estimateFromText(model.text, start, entry, documentValue);
  }
}

function measuredEnd(model, start, entry, documentValue) {
  const box = measurementElement(entry, documentValue);
  document.body.appendChild(box);
  try {
    const fits = (end) => {
      fillMeasurement(box, sliceModel(model, start, end), entry, documentValue);
      return nodeFits(box);
    };
    if (fits(model.length)) return model.length;
    let low = start;
    let high = model.length;
    while (low < high) {
      const mid = Math.ceil((low + high) / 2);
      if (fits(mid)) low = mid;
      else high = mid - 1;
    }
    return backOffToSpace(model.text, start, low);
  } finally {
    box.remove();
  }
}

// A cut inside a word moves back to just after the last white space, when there is one in this frame.
function backOffToSpace(text, start, end) {
  if (end <= start || end >= text.length) return Math.max(start, end);
  if (/\s/.test(text[end - 1]) || /\s/.test(text[end])) return end;
  for (let index = end - 1; index >= start; index -= 1) {
    if (text[index] === " " || text[index] === "\n" || text[index] === "\t") return index + 1 > start ? index + 1 : end;
  }
  return end;
}

function estimateFromText(text, start, entry, documentValue) {
  const length = text.length;
  const from = clamp(Math.round(num(start, 0)), 0, length);
  const frame = isRecord(entry) && isRecord(entry.object) ? entry.object : {};
  const metrics = frameMetrics(frame, documentValue, isRecord(entry) ? entry.textStyle : undefined);
  const innerWidth = Math.max(1, metrics.width - metrics.padding.left - metrics.padding.right);
  const innerHeight = Math.max(1, metrics.height - metrics.padding.top - metrics.padding.bottom);
  const columnWidth = Math.max(1, (innerWidth - metrics.gap * (metrics.columns - 1)) / metrics.columns);
  const perLine = Math.max(1, Math.floor(columnWidth / Math.max(3, 0.52 * metrics.fontSize)));
  const lines = Math.max(1, Math.floor(innerHeight / Math.max(1, metrics.fontSize * metrics.lineHeight)));
  const capacity = Math.max(1, perLine * lines * metrics.columns);
  return backOffToSpace(text, from, Math.min(length, from + capacity));
}

// The frame's box and effective text style, with the document's typography defaults behind them.
function frameMetrics(frame, documentValue, style = effectiveTextStyle(documentValue, frame)) {
  const settings = isRecord(documentValue) && isRecord(documentValue.settings) ? documentValue.settings : {};
  const typography = isRecord(settings.typographyDefaults) ? settings.typographyDefaults : {};
  const pad = (key) => Math.max(0, num(style[key], 0));
  const columns = clamp(Math.round(num(style.columns, 1)), 1, 8);
  return {
    style,
    width: Math.max(1, num(frame.width, 1)),
    height: Math.max(1, num(frame.height, 1)),
    padding: { top: pad("paddingTop"), right: pad("paddingRight"), bottom: pad("paddingBottom"), left: pad("paddingLeft") },
    fontFamily: textOr(style.fontFamily, textOr(typography.fontFamily, "Inter")),
    fontSize: Math.max(1, num(style.fontSize, num(typography.fontSize, 14))),
    fontWeight: String(style.fontWeight === undefined || style.fontWeight === "" ? num(typography.fontWeight, 400) : style.fontWeight),
    color: textOr(style.color, textOr(typography.color, "#000000")),
    lineHeight: Math.max(0.5, num(style.lineHeight, num(typography.lineHeight, 1.2))),
    columns,
    gap: Math.max(0, num(style.columnGap, 24)),
  };
}

function textOr(value, fallback) {
  return typeof value === "string" && value.trim() ? value : fallback;
}

function measurementElement(entry, documentValue) {
  const frame = entry.object;
  const metrics = frameMetrics(frame, documentValue, entry.textStyle);
  const style = metrics.style;
  const box = document.createElement("div");
  box.setAttribute("aria-hidden", "true");
  box.style.cssText = "position:fixed;left:-100000px;top:0;visibility:hidden;pointer-events:none;"
    + "z-index:-2147483647;contain:layout style paint;box-sizing:border-box;overflow:hidden;"
    + "white-space:normal;overflow-wrap:anywhere;word-break:normal;margin:0;border:0;";
  Object.assign(box.style, {
    width: `${metrics.width}px`,
    height: `${metrics.height}px`,
    // The player falls back to Inter behind the chosen family, so the measurement does too.
    fontFamily: `${metrics.fontFamily}, "Inter"`,
    fontSize: `${metrics.fontSize}px`,
    fontWeight: metrics.fontWeight,
    fontStyle: style.fontStyle === "italic" ? "italic" : "normal",
    textDecoration: textOr(style.textDecoration, "none"),
    color: metrics.color,
    textAlign: textOr(style.textAlign, "left"),
    lineHeight: String(metrics.lineHeight),
    letterSpacing: `${num(style.letterSpacing, 0)}px`,
    textTransform: textOr(style.textTransform, "none"),
    paddingTop: `${metrics.padding.top}px`,
    paddingRight: `${metrics.padding.right}px`,
    paddingBottom: `${metrics.padding.bottom}px`,
    paddingLeft: `${metrics.padding.left}px`,
  });
  if (metrics.columns > 1) {
    box.style.columnCount = String(metrics.columns);
    box.style.columnGap = `${metrics.gap}px`;
    box.style.columnFill = "auto";
  }
  return box;
}

function fillMeasurement(box, html, entry, documentValue) {
  box.innerHTML = html;
  applyPlayerBlockMargins(box);
  insertWrapExclusions(box, entry, documentValue);
  applyContinuationPresentation(box, box.style.textAlign);
}

// The block margins the style sheet gives a text's paragraphs and lists on every surface, written inline
// on the measurement copy.
function applyPlayerBlockMargins(box) {
  const unlessSet = (element, property, value) => {
    if (!styleValue(element, property)) element.style.setProperty(property, value);
  };
  for (const element of box.querySelectorAll("p, li, div")) {
    if (!isParagraph(element) || tagOf(element) === "LI") continue;
    unlessSet(element, "margin-top", "0.25em");
    unlessSet(element, "margin-bottom", "0.25em");
  }
  for (const list of box.querySelectorAll("ul, ol")) {
    unlessSet(list, "margin-top", "0.3em");
    unlessSet(list, "margin-bottom", "0.3em");
    unlessSet(list, "padding-left", "1.45em");
  }
  const blocks = [...box.children].filter((child) => BLOCK_TAGS.has(tagOf(child)));
  const last = blocks[blocks.length - 1];
  if (last && !last.hasAttribute("data-tarvo-paragraph-style")) last.style.marginBottom = "0";
}

// The two invisible floats the player puts at the start of a wrapping text.
function insertWrapExclusions(content, entry, documentValue) {
  const geometry = window.TarvoTextWrapGeometry;
  if (!geometry) return;
  const frame = { ...entry.object, style: entry.textStyle || effectiveTextStyle(documentValue, entry.object) };
  const profile = geometry.computeProfile(frame, obstacleList(documentValue, entry), { step: 2 });
  if (profile) geometry.insertExclusions(content, profile);
}

// Objects drawn from the master look their companions up in both master lists, as the player does.
function obstacleList(documentValue, entry) {
  if (entry.scope.kind === "slide") return entry.objects;
  const master = isRecord(documentValue) && isRecord(documentValue.master) ? documentValue.master : {};
  const list = (value) => (Array.isArray(value) ? value : []);
  return list(master.objects).concat(list(master.topObjects));
}
