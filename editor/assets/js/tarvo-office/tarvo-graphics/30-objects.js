// Graphic objects: type names, the normaliser that reads older flat field names, and the two
// summaries of a selection that the ribbon and the inspector read.

const TEXT_TYPE_ALIASES = Object.freeze({ "text-frame": "text", textframe: "text", textbox: "text", "text-box": "text", picture: "image", photo: "image" });
const VERTICAL_ALIGNS = freezeList(["flex-start", "center", "flex-end"]);
const LEGACY_VERTICAL_ALIGNS = Object.freeze({ top: "flex-start", middle: "center", bottom: "flex-end" });

function canonicalGraphicType(value = "shape") {
  const lower = String(value === null || value === undefined ? "" : value).toLowerCase();
  const type = TEXT_TYPE_ALIASES[lower] || lower;
  return GRAPHIC_TYPES.includes(type) ? type : null;
}

function isGraphicType(type) {
  return canonicalGraphicType(type) !== null;
}

function normalizeObject(raw, options = {}) {
  const source = isRecord(raw) ? raw : {};
  const type = canonicalGraphicType(source.type === undefined || source.type === null || source.type === "" ? "shape" : source.type);
  if (!type) return null;
  const defaultFontFamily = isRecord(options) && options.defaultFontFamily ? String(options.defaultFontFamily) : "Inter";
  const content = isRecord(source.content) ? { ...source.content } : {};
  const style = isRecord(source.style) ? { ...source.style } : {};
  const lineLike = type === "line" || type === "arrow" || type === "connector";
  const object = {
    id: text(source.id, ""),
    type,
    x: num(source.x, 100),
    y: num(source.y, 100),
    width: Math.max(1, num(source.width, lineLike ? 220 : 200)),
    height: Math.max(1, num(source.height, lineLike ? Math.max(1, num(style.lineWidth, 3)) : 100)),
    z: num(source.z, 1),
    rotation: type === "connector" ? 0 : num(source.rotation, 0),
    opacity: clamp(num(source.opacity, 1), 0, 1),
    visible: source.visible !== false,
    locked: source.locked === true,
    lockAspectRatio: type === "image" ? source.lockAspectRatio !== false : source.lockAspectRatio === true,
    groupId: text(source.groupId, ""),
    parentId: type === "connector" ? "" : text(source.parentId, ""),
    name: text(source.name, type),
    title: text(firstDefined(source.title, source.accessibilityTitle), ""),
    altText: text(firstDefined(source.altText, source.description, source.accessibilityDescription), ""),
    content,
    style,
  };
  if (type === "shape") normalizeShapeFields(source, content, style, defaultFontFamily);
  else if (type === "line" || type === "arrow") normalizeLineFields(source, style, type);
  else if (type === "connector") normalizeConnectorFields(content, style);
  else if (type === "text") normalizeTextFields(source, content, style, defaultFontFamily);
  else normalizeImageFields(source, content, style);
  return object;
}

// Items may be objects or their page nodes (which carry the group in data-doc-group-id).
function objectCommandState(objects) {
  const items = (Array.isArray(objects) ? objects : []).filter(Boolean);
  const count = items.length;
  const hasGroup = items.some((item) => Boolean(itemGroupId(item)));
  const disabled = { front: count < 1, forward: count < 1, backward: count < 1, back: count < 1, group: count < 2, ungroup: !hasGroup, delete: count < 1 };
  const commands = {};
  for (const command of OBJECT_COMMANDS) commands[command] = { disabled: disabled[command] };
  return { count, hasGroup, commands };
}

function selectionCapabilities(objects) {
  const items = (Array.isArray(objects) ? objects : []).filter(Boolean);
  const typeNames = items.map(objectTypeName);
  const types = [...new Set(typeNames)];
  const count = items.length;
  const allUnlocked = count > 0 && items.every((item) => item.locked !== true);
  const allGraphics = count > 0 && items.every((item) => isGraphicType(item.type));
  const transformable = allUnlocked && allGraphics && !typeNames.includes("connector");
  const formats = (allowed) => allUnlocked && typeNames.every((type) => allowed.includes(type));
  return {
    count,
    single: count === 1,
    mixed: types.length > 1,
    types,
    allUnlocked,
    allGraphics,
    canMove: allUnlocked,
    canResize: transformable,
    canRotate: transformable,
    canGroup: allUnlocked && count > 1,
    canUngroup: items.some((item) => Boolean(itemGroupId(item))),
    canCrop: count === 1 && allUnlocked && typeNames[0] === "image",
    canFormatFill: formats(["shape", "text"]),
    canFormatLine: formats(["shape", "line", "arrow", "connector", "image", "text"]),
    canFormatShadow: formats(["shape", "line", "arrow", "connector", "image", "text", "chart", "table"]),
    canFormatEffects: formats(["shape", "line", "arrow", "connector", "image", "text", "chart", "table"]),
    canFormatCorners: formats(["shape", "image", "chart", "table"]),
  };
}

function normalizeShapeFields(source, content, style, defaultFontFamily) {
  content.shapeType = normalizeShapeType(firstDefined(content.shapeType, source.shape, source.shapeType));
  content.text = text(firstDefined(content.text, source.text), "");
  style.fillType = choice(style.fillType, ["color", "solid", "gradient", "image", "none"], "color");
  style.fill = text(firstDefined(style.fill, source.fillColor), "#e8eef2");
  style.borderColor = text(firstDefined(style.borderColor, source.lineColor), "#667085");
  style.borderWidth = clamp(num(firstDefined(style.borderWidth, source.lineWidth), 1), 0, 40);
  style.lineStyle = lineStyleValue(style.lineStyle, source.lineStyle);
  style.radius = clamp(num(style.radius, 0), 0, 300);
  style.fontFamily = text(firstDefined(style.fontFamily, source.fontFamily), defaultFontFamily);
  style.fontSize = clamp(num(style.fontSize, 18), 6, 240);
  style.color = text(firstDefined(style.color, source.textColor), "#17202a");
  style.textAlign = choice(style.textAlign, ["left", "center", "right", "justify"], "center");
  style.verticalAlign = verticalAlignValue(style.verticalAlign, source.verticalAlign, "center");
}

function normalizeLineFields(source, style, type) {
  style.color = text(firstDefined(style.color, source.lineColor), "#667085");
  style.lineWidth = clamp(num(style.lineWidth, 3), 1, 40);
  style.lineStyle = lineStyleValue(style.lineStyle, source.lineStyle);
  style.lineCap = choice(style.lineCap, LINE_CAPS, "round");
  style.startMarker = choice(style.startMarker, MARKERS, "none");
  style.endMarker = choice(style.endMarker, MARKERS, type === "arrow" || source.lineKind === "arrow" ? "arrow" : "none");
}

function normalizeConnectorFields(content, style) {
  content.fromId = text(content.fromId, "");
  content.toId = text(content.toId, "");
  content.routing = content.routing === "elbow" ? "elbow" : "straight";
  for (const [key, fallback] of [["startX", 3], ["startY", 50], ["endX", 97], ["endY", 50]]) {
    content[key] = clamp(num(content[key], fallback), 0, 100);
  }
  content.fromAnchor = normalizeConnectorAnchor(content.fromAnchor);
  content.toAnchor = normalizeConnectorAnchor(content.toAnchor);
  style.color = text(style.color, "#667085");
  style.lineWidth = clamp(num(style.lineWidth, 3), 1, 40);
  style.lineStyle = choice(style.lineStyle, LINE_STYLES, "solid");
  style.startMarker = style.startMarker === "arrow" ? "arrow" : "none";
  style.endMarker = style.endMarker === "none" ? "none" : "arrow";
}

function normalizeTextFields(source, content, style, defaultFontFamily) {
  content.text = text(firstDefined(content.text, source.text), "Text");
  content.html = text(content.html, content.text);
  style.fontFamily = text(firstDefined(style.fontFamily, source.fontFamily), defaultFontFamily);
  style.fontSize = clamp(num(style.fontSize, 18), 6, 240);
  style.fontWeight = style.fontWeight !== undefined && style.fontWeight !== null && style.fontWeight !== ""
    ? style.fontWeight : source.bold === true ? "700" : "400";
  style.fontStyle = style.fontStyle !== undefined && style.fontStyle !== null && style.fontStyle !== ""
    ? style.fontStyle : source.italic === true ? "italic" : "normal";
  style.color = text(style.color, "#17202a");
  style.textAlign = choice(style.textAlign, ["left", "center", "right", "justify"], "left");
  style.verticalAlign = verticalAlignValue(style.verticalAlign, source.verticalAlign, "flex-start");
  style.padding = clamp(num(style.padding, 7), 0, 96);
}

function normalizeImageFields(source, content, style) {
  content.src = text(firstDefined(content.src, content.dataUrl, source.dataUrl), "");
  content.fileName = text(firstDefined(content.fileName, source.name), "");
  const crop = isRecord(content.crop) ? content.crop : isRecord(source.crop) ? source.crop : {};
  content.crop = {
    left: clamp(num(crop.left, 0), 0, 100), top: clamp(num(crop.top, 0), 0, 100),
    right: clamp(num(crop.right, 0), 0, 100), bottom: clamp(num(crop.bottom, 0), 0, 100),
  };
  style.objectFit = choice(style.objectFit, ["contain", "cover", "fill"], "contain");
  style.imageMask = text(style.imageMask, "none");
  style.maskRadius = clamp(num(style.maskRadius, 0), 0, 1000);
  style.borderColor = text(style.borderColor, "#667085");
  style.borderWidth = clamp(num(style.borderWidth, 0), 0, 40);
}

function lineStyleValue(value, legacy) {
  if (LINE_STYLES.includes(value)) return value;
  if (legacy === "dash") return "dashed";
  if (legacy === "dot") return "dotted";
  return LINE_STYLES.includes(legacy) ? legacy : "solid";
}

function verticalAlignValue(value, legacy, fallback) {
  if (VERTICAL_ALIGNS.includes(value)) return value;
  return LEGACY_VERTICAL_ALIGNS[legacy] || LEGACY_VERTICAL_ALIGNS[value] || fallback;
}

function objectTypeName(object) {
  return canonicalGraphicType(object.type) || String(object.type);
}

function itemGroupId(item) {
  if (item.dataset && typeof item.dataset === "object" && item.groupId === undefined) return item.dataset.docGroupId || "";
  return item.groupId || "";
}
