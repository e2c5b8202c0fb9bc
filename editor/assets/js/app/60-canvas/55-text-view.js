// Text in views: the rich text of text frames (page-number fields, linked stories, text on a path,
// columns and vertical placement); the one being edited is handed to the text editor to be made its
// editing surface. Text layout modules that land later (linked stories, wrap, text on a path) are used
// when the page has them; until then the text is drawn flat.

function buildTextObjectContent(element, object, context) {
  const html = textViewHtml(object, context.pageIndex);
  const editing = editedInView(context) && Boolean(inlineTextEditId) && inlineTextEditId === object.id;
  const pathTarget = dtpTextPathTarget(object, context.list);
  const textPath = typeof window !== "undefined" ? window.TarvoDtpTextPath : null;
  const effective = textFrameEffectiveStyle(object);
  element.classList.add("rich-text-content");
  if (pathTarget && textPath && typeof textPath.renderInto === "function" && textPath.renderInto(element, object, pathTarget, html, effective)) {
    element.style.display = "block";
    if (!editing) return;
    element.classList.add("dtp-text-path-edit-mode");
    const proxy = document.createElement("div");
    proxy.className = "dtp-text-path-edit-proxy";
    proxy.innerHTML = html;
    const { base, lineSettings } = textFrameTypeStyle(effective);
    Object.assign(proxy.style, base, lineSettings);
    element.append(proxy);
    canvasSeams.wireTextSurface(proxy, object, element);
    return;
  }
  element.innerHTML = html;
  Object.assign(element.style, textFrameContentStyle(object));
  applyTextWrapExclusions(element, object, context.list);
  const flow = typeof window !== "undefined" ? window.TarvoDtpTextFlow : null;
  if (flow && typeof flow.applyContinuationPresentation === "function") flow.applyContinuationPresentation(element, (object.style || {}).textAlign || "left");
  // A frame of a linked story is edited through the story's layer, which lies over its view.
  if (editing && !linkedStoryLayerChain(object)) canvasSeams.wireTextSurface(element, object, null);
}

// The inline style of a text frame's content element: its story's type, line settings, alignment,
// paddings, vertical placement and columns.
function textFrameContentStyle(object) {
  const style = object.style || {};
  const { base, lineSettings } = textFrameTypeStyle(textFrameEffectiveStyle(object));
  const vertical = style.verticalAlign === "center" ? "center" : style.verticalAlign === "flex-end" ? "end" : "start";
  const columns = ruleClamp(Math.round(ruleNumber(style.columns, 1)), 1, 8);
  return {
    ...base,
    ...lineSettings,
    textAlign: style.textAlign || "left",
    display: "block",
    boxSizing: "border-box",
    padding: ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"].map((key) => `${ruleNumber(style[key], 0)}px`).join(" "),
    alignContent: vertical,
    columnCount: columns > 1 ? String(columns) : "auto",
    columnGap: columns > 1 ? `${ruleClamp(ruleNumber(style.columnGap, 24), 0, 200)}px` : "normal",
    columnFill: columns > 1 ? "auto" : "balance",
  };
}

// ---- helpers

function textFrameEffectiveStyle(object) {
  return dtpEffectiveTextStyle(object);
}

function textFrameTypeStyle(effective) {
  const typography = typographyDefaults();
  return {
    base: {
      fontFamily: cssFontFamilyValue(effective.fontFamily || typography.fontFamily),
      fontSize: `${ruleNumber(effective.fontSize, typography.fontSize)}px`,
      fontWeight: String(effective.fontWeight || typography.fontWeight),
      fontStyle: effective.fontStyle || "normal",
      textDecoration: effective.textDecoration || "none",
      color: effective.color || typography.color,
    },
    lineSettings: {
      lineHeight: String(ruleNumber(effective.lineHeight, typography.lineHeight)),
      letterSpacing: `${ruleNumber(effective.letterSpacing, 0)}px`,
      textTransform: effective.textTransform || "none",
    },
  };
}

// The HTML a text frame shows. A page-number field is sanitised here too, since a pasted object may
// never have passed the document normaliser.
function textViewHtml(object, pageIndex) {
  const content = object.content || {};
  if (content.pageNumberField === true) return normalizeRichTextContent({ html: pageNumberHtml(pageIndex, content.html) }).html;
  // Only a frame linked to another shows a slice of a story; a frame on its own shows all its text.
  if (documentText(content.prevFrameId) || documentText(content.nextFrameId)) {
    const info = dtpTextInfo(object);
    if (info && typeof info.html === "string") return info.html;
  }
  return normalizeRichTextContent(content).html;
}

// The surface being edited: the story layer, else the path proxy, else the frame's own content element.
function activeInlineTextElement() {
  if (!inlineTextEditId || typeof document === "undefined") return null;
  const layer = document.querySelector(".dtp-story-edit-layer");
  if (layer) return layer;
  const view = [...document.querySelectorAll("#canvas .canvas-object[data-object-id]")]
    .find((node) => node.dataset.objectId === inlineTextEditId);
  if (!view) return null;
  return view.querySelector(".dtp-text-path-edit-proxy.inline-text-editing") || view.querySelector(".inline-text-editing");
}
