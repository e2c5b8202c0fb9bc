// Text boxes: rich text typed on the canvas. One view draws a text frame on every surface: the HTML it
// shows (a page-number field, the frame's slice of a linked story, or its own rich text, always through
// the sanitiser), the type of its story, its paddings and vertical placement, its columns, the invisible
// floats that wrap it around other objects, and text set along a path. What only a surface knows comes
// in the context: `pageNumber`, the number a page-number field shows; `linkedSliceHtml(object)`, the
// frame's slice of its story when it is part of one; `effectiveStyle(object)`, the style the frame
// shares with its story; `typography`, the document's type defaults; `objects`, the list the frame's
// path and the objects it wraps around are found in.

// The content element stays a block (columns and wrap floats need one), aligned by its content box.
const TEXT_VERTICAL_ALIGN = Object.freeze({ center: "center", "flex-end": "end" });

function drawTextView(element, object, context) {
  const content = isRecord(object.content) ? object.content : {};
  const style = context.effectiveStyle(object);
  const html = textViewHtml(object, content, context);
  element.classList.add("rich-text-content");
  styleTextFrame(element, object, style, context.typography);
  const target = textPathTarget(object, content, context.objects);
  if (target && root.TarvoDtpTextPath.renderInto(element, object, target, html, style) !== false) {
    element.dataset.dtpTextPath = "1";
    return;
  }
  element.innerHTML = html;
  if (style.wrapAroundObjects === true) insertTextWrapExclusions(element, { ...object, style }, context.objects);
  const flow = root.TarvoDtpTextFlow;
  if (flow) flow.applyContinuationPresentation(element, textOr(style.textAlign, "left"));
}

// A slice keeps the continuation marks its frame shows; a page-number field is sanitised here too, as
// a pasted object may never have been normalised.
function textViewHtml(object, content, context) {
  if (content.pageNumberField === true) return pageNumberFieldHtml(content.html, context.pageNumber);
  const slice = context.linkedSliceHtml(object);
  if (typeof slice === "string") return sanitizeRichText(slice, { keepFlowMarks: true });
  return sanitizeRichText(typeof content.html === "string" && content.html ? content.html : textLinesHtml(content.text));
}

// The type of a frame's story (`style`, falling back to the document's `typography`), the frame's own
// paddings, its vertical placement and its columns; the canvas also puts them on the surfaces it edits
// a linked story in.
function styleTextFrame(element, object, style, typography = {}) {
  const css = element.style;
  const own = isRecord(object.style) ? object.style : {};
  css.display = "block";
  css.boxSizing = "border-box";
  css.fontFamily = cssFontFamily(presentOr(style.fontFamily, presentOr(typography.fontFamily, "Inter")));
  css.fontSize = `${numberOr(style.fontSize, numberOr(typography.fontSize, 14))}px`;
  css.fontWeight = String(presentOr(style.fontWeight, presentOr(typography.fontWeight, 400)));
  css.fontStyle = textOr(style.fontStyle, "normal");
  css.textDecoration = textOr(style.textDecoration, "none");
  css.color = textOr(style.color, textOr(typography.color, "#000000"));
  css.textAlign = textOr(style.textAlign, "left");
  css.lineHeight = String(numberOr(style.lineHeight, numberOr(typography.lineHeight, 1.2)));
  css.letterSpacing = `${numberOr(style.letterSpacing, 0)}px`;
  css.textTransform = textOr(style.textTransform, "none");
  for (const side of ["Top", "Right", "Bottom", "Left"]) css[`padding${side}`] = `${Math.max(0, numberOr(own[`padding${side}`], 0))}px`;
  css.alignContent = TEXT_VERTICAL_ALIGN[style.verticalAlign] || "start";
  const columns = Math.round(clamp(numberOr(style.columns, 1), 1, 8));
  css.columnCount = columns > 1 ? String(columns) : "auto";
  css.columnGap = columns > 1 ? `${clamp(numberOr(style.columnGap, 24), 0, 200)}px` : "normal";
  css.columnFill = columns > 1 ? "auto" : "balance";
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
  return template.innerHTML || textLinesHtml(String(number));
}

// Plain text as markup, each line break a break element.
function textLinesHtml(text) {
  const escaped = String(typeof text === "string" ? text : "").replace(/&/g, "&amp;").replace(/</g, "&lt;")
    .replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;");
  return escaped.replace(/\r?\n/g, "<br>");
}

// The object a text is set along, when it is in the list and can carry the text.
function textPathTarget(object, content, objects) {
  const id = content.textPathTargetId;
  const textPath = root.TarvoDtpTextPath;
  if (!id || !textPath || !Array.isArray(objects)) return null;
  const target = objects.find((candidate) => candidate && candidate.id === id);
  return target && textPath.eligibleTarget(object, target) ? target : null;
}

// The wrap profile's two invisible floats at the start of the text, measured with the story's style.
function insertTextWrapExclusions(element, frame, objects) {
  const geometry = root.TarvoTextWrapGeometry;
  if (!geometry) return;
  const profile = geometry.computeProfile(frame, Array.isArray(objects) ? objects : [], { step: 2 });
  if (profile) geometry.insertExclusions(element, profile);
}

function normaliseText(object, context) {
  const { content, style } = object;
  const missingHtml = content.html === null || content.html === undefined;
  const rich = context.richText(missingHtml ? { text: storedText(content.text) || "Text" } : { html: storedText(content.html) });
  content.html = rich.html;
  content.text = rich.text;
  content.storyRootId = storedText(content.storyRootId) || object.id;
  for (const key of ["prevFrameId", "nextFrameId", "textPathTargetId"]) content[key] = storedText(content[key]);
  if (content.pageNumberField === true) content.pageNumberField = true;
  else delete content.pageNumberField;
  if (content.linkedBackupHtml !== undefined) content.linkedBackupHtml = context.richText({ html: storedText(content.linkedBackupHtml) }).html;
  style.fontFamily = fontFamilyOf(style.fontFamily, context);
  style.fontSize = numberWithin(style.fontSize, 18, 6, 240);
  style.fontWeight = fontWeightOf(style.fontWeight, "400");
  style.fontStyle = storedText(style.fontStyle) || "normal";
  style.color = hexColor(style.color, "#17202a");
  style.textAlign = oneOf(style.textAlign, TEXT_ALIGNS, "left");
  style.verticalAlign = oneOf(style.verticalAlign, VERTICAL_ALIGNS, "flex-start");
  style.padding = numberWithin(style.padding, 7, 0, 96);
  for (const side of ["Top", "Right", "Bottom", "Left"]) style[`padding${side}`] = numberWithin(style[`padding${side}`], 0, 0, 500);
  style.letterSpacing = numberWithin(style.letterSpacing, 0, -20, 100);
  style.textTransform = oneOf(style.textTransform, ["none", "uppercase", "lowercase", "capitalize"], "none");
  style.textDecoration = oneOf(style.textDecoration, ["none", "underline", "line-through"], "none");
  style.wrapAroundObjects = style.wrapAroundObjects === true;
  style.wrapMargin = numberWithin(style.wrapMargin, 10, 0, 100);
  style.columns = clampNumber(Math.round(storedNumber(style.columns, 1)), 1, 8);
  style.columnGap = numberWithin(style.columnGap, 24, 0, 200);
  style.textPathStartOffset = numberWithin(style.textPathStartOffset, 0, 0, 100);
  style.textPathBaseline = numberWithin(style.textPathBaseline, 0, -300, 300);
  style.textPathAlign = oneOf(style.textPathAlign, ["start", "middle", "end"], "start");
}

defineKind("text", { defaultSize: [520, 120], contextualTab: "object", capabilities: { holdsText: true, editsOnCanvas: true, isTextFrame: true },
  normalise: normaliseText, view: drawTextView });
