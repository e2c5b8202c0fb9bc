// The per-type rules of the object normaliser: content and style of each of the fourteen object types
// (images have their own fragment), and the fill keys that shapes, paths and flowcharts share.

const OBJECT_FILL_IMAGE_FITS = Object.freeze(["cover", "contain", "stretch"]);
const OBJECT_TEXT_ALIGNS = Object.freeze(["left", "center", "right", "justify"]);
const OBJECT_VERTICAL_ALIGNS = Object.freeze(["flex-start", "center", "flex-end"]);
const OBJECT_LINE_CAPS = Object.freeze(["butt", "round", "square"]);
const OBJECT_LINE_MARKERS = Object.freeze(["none", "arrow", "circle", "square"]);
const OBJECT_MEDIA_PRELOADS = Object.freeze(["none", "metadata", "auto"]);

// Blocks that run before the common fields: their geometry rules feed the common ones.
function normalizeObjectEarly(object, defaults) {
  const { content, style } = object;
  switch (object.type) {
    case "web":
      content.url = normalizeWebUrl(content.url, { placeholder: true });
      content.title = documentText(content.title);
      style.borderWidth = Math.max(0, ruleNumber(style.borderWidth, 1));
      style.borderColor = normalizeHexColor(style.borderColor, "#cfd8d3");
      style.radius = Math.max(0, ruleNumber(style.radius, 6));
      break;
    case "shape":
      content.shapeType = drawingKit().normalizeShapeType(content.shapeType);
      content.text = documentText(content.text);
      style.fill = normalizePaintColor(style.fill, "#e8eef2");
      style.borderColor = normalizeHexColor(style.borderColor, "#667085");
      style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 1), 0, 40);
      style.lineStyle = ruleChoice(style.lineStyle, LINE_STYLES, "solid");
      style.radius = ruleClamp(ruleNumber(style.radius, 0), 0, 300);
      style.color = normalizeHexColor(style.color, "#17202a");
      style.fontFamily = objectFontFamily(style.fontFamily, defaults);
      style.fontSize = ruleClamp(ruleNumber(style.fontSize, 18), 6, 240);
      style.fontWeight = objectFontWeight(style.fontWeight, String(defaults.typography.fontWeight));
      style.textAlign = ruleChoice(style.textAlign, OBJECT_TEXT_ALIGNS, "center");
      style.verticalAlign = ruleChoice(style.verticalAlign, OBJECT_VERTICAL_ALIGNS, "center");
      break;
    case "path":
      presentationCore().normalizePathContent(content);
      style.fill = normalizePaintColor(style.fill, "#e8eef2");
      style.borderColor = normalizeHexColor(style.borderColor, "#667085");
      style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 3), 0, 40);
      style.lineStyle = ruleChoice(style.lineStyle, LINE_STYLES, "solid");
      style.lineCap = ruleChoice(style.lineCap, OBJECT_LINE_CAPS, "round");
      style.lineJoin = ruleChoice(style.lineJoin, ["miter", "round", "bevel"], "round");
      break;
    case "line":
      style.color = normalizeHexColor(style.color, "#667085");
      style.lineWidth = ruleClamp(ruleNumber(style.lineWidth, 3), 1, 40);
      style.lineStyle = ruleChoice(style.lineStyle, LINE_STYLES, "solid");
      style.lineCap = ruleChoice(style.lineCap, OBJECT_LINE_CAPS, "round");
      style.startMarker = ruleChoice(style.startMarker, OBJECT_LINE_MARKERS, "none");
      style.endMarker = ruleChoice(style.endMarker, OBJECT_LINE_MARKERS, "none");
      object.y = ruleNumber(object.y, 100);
      object.height = ruleNumber(object.height, style.lineWidth);
      fitSimpleLineObjectToStroke(object);
      break;
    case "flowchart":
      content.flowType = ruleChoice(content.flowType, FLOWCHART_TYPES, "process");
      content.text = content.text === null || content.text === undefined ? "Process" : documentText(content.text);
      style.fill = normalizePaintColor(style.fill, "#ffffff");
      style.borderColor = normalizeHexColor(style.borderColor, "#667085");
      style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 2), 0, 30);
      style.color = normalizeHexColor(style.color, "#17202a");
      style.fontFamily = objectFontFamily(style.fontFamily, defaults);
      style.fontSize = ruleClamp(ruleNumber(style.fontSize, 22), 8, 120);
      style.fontWeight = objectFontWeight(style.fontWeight, "600");
      style.textAlign = ruleChoice(style.textAlign, ["left", "center", "right"], "center");
      break;
    case "connector":
      content.fromId = documentText(content.fromId);
      content.toId = documentText(content.toId);
      style.color = normalizeHexColor(style.color, "#667085");
      object.rotation = 0;
      break;
    case "table": {
      normalizeTableContent(content);
      style.background = normalizePaintColor(style.background, "#ffffff");
      style.headerBackground = normalizePaintColor(style.headerBackground, "#eef4f1");
      style.color = normalizeHexColor(style.color, "#17202a");
      style.headerColor = normalizeHexColor(style.headerColor, style.color);
      style.borderColor = normalizeHexColor(style.borderColor, "#cfd8d3");
      style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 1), 0, 12);
      style.fontFamily = objectFontFamily(style.fontFamily, defaults);
      style.fontSize = ruleClamp(ruleNumber(style.fontSize, 18), 8, 80);
      style.fontWeight = objectFontWeight(style.fontWeight, "400");
      style.textAlign = ruleChoice(style.textAlign, ["left", "center", "right"], "left");
      style.cellPadding = ruleClamp(ruleNumber(style.cellPadding, 10), 0, 40);
      style.lineStyle = ruleChoice(style.lineStyle, LINE_STYLES, "solid");
      normalizeObjectCornerRadii(style, 6);
      break;
    }
    default:
      break;
  }
}

// Blocks that run after the common fields and effects.
function normalizeObjectLate(object, defaults) {
  const { content, style } = object;
  switch (object.type) {
    case "text":
      normalizeTextObjectContent(object);
      normalizeTextObjectStyle(style, defaults);
      break;
    case "formula":
      content.latex = documentText(content.latex);
      content.mathml = sanitizeFormulaMathml(content.mathml);
      content.mathError = documentText(content.mathError);
      delete content.displayMode;
      if (!content.mathml && !content.mathError && content.latex) updateFormulaMathml(object);
      style.color = normalizeHexColor(style.color, "#17202a");
      style.fontSize = ruleClamp(ruleNumber(style.fontSize, 40), 10, 200);
      style.textAlign = ruleChoice(style.textAlign, ["left", "center", "right"], "center");
      style.verticalAlign = ruleChoice(style.verticalAlign, OBJECT_VERTICAL_ALIGNS, "center");
      break;
    case "comment":
      object.content = { text: documentText(content.text) };
      object.width = 32;
      object.height = 32;
      style.background = normalizeHexColor(style.background, "#f5840b");
      style.color = "#ffffff";
      style.borderColor = normalizeHexColor(style.borderColor, "#d97706");
      style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 1), 0, 8);
      style.radius = 16;
      break;
    case "chart": {
      const link = content.actionLink;
      object.content = presentationCore().normalizeChartContent(content);
      if (link) object.content.actionLink = link;
      style.background = normalizePaintColor(style.background, "#ffffff");
      style.borderColor = normalizeHexColor(style.borderColor, "#cfd8d3");
      style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, 1), 0, 20);
      style.color = normalizeHexColor(style.color, "#17202a");
      style.gridColor = normalizeHexColor(style.gridColor, "#d9dee5");
      style.fontFamily = objectFontFamily(style.fontFamily, defaults);
      style.fontSize = ruleClamp(ruleNumber(style.fontSize, 16), 8, 72);
      style.lineStyle = ruleChoice(style.lineStyle, LINE_STYLES, "solid");
      normalizeObjectCornerRadii(style, 8);
      break;
    }
    case "video":
    case "audio":
      normalizeMediaObject(object, defaults);
      break;
    case "image":
      normalizeImageObject(object);
      break;
    default:
      break;
  }
}

function normalizeObjectFill(object) {
  const style = object.style;
  const imageAllowed = object.type !== "flowchart";
  const kinds = imageAllowed ? ["none", "gradient", "color", "image"] : ["none", "gradient", "color"];
  style.fillType = ruleChoice(style.fillType, kinds, "color");
  if (style.fillType === "image") {
    style.fillImageSrc = documentText(style.fillImageSrc);
    style.fillImageFileName = documentText(style.fillImageFileName);
    style.fillImageFit = ruleChoice(style.fillImageFit, OBJECT_FILL_IMAGE_FITS, "cover");
  }
  if (style.fillType !== "gradient") return;
  style.gradientType = gradientTypeValue(style.gradientType);
  style.gradientShape = ruleChoice(style.gradientShape, ["ellipse", "circle"], "ellipse");
  style.gradientColor1 = normalizePaintColor(style.gradientColor1, normalizePaintColor(style.fill, "#f5840b"));
  style.gradientColor2 = normalizePaintColor(style.gradientColor2, "#ffffff");
  style.gradientUseMid = style.gradientUseMid === true;
  style.gradientColorMid = normalizePaintColor(style.gradientColorMid, style.gradientColor1);
  style.gradientMidpoint = ruleClamp(ruleNumber(style.gradientMidpoint, 50), 1, 99);
  style.gradientAngle = ruleNumber(style.gradientAngle, 90);
  style.gradientCenterX = ruleClamp(ruleNumber(style.gradientCenterX, 50), 0, 100);
  style.gradientCenterY = ruleClamp(ruleNumber(style.gradientCenterY, 50), 0, 100);
  style.gradientCustomSize = style.gradientCustomSize === true;
  style.gradientRadiusX = ruleClamp(ruleNumber(style.gradientRadiusX, 70), 2, 300);
  style.gradientRadiusY = ruleClamp(ruleNumber(style.gradientRadiusY, style.gradientRadiusX), 2, 300);
  syncGradientStops(style, style.fill);
}

// ---- helpers

function normalizeTextObjectContent(object) {
  const content = object.content;
  const missingHtml = content.html === null || content.html === undefined;
  const rich = normalizeRichTextContent(missingHtml ? { text: documentText(content.text) || "Text" } : { html: documentText(content.html) });
  content.html = rich.html;
  content.text = rich.text;
  content.storyRootId = documentText(content.storyRootId) || object.id;
  for (const key of ["prevFrameId", "nextFrameId", "textPathTargetId"]) content[key] = documentText(content[key]);
  if (content.pageNumberField === true) content.pageNumberField = true;
  else delete content.pageNumberField;
  if (content.linkedBackupHtml !== undefined) content.linkedBackupHtml = sanitizeRichTextHtml(documentText(content.linkedBackupHtml));
}

function normalizeTextObjectStyle(style, defaults) {
  style.fontFamily = objectFontFamily(style.fontFamily, defaults);
  style.fontSize = ruleClamp(ruleNumber(style.fontSize, 18), 6, 240);
  style.fontWeight = objectFontWeight(style.fontWeight, "400");
  style.fontStyle = documentText(style.fontStyle) || "normal";
  style.color = normalizeHexColor(style.color, "#17202a");
  style.textAlign = ruleChoice(style.textAlign, OBJECT_TEXT_ALIGNS, "left");
  style.verticalAlign = ruleChoice(style.verticalAlign, OBJECT_VERTICAL_ALIGNS, "flex-start");
  style.padding = ruleClamp(ruleNumber(style.padding, 7), 0, 96);
  for (const side of ["Top", "Right", "Bottom", "Left"]) style[`padding${side}`] = ruleClamp(ruleNumber(style[`padding${side}`], 0), 0, 500);
  style.letterSpacing = ruleClamp(ruleNumber(style.letterSpacing, 0), -20, 100);
  style.textTransform = ruleChoice(style.textTransform, ["none", "uppercase", "lowercase", "capitalize"], "none");
  style.textDecoration = ruleChoice(style.textDecoration, ["none", "underline", "line-through"], "none");
  style.wrapAroundObjects = style.wrapAroundObjects === true;
  style.wrapMargin = ruleClamp(ruleNumber(style.wrapMargin, 10), 0, 100);
  style.columns = ruleClamp(Math.round(ruleNumber(style.columns, 1)), 1, 8);
  style.columnGap = ruleClamp(ruleNumber(style.columnGap, 24), 0, 200);
  style.textPathStartOffset = ruleClamp(ruleNumber(style.textPathStartOffset, 0), 0, 100);
  style.textPathBaseline = ruleClamp(ruleNumber(style.textPathBaseline, 0), -300, 300);
  style.textPathAlign = ruleChoice(style.textPathAlign, ["start", "middle", "end"], "start");
}

function normalizeMediaObject(object, defaults) {
  const { content, style } = object;
  const video = object.type === "video";
  content.src = documentMediaDataUrl(documentText(content.src));
  content.fileName = documentText(content.fileName);
  if (video) {
    content.videoUrl = documentText(content.videoUrl);
    content.embedUrl = normalizeWebUrl(content.embedUrl);
    content.posterSrc = documentText(content.posterSrc);
    content.posterFileName = documentText(content.posterFileName);
    content.muted = content.muted === true;
  }
  for (const key of ["controls", "showSeek", "showDuration", "showVolume"]) content[key] = content[key] !== false;
  content.autoplay = content.autoplay === true;
  content.loop = content.loop === true;
  content.volume = ruleClamp(ruleNumber(content.volume, 100), 0, 100);
  content.startTime = Math.max(0, ruleNumber(content.startTime, 0));
  content.endTime = Math.max(0, ruleNumber(content.endTime, 0));
  content.durationHint = Math.max(0, ruleNumber(content.durationHint, 0));
  content.playbackRate = ruleClamp(ruleNumber(content.playbackRate, 1), 0.25, 4);
  content.preload = ruleChoice(content.preload, OBJECT_MEDIA_PRELOADS, "metadata");
  const base = video
    ? { background: "#111820", color: "#ffffff", trackColor: "#65716d", borderColor: "#2f3a40", borderWidth: 0 }
    : { background: "#ffffff", color: "#344054", trackColor: "#dbe7e2", borderColor: "#c8d0d8", borderWidth: 1 };
  style.background = normalizeHexColor(style.background, base.background);
  style.color = normalizeHexColor(style.color, base.color);
  style.fill = normalizeHexColor(style.fill, normalizeHexColor(defaults.projectColor, "#f5840b"));
  style.trackColor = normalizeHexColor(style.trackColor, base.trackColor);
  style.controlColor = normalizeHexColor(style.controlColor, "#ffffff");
  style.borderColor = normalizeHexColor(style.borderColor, base.borderColor);
  style.borderWidth = ruleClamp(ruleNumber(style.borderWidth, base.borderWidth), 0, 20);
  style.radius = ruleClamp(ruleNumber(style.radius, 8), 0, 100);
}

// Track sizes that already hold the right count, each at least 0.1, summing to 100 (within rounding),
// stay as stored: scaling them again would drift in the last digits on every undo and redo.
function normalizeObjectCornerRadii(style, fallback) {
  style.radius = ruleClamp(ruleNumber(style.radius, fallback), 0, 1000);
  for (const corner of ["radiusTL", "radiusTR", "radiusBR", "radiusBL"]) {
    style[corner] = ruleClamp(ruleNumber(style[corner], style.radius), 0, 1000);
  }
}

function objectFontFamily(value, defaults) {
  const missing = value === null || value === undefined || value === "";
  return normalizeFontFamilyName(missing ? defaults.typography.fontFamily : value);
}

function objectFontWeight(value, fallback) {
  const text = documentText(value).trim();
  return text || fallback;
}

// A video or audio data address loses the codec list of its media type: recorded types such as
// "video/webm;codecs=vp8,opus" carry a comma that collides with the comma ending the header.
function documentMediaDataUrl(value) {
  const text = typeof value === "string" ? value : "";
  const match = /^data:((?:video|audio)\/[^;,]+);codecs=[^;]*?;base64,/i.exec(mediumHead(text));
  if (!match) return text;
  const address = mediumText(text);
  const stripped = `data:${match[1]};base64,${address.slice(match[0].length)}`;
  return address === text ? stripped : internMedium(stripped);
}
