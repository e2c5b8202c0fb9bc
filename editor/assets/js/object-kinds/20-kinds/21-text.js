// Text boxes: rich text typed on the canvas.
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
  normalise: normaliseText });
