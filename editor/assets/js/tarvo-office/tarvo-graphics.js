// Tarvo Graphics: the editor's stateless graphics kit. This file holds its constant tables and the
// normalisers the document model uses: graphic objects (shape, line, arrow, connector, text, image,
// with their older flat field names), shadow and advanced effect fields, and connector anchors.
(function () {
  "use strict";

  const freezeList = (items) => Object.freeze([...items]);
  const SHAPE_TYPES = freezeList(["rectangle", "oval", "triangle", "diamond", "pentagon", "hexagon", "octagon",
    "parallelogram", "trapezoid", "star", "arrow-right", "arrow-left", "arrow-up", "arrow-down", "chevron", "cross", "heart"]);
  const GRAPHIC_TYPES = freezeList(["shape", "line", "arrow", "connector", "text", "image"]);
  const LINE_STYLES = freezeList(["solid", "dashed", "dotted"]);
  const LINE_CAPS = freezeList(["butt", "round", "square"]);
  const MARKERS = freezeList(["none", "arrow", "circle", "square"]);
  const RESIZE_HANDLES = freezeList(["nw", "n", "ne", "e", "se", "s", "sw", "w"]);
  const OBJECT_UX_DRAW_TYPES = freezeList(["shape", "line", "arrow", "connector", "text"]);
  const OBJECT_COMMANDS = freezeList(["front", "forward", "backward", "back", "group", "ungroup", "delete"]);
  const CONNECTOR_SIDES = freezeList(["left", "right", "top", "bottom"]);
  const SHAPE_POINTS = Object.freeze({
    star: "50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35",
    triangle: "50,0 100,100 0,100",
    diamond: "50,0 100,50 50,100 0,50",
    pentagon: "50,0 98,38 80,100 20,100 2,38",
    hexagon: "25,0 75,0 100,50 75,100 25,100 0,50",
    octagon: "29,0 71,0 100,29 100,71 71,100 29,100 0,71 0,29",
    parallelogram: "20,0 100,0 80,100 0,100",
    trapezoid: "20,0 80,0 100,100 0,100",
    "arrow-right": "0,20 62,20 62,0 100,50 62,100 62,80 0,80",
    "arrow-left": "100,20 38,20 38,0 0,50 38,100 38,80 100,80",
    "arrow-up": "20,100 20,38 0,38 50,0 100,38 80,38 80,100",
    "arrow-down": "20,0 20,62 0,62 50,100 100,62 80,62 80,0",
    chevron: "0,0 62,0 100,50 62,100 0,100 38,50",
    cross: "35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35",
  });
  const SHAPE_PATHS = Object.freeze({
    heart: "M50 100 C41.6667 89.0244 0 63.4146 0 31.7073 C0 13.4146 13.0952 0 29.7619 0 C39.2857 0 46.4286 4.878 50 13.4146 C53.5714 4.878 60.7143 0 70.2381 0 C86.9048 0 100 13.4146 100 31.7073 C100 63.4146 58.3333 89.0244 50 100 Z",
  });
  const SHADOW_PRESETS = Object.freeze({
    none: null,
    soft: Object.freeze({ distance: 3, blur: 6, opacity: 18 }),
    medium: Object.freeze({ distance: 7, blur: 12, opacity: 24 }),
    strong: Object.freeze({ distance: 12, blur: 20, opacity: 32 }),
  });
  const GLOW_PRESETS = Object.freeze({
    none: null,
    soft: Object.freeze({ radius: 4, opacity: 25 }),
    medium: Object.freeze({ radius: 8, opacity: 38 }),
    strong: Object.freeze({ radius: 14, opacity: 52 }),
  });
  const REFLECTION_PRESETS = Object.freeze({
    none: null,
    tight: Object.freeze({ distance: 2, opacity: 28, blur: 0, size: 42 }),
    half: Object.freeze({ distance: 4, opacity: 24, blur: 1, size: 58 }),
    full: Object.freeze({ distance: 6, opacity: 20, blur: 2, size: 82 }),
  });
  const TEXT_TYPE_ALIASES = Object.freeze({ "text-frame": "text", textframe: "text", textbox: "text", "text-box": "text", picture: "image", photo: "image" });
  const VERTICAL_ALIGNS = freezeList(["flex-start", "center", "flex-end"]);
  const LEGACY_VERTICAL_ALIGNS = Object.freeze({ top: "flex-start", middle: "center", bottom: "flex-end" });

  function normalizeShapeType(kind = "rectangle") {
    const value = String(kind === null || kind === undefined ? "" : kind).toLowerCase();
    const shape = value === "ellipse" ? "oval" : value;
    return SHAPE_TYPES.includes(shape) ? shape : "rectangle";
  }

  function canonicalGraphicType(value = "shape") {
    const lower = String(value === null || value === undefined ? "" : value).toLowerCase();
    const type = TEXT_TYPE_ALIASES[lower] || lower;
    return GRAPHIC_TYPES.includes(type) ? type : null;
  }

  function isGraphicType(type) {
    return canonicalGraphicType(type) !== null;
  }

  function normalizeShadowStyle(style) {
    const source = isRecord(style) ? style : {};
    const mode = presetMode(source.effectShadow, SHADOW_PRESETS);
    const preset = SHADOW_PRESETS[mode] || SHADOW_PRESETS.medium;
    return {
      effectShadow: mode,
      shadowColor: hexColor(source.shadowColor, "#101828"),
      shadowAngle: wrapAngle(num(source.shadowAngle, 90)),
      shadowDistance: clamp(num(source.shadowDistance, preset.distance), 0, 100),
      shadowBlur: clamp(num(source.shadowBlur, preset.blur), 0, 100),
      shadowOpacity: clamp(num(source.shadowOpacity, preset.opacity), 0, 100),
    };
  }

  function normalizeAdvancedEffects(style) {
    const source = isRecord(style) ? style : {};
    const glowMode = presetMode(source.effectGlow, GLOW_PRESETS);
    const glow = GLOW_PRESETS[glowMode] || GLOW_PRESETS.medium;
    const reflectionMode = presetMode(source.effectReflection, REFLECTION_PRESETS);
    const reflection = REFLECTION_PRESETS[reflectionMode] || REFLECTION_PRESETS.half;
    return {
      effectGlow: glowMode,
      glowColor: hexColor(source.glowColor, "#5b8def"),
      glowRadius: clamp(num(source.glowRadius, glow.radius), 0, 100),
      glowOpacity: clamp(num(source.glowOpacity, glow.opacity), 0, 100),
      softEdges: clamp(num(source.softEdges, 0), 0, 50),
      effectReflection: reflectionMode,
      reflectionDistance: clamp(num(source.reflectionDistance, reflection.distance), 0, 100),
      reflectionOpacity: clamp(num(source.reflectionOpacity, reflection.opacity), 0, 100),
      reflectionBlur: clamp(num(source.reflectionBlur, reflection.blur), 0, 40),
      reflectionSize: clamp(num(source.reflectionSize, reflection.size), 5, 100),
    };
  }

  function normalizeConnectorAnchor(value) {
    if (!isRecord(value) || !CONNECTOR_SIDES.includes(value.side)) return null;
    const position = value.t !== undefined ? value.t : value.offset;
    return { side: value.side, t: clamp(num(position, 50), 0, 100) };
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

  // ---- helpers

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

  function isRecord(value) {
    return Boolean(value) && typeof value === "object" && !Array.isArray(value);
  }

  // Lenient number reading: anything that converts to a finite number (null and "" read as 0).
  function num(value, fallback) {
    if (value === undefined) return fallback;
    const number = Number(value);
    return Number.isFinite(number) ? number : fallback;
  }

  function clamp(value, min, max) {
    const number = Number(value);
    if (!Number.isFinite(number)) return min;
    return Math.min(max, Math.max(min, number));
  }

  function text(value, fallback) {
    return value === undefined || value === null ? fallback : String(value);
  }

  function choice(value, allowed, fallback) {
    return allowed.includes(value) ? value : fallback;
  }

  function firstDefined(...values) {
    return values.find((value) => value !== undefined && value !== null);
  }

  function hexColor(value, fallback) {
    return typeof value === "string" && /^#[0-9a-f]{6}$/i.test(value) ? value.toLowerCase() : fallback;
  }

  function wrapAngle(value) {
    const angle = value % 360;
    return angle < 0 ? angle + 360 : angle;
  }

  function presetMode(value, presets) {
    if (value === undefined || value === null || value === "" || value === "none") return "none";
    return Object.prototype.hasOwnProperty.call(presets, value) ? value : "custom";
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

  window.TarvoGraphics = Object.freeze({
    VERSION: "1.23.0",
    SHAPE_TYPES,
    SHAPE_POINTS,
    SHAPE_PATHS,
    GRAPHIC_TYPES,
    LINE_STYLES,
    LINE_CAPS,
    MARKERS,
    RESIZE_HANDLES,
    OBJECT_UX_DRAW_TYPES,
    OBJECT_COMMANDS,
    SHADOW_PRESETS,
    GLOW_PRESETS,
    REFLECTION_PRESETS,
    normalizeShapeType,
    canonicalGraphicType,
    isGraphicType,
    normalizeObject,
    normalizeShadowStyle,
    normalizeAdvancedEffects,
    normalizeConnectorAnchor,
  });
})();
