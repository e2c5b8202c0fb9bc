// Objects of the played copy: the fields every object shares, then the few per-type fields the player
// reads. An entry that is not an object of a known type is dropped, but positions used for default ids
// and stacking still count it, so the defaults do not shift when one entry is broken.

const { BLEND_MODES, SHADOW_MODES, FLOWCHART_KINDS, LINE_MARKERS, ANIMATION_TYPES } = objectKinds;
const CONNECTOR_SIDES = Object.freeze(["left", "right", "top", "bottom"]);

const OBJECT_TYPE_RULES = Object.freeze({
  text: normalizeTextObject,
  shape: normalizeShapeObject,
  path: normalizePathObject,
  line: normalizeLineObject,
  flowchart: normalizeFlowchartObject,
  connector: normalizeConnectorObject,
  table: normalizeTableObject,
});

function normalizeObjectList(list, context) {
  if (!Array.isArray(list)) return [];
  const objects = [];
  list.forEach((entry, index) => {
    if (!isRecord(entry) || !core.isPresentationObjectType(entry.type) || typeof entry.type !== "string") return;
    objects.push(normalizeRuntimeObject(entry, index + 1, context));
  });
  return objects;
}

function normalizeRuntimeObject(raw, position, context) {
  const object = core.clone(raw);
  object.id = textOr(object.id, `object-${position}`);
  object.name = textOr(object.name, object.type);
  if (!isRecord(object.content)) object.content = {};
  if (!isRecord(object.style)) object.style = {};
  object.x = core.num(object.x, 0);
  object.y = core.num(object.y, 0);
  object.width = Math.max(1, core.num(object.width, 200));
  object.height = Math.max(1, core.num(object.height, 100));
  object.rotation = core.num(object.rotation, 0);
  object.z = core.num(object.z, position);
  object.opacity = numberIn(object.opacity, 1, 0, 1);
  object.visible = object.visible !== false;
  object.locked = object.locked === true;
  object.parentId = "";
  normalizeObjectEffects(object.style);
  object.accessibility = normalizeObjectAccessibility(object.accessibility, context.language);
  object.animation = normalizeObjectAnimation(object.animation);
  delete object.events;
  delete object.states;
  const typeRule = OBJECT_TYPE_RULES[object.type];
  if (typeRule) typeRule(object, context);
  return object;
}

function normalizeObjectEffects(style) {
  style.blendMode = choiceOr(style.blendMode, BLEND_MODES, "normal");
  style.flipX = style.flipX === true;
  style.flipY = style.flipY === true;
  style.effectShadow = choiceOr(style.effectShadow, SHADOW_MODES, "none");
  style.shadowColor = /^#[0-9a-f]{6}$/i.test(String(style.shadowColor)) ? style.shadowColor : "#101828";
  style.shadowAngle = ((core.num(style.shadowAngle, 90) % 360) + 360) % 360;
  style.shadowDistance = numberIn(style.shadowDistance, 6, 0, 100);
  style.shadowBlur = numberIn(style.shadowBlur, 12, 0, 100);
  style.shadowOpacity = numberIn(style.shadowOpacity, 25, 0, 100);
  style.blur = numberIn(style.blur, 0, 0, 40);
}

function normalizeObjectAccessibility(raw, language) {
  const source = isRecord(raw) ? raw : {};
  const plain = (value) => (typeof value === "string" ? value : "");
  return {
    label: plain(source.label),
    description: plain(source.description),
    transcript: plain(source.transcript),
    captionsVtt: plain(source.captionsVtt),
    decorative: source.decorative === true,
    role: textOr(source.role, "auto"),
    captionsLanguage: textOr(source.captionsLanguage, language || "en"),
    captionsLabel: textOr(source.captionsLabel, "Captions"),
    captionsDefault: source.captionsDefault !== false,
  };
}

function normalizeObjectAnimation(raw) {
  const animation = isRecord(raw) ? raw : {};
  const simple = (value, duration) => {
    const source = isRecord(value) ? value : {};
    return {
      type: choiceOr(source.type, ANIMATION_TYPES, "none"),
      duration: Math.max(0, core.num(source.duration, duration)),
      delay: Math.max(0, core.num(source.delay, 0)),
    };
  };
  const motion = isRecord(animation.motionPath) ? animation.motionPath : {};
  animation.enter = simple(animation.enter, 0.5);
  animation.exit = simple(animation.exit, 0.35);
  animation.motionPath = {
    points: parseMotionPoints(motion.points).map(([x, y]) => `${x}, ${y}`).join("\n"),
    curve: motion.curve === "linear" ? "linear" : "smooth",
    duration: numberIn(motion.duration, 1, 0.05, 20),
    delay: numberIn(motion.delay, 0, 0, 60),
  };
  return animation;
}

// Motion points are stored as text, one "x, y" pair per line (";" also separates pairs); a value that
// is not a number counts as 0 and a line without two parts is dropped.
function parseMotionPoints(value) {
  const source = Array.isArray(value) ? value.join("\n") : typeof value === "string" ? value : "";
  return source.split(/[\r\n;]+/).map((line) => line.trim()).filter(Boolean)
    .map((line) => line.split(","))
    .filter((parts) => parts.length >= 2)
    .map((parts) => [core.num(parts[0].trim(), 0), core.num(parts[1].trim(), 0)]);
}

function normalizeTextObject(object, context) {
  const { content, style } = object;
  const typography = context.typography;
  content.text = typeof content.text === "string" ? content.text : "";
  const html = typeof content.html === "string" ? content.html : "";
  content.html = sanitizeRichText(html || escapeTextLines(content.text));
  style.fontFamily = presentOr(style.fontFamily, typography.fontFamily);
  style.fontWeight = presentOr(style.fontWeight, typography.fontWeight);
  style.color = presentOr(style.color, typography.color);
  style.fontSize = numberIn(style.fontSize, typography.fontSize, 8, 240);
}

function normalizeShapeObject(object, context) {
  const { content, style } = object;
  const shape = context.shape;
  content.shapeType = choiceOr(content.shapeType, SHAPE_TYPES, "rectangle");
  style.fill = presentOr(style.fill, shape.fill);
  style.borderColor = presentOr(style.borderColor, shape.borderColor);
  style.lineStyle = presentOr(style.lineStyle, shape.lineStyle);
  style.borderWidth = numberIn(style.borderWidth, shape.borderWidth, 0, 30);
  style.radius = numberIn(style.radius, shape.radius, 0, 300);
}

function normalizePathObject(object) {
  const style = object.style;
  object.content = core.normalizePathContent(object.content);
  style.fill = presentOr(style.fill, "#e8eef2");
  style.borderColor = presentOr(style.borderColor, "#667085");
  style.borderWidth = numberIn(style.borderWidth, 3, 0, 40);
  style.lineStyle = presentOr(style.lineStyle, "solid");
}

function normalizeLineObject(object) {
  const style = object.style;
  style.color = presentOr(style.color, "#667085");
  style.lineWidth = numberIn(style.lineWidth, 3, 1, 40);
  style.lineStyle = presentOr(style.lineStyle, "solid");
  style.startMarker = choiceOr(style.startMarker, LINE_MARKERS, "none");
  style.endMarker = choiceOr(style.endMarker, LINE_MARKERS, "none");
}

function normalizeFlowchartObject(object, context) {
  const { content, style } = object;
  content.flowType = choiceOr(content.flowType, FLOWCHART_KINDS, "process");
  content.text = presentOr(content.text, "Process");
  style.fill = presentOr(style.fill, "#ffffff");
  style.borderColor = presentOr(style.borderColor, "#667085");
  style.borderWidth = numberIn(style.borderWidth, 2, 0, 30);
  style.color = presentOr(style.color, "#17202a");
  style.fontFamily = presentOr(style.fontFamily, context.typography.fontFamily);
  style.fontSize = numberIn(style.fontSize, 22, 8, 120);
  style.fontWeight = presentOr(style.fontWeight, "600");
}

function normalizeConnectorObject(object) {
  const { content, style } = object;
  const anchor = (value) => (isRecord(value) && CONNECTOR_SIDES.includes(value.side)
    ? { side: value.side, t: numberIn(value.t, 50, 0, 100) } : null);
  content.fromId = typeof content.fromId === "string" ? content.fromId : "";
  content.toId = typeof content.toId === "string" ? content.toId : "";
  content.routing = content.routing === "elbow" ? "elbow" : "straight";
  content.startX = numberIn(content.startX, 3, 0, 100);
  content.startY = numberIn(content.startY, 50, 0, 100);
  content.endX = numberIn(content.endX, 97, 0, 100);
  content.endY = numberIn(content.endY, 50, 0, 100);
  content.fromAnchor = anchor(content.fromAnchor);
  content.toAnchor = anchor(content.toAnchor);
  style.color = presentOr(style.color, "#667085");
  style.lineWidth = numberIn(style.lineWidth, 3, 1, 40);
  style.lineStyle = presentOr(style.lineStyle, "solid");
  style.startMarker = style.startMarker === "arrow" ? "arrow" : "none";
  style.endMarker = style.endMarker === "none" ? "none" : "arrow";
  object.rotation = 0;
}

function normalizeTableObject(object, context) {
  const { content, style } = object;
  content.rows = roundedIn(content.rows, 4, 1, 30);
  content.columns = roundedIn(content.columns, 4, 1, 12);
  if (!Array.isArray(content.cells)) content.cells = [];
  if (!Array.isArray(content.cellStyles)) content.cellStyles = [];
  content.mergedCells = normalizeMergedCells(content.mergedCells, content.rows, content.columns);
  style.background = presentOr(style.background, "#ffffff");
  style.headerBackground = presentOr(style.headerBackground, "#eef4f1");
  style.color = presentOr(style.color, "#17202a");
  style.headerColor = presentOr(style.headerColor, style.color);
  style.borderColor = presentOr(style.borderColor, "#cfd8d3");
  style.borderWidth = numberIn(style.borderWidth, 1, 0, 12);
  style.fontFamily = presentOr(style.fontFamily, context.typography.fontFamily);
  style.fontSize = numberIn(style.fontSize, 18, 8, 80);
  style.fontWeight = presentOr(style.fontWeight, "400");
  style.cellPadding = numberIn(style.cellPadding, 10, 0, 40);
  style.radius = numberIn(style.radius, 6, 0, 60);
}

// Merges are kept in order; one that covers a single cell, or any cell an earlier merge already
// covers, is dropped.
function normalizeMergedCells(list, rows, columns) {
  const covered = new Set();
  const kept = [];
  for (const entry of Array.isArray(list) ? list : []) {
    if (!isRecord(entry)) continue;
    const row = roundedIn(entry.row, 0, 0, rows - 1);
    const column = roundedIn(entry.column, 0, 0, columns - 1);
    const rowSpan = roundedIn(entry.rowSpan, 1, 1, rows - row);
    const columnSpan = roundedIn(entry.columnSpan, 1, 1, columns - column);
    if (rowSpan * columnSpan === 1) continue;
    const cells = [];
    for (let r = row; r < row + rowSpan; r += 1) {
      for (let c = column; c < column + columnSpan; c += 1) cells.push(`${r}:${c}`);
    }
    if (cells.some((cell) => covered.has(cell))) continue;
    cells.forEach((cell) => covered.add(cell));
    kept.push({ row, column, rowSpan, columnSpan });
  }
  return kept;
}
