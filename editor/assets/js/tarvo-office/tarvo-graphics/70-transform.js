// Transform gestures (move, resize, rotate) and the tool controller that holds the current tool with
// at most one draw and one transform gesture.

const TRANSFORM_MODES = freezeList(["move", "resize", "rotate"]);

function createTransformSession(object, mode, pointer, options = {}) {
  const settings = isRecord(options) ? options : {};
  const source = isRecord(settings.initial) ? settings.initial : isRecord(object) ? object : {};
  const initial = {
    x: num(firstDefined(source.x, source.left), 0),
    y: num(firstDefined(source.y, source.top), 0),
    width: Math.max(1, num(source.width, 1)),
    height: Math.max(1, num(source.height, 1)),
    rotation: num(source.rotation, 0),
  };
  const start = point(pointer);
  const scale = num(settings.deltaScale, 1);
  return {
    mode: choice(mode, TRANSFORM_MODES, "move"),
    handle: settings.handle ? String(settings.handle) : "",
    start,
    current: { ...start },
    center: isRecord(settings.center) ? point(settings.center) : { x: initial.x + initial.width / 2, y: initial.y + initial.height / 2 },
    initial,
    minWidth: Math.max(1, num(settings.minWidth, 10)),
    minHeight: Math.max(1, num(settings.minHeight, 10)),
    lockAspect: settings.lockAspect === true,
    deltaScaleX: num(settings.deltaScaleX, scale),
    deltaScaleY: num(settings.deltaScaleY, scale),
    minDrag: num(settings.minDrag, 2),
    moved: false,
    patch: { ...initial },
  };
}

function updateTransformSession(session, pointer, options = {}) {
  const settings = isRecord(options) ? options : {};
  const current = point(pointer);
  const rawX = current.x - session.start.x;
  const rawY = current.y - session.start.y;
  const scaleX = num(firstDefined(settings.deltaScaleX, settings.deltaScale), session.deltaScaleX);
  const scaleY = num(firstDefined(settings.deltaScaleY, settings.deltaScale), session.deltaScaleY);
  const dx = rawX * scaleX;
  const dy = rawY * scaleY;
  session.current = current;
  if (Math.hypot(rawX, rawY) >= session.minDrag) session.moved = true;
  const { initial } = session;
  if (session.mode === "rotate") {
    const rotation = rotationDelta(session.center, session.start, current, initial.rotation,
      { snap: settings.snap === true, snapStep: settings.snapStep || 15 });
    session.patch = { ...initial, rotation };
  } else if (session.mode === "resize") {
    const box = resizeObjectBounds(initial, session.handle || "se", dx, dy, {
      rotation: num(settings.rotation, initial.rotation),
      lockAspect: settings.lockAspect === true || session.lockAspect,
      minWidth: num(settings.minWidth, session.minWidth),
      minHeight: num(settings.minHeight, session.minHeight),
    });
    session.patch = { x: box.left, y: box.top, width: box.width, height: box.height, rotation: initial.rotation };
  } else {
    session.patch = { ...initial, x: initial.x + dx, y: initial.y + dy };
  }
  return session.patch;
}

function finishTransformSession(session, pointer, options) {
  if (pointer !== undefined && pointer !== null) updateTransformSession(session, pointer, options);
  return { committed: session.moved, mode: session.mode, handle: session.handle, patch: session.patch, initial: session.initial };
}

function createObjectUxController({ shapeType = "rectangle", oneShot = true } = {}) {
  let tool = { type: "select", shapeType: normalizeShapeType(shapeType), oneShot: oneShot !== false };
  let draw = null;
  let transform = null;
  const toolCopy = () => ({ ...tool });

  return {
    activate(type, options = {}) {
      const settings = isRecord(options) ? options : {};
      const next = type === "select" ? "select" : canonicalDrawType(type);
      if (!next || type === undefined || type === null) return toolCopy();
      draw = null;
      transform = null;
      const shape = next === "shape" ? normalizeShapeType(firstDefined(settings.shapeType, settings.kind, tool.shapeType)) : tool.shapeType;
      tool = { type: next, shapeType: shape, oneShot: settings.oneShot !== false };
      return toolCopy();
    },
    cancel({ resetTool = true } = {}) {
      draw = null;
      transform = null;
      if (resetTool) tool = { ...tool, type: "select" };
      return toolCopy();
    },
    state() {
      return { tool: toolCopy(), drawing: Boolean(draw), transforming: Boolean(transform) };
    },
    get draw() {
      return draw;
    },
    get transform() {
      return transform;
    },
    get tool() {
      return toolCopy();
    },
    beginDraw(start, options = {}) {
      if (tool.type === "select") return null;
      const settings = isRecord(options) ? options : {};
      draw = createPrimitiveDrawSession(tool.type, start, tool.type === "shape" ? { ...settings, shapeType: tool.shapeType } : settings);
      return { type: draw.type, session: draw };
    },
    updateDraw(current, options) {
      return draw ? updatePrimitiveDrawSession(draw, current, options) : null;
    },
    finishDraw(current, options) {
      if (!draw) return null;
      const session = current !== undefined && current !== null ? updatePrimitiveDrawSession(draw, current, options) : draw;
      draw = null;
      if (tool.oneShot) tool = { ...tool, type: "select" };
      return { committed: session.moved, type: session.type, shapeType: session.kind || "", patch: primitiveObjectPatch(session), session };
    },
    beginTransform(object, mode, pointer, options) {
      transform = createTransformSession(object, mode, pointer, options);
      return transform;
    },
    updateTransform(pointer, options) {
      return transform ? updateTransformSession(transform, pointer, options) : null;
    },
    finishTransform(pointer, options) {
      if (!transform) return null;
      const result = finishTransformSession(transform, pointer, options);
      transform = null;
      return result;
    },
  };
}
