// Text objects in the player: the HTML to show (a page-number field, the frame's slice of a linked
// story, or the object's own rich text), its effective style, columns, the invisible floats that wrap
// it around other objects, text set along a path, and links that open outside the slide.

// The inner element stays a block (columns and wrap floats need one), aligned by its content box.
const TEXT_VERTICAL_ALIGN = Object.freeze({ center: "center", "flex-end": "end" });
const EXTERNAL_LINK = /^(?:https?:|mailto:)/i;

objectVisualBuilders.text = function buildTextVisual(player, object, inner, list) {
  const content = object.content;
  const slice = content.pageNumberField ? null : linkedSliceFor(player, object.id);
  const html = content.pageNumberField
    ? pageNumberFieldHtml(content.html, pageNumberFor(player))
    : slice
      ? sanitizeRichText(slice.html, { keepFlowMarks: true })
      : sanitizeRichText(typeof content.html === "string" && content.html ? content.html : escapeTextLines(content.text));
  const style = effectiveTextStyleOf(player, object);
  applyRuntimeTextStyle(inner, object, style, player.settings.typographyDefaults || {});
  inner.classList.add("runtime-text", "rich-text-content");
  const target = textPathTarget(object, list);
  const textPath = window.TarvoDtpTextPath;
  if (target && textPath.renderInto(inner, object, target, html, style) !== false) {
    inner.dataset.dtpTextPath = "1";
    keepLinksOnStage(inner);
    return;
  }
  inner.innerHTML = html;
  const columns = roundedIn(style.columns, 1, 1, 8);
  if (columns > 1) {
    inner.style.columnCount = String(columns);
    inner.style.columnGap = `${numberIn(style.columnGap, 24, 0, 200)}px`;
    inner.style.columnFill = "auto";
  }
  if (style.wrapAroundObjects === true) insertWrapExclusions(inner, { ...object, style }, list);
  const flow = window.TarvoDtpTextFlow;
  if (flow && typeof flow.applyContinuationPresentation === "function") {
    flow.applyContinuationPresentation(inner, textOr(style.textAlign, "left"));
  }
  keepLinksOnStage(inner);
};

function applyRuntimeTextStyle(inner, object, style, typography) {
  const css = inner.style;
  css.display = "block";
  css.boxSizing = "border-box";
  css.fontFamily = runtimeFontFamily(presentOr(style.fontFamily, presentOr(typography.fontFamily, "Inter")));
  css.fontSize = `${core.num(style.fontSize, core.num(typography.fontSize, 14))}px`;
  css.fontWeight = String(presentOr(style.fontWeight, presentOr(typography.fontWeight, 400)));
  css.fontStyle = textOr(style.fontStyle, "normal");
  css.textDecoration = textOr(style.textDecoration, "none");
  css.color = textOr(style.color, textOr(typography.color, "#000000"));
  css.textAlign = textOr(style.textAlign, "left");
  css.lineHeight = String(core.num(style.lineHeight, core.num(typography.lineHeight, 1.2)));
  css.letterSpacing = `${core.num(style.letterSpacing, 0)}px`;
  css.textTransform = textOr(style.textTransform, "none");
  for (const side of ["Top", "Right", "Bottom", "Left"]) css[`padding${side}`] = `${Math.max(0, core.num(object.style[`padding${side}`], 0))}px`;
  css.alignContent = TEXT_VERTICAL_ALIGN[style.verticalAlign] || "start";
}

// The first family of a list, with Inter always behind it as the fallback.
function runtimeFontFamily(value) {
  const first = String(value).split(",")[0].trim().replace(/^["']|["']$/g, "").trim() || "Inter";
  const quoted = `"${first.replace(/"/g, "")}"`;
  return first.toLowerCase() === "inter" ? "\"Inter\"" : `${quoted}, "Inter"`;
}

function effectiveTextStyleOf(player, object) {
  const flow = window.TarvoDtpTextFlow;
  if (flow && typeof flow.effectiveTextStyle === "function") {
    const style = flow.effectiveTextStyle(player.project, object);
    if (isRecord(style)) return style;
  }
  return object.style;
}

// The slice of this frame in the layout of the current render, when the frame is part of a story.
function linkedSliceFor(player, id) {
  const layout = player.linkedLayout;
  if (!layout) return null;
  const slice = layout instanceof Map ? layout.get(id) : layout[id];
  return isRecord(slice) && typeof slice.html === "string" ? slice : null;
}

function pageNumberFor(player) {
  return Math.max(0, core.num(player.settings.pageNumberOffset, 0)) + player.currentIndex + 1;
}

// The number replaces the first text of the field's own formatting, so the field keeps its look.
function pageNumberFieldHtml(html, number) {
  const template = document.createElement("template");
  template.innerHTML = sanitizeRichText(typeof html === "string" && html ? html : "<p></p>");
  const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
  const texts = [];
  while (walker.nextNode()) texts.push(walker.currentNode);
  const filled = texts.filter((node) => node.nodeValue.trim());
  const target = filled[0] || texts[0];
  if (target) {
    target.nodeValue = String(number);
    for (const node of filled) if (node !== target) node.nodeValue = "";
  } else {
    const holder = template.content.querySelector("p, div, span");
    (holder || template.content).appendChild(document.createTextNode(String(number)));
  }
  return template.innerHTML || escapeHtml(String(number));
}

function escapeTextLines(text) {
  return escapeHtml(typeof text === "string" ? text : "").replace(/\r?\n/g, "<br>");
}

function textPathTarget(object, list) {
  const id = object.content.textPathTargetId;
  const textPath = window.TarvoDtpTextPath;
  if (!id || !textPath || typeof textPath.renderInto !== "function" || !Array.isArray(list)) return null;
  const target = list.find((candidate) => candidate && candidate.id === id);
  if (!target || (typeof textPath.eligibleTarget === "function" && !textPath.eligibleTarget(object, target))) return null;
  return target;
}

// The wrap profile's two invisible floats at the start of the text, measured with the story's effective
// style.
function insertWrapExclusions(inner, object, list) {
  const geometry = window.TarvoTextWrapGeometry;
  if (!geometry || typeof geometry.computeProfile !== "function") return;
  const profile = geometry.computeProfile(object, Array.isArray(list) ? list : [], { step: 2 });
  if (profile) geometry.insertExclusions(inner, profile);
}

// A link in a shown text never advances the slide nor takes the player page away; outside addresses
// open through the page's platform where it has one.
function keepLinksOnStage(inner) {
  inner.addEventListener("click", (event) => {
    const link = event.target && typeof event.target.closest === "function" ? event.target.closest("a") : null;
    if (!link || !inner.contains(link)) return;
    event.preventDefault();
    event.stopPropagation();
    const href = (link.getAttribute("href") || "").trim();
    const platform = window.TarvoPlatform;
    if (EXTERNAL_LINK.test(href) && platform && typeof platform.openExternal === "function") {
      Promise.resolve(platform.openExternal(href)).catch((error) => console.warn(`${RUNTIME_LOG}: link`, error));
    }
  });
}
