// Connectors in the player: attached ends are placed on the facing sides of the objects they join (or
// on their stored anchors) and the box is rebuilt around the two points; the line is drawn by the
// connector's one view in the object kinds' registry.

const CONNECTOR_SIDE_ORDER = Object.freeze(["left", "right", "top", "bottom"]);
const CONNECTOR_MIN_EXTENT = 20;

objectGeometryResolvers.connector = function resolveConnectorGeometry(player, object, list) {
  const content = object.content;
  const find = (id) => (id && Array.isArray(list) ? list.find((candidate) => candidate && candidate.id === id) || null : null);
  const source = find(content.fromId);
  const target = find(content.toId);
  if ((!source && !target) || source === target) return object;
  return connectorGeometry(object, source, target);
};

// The connector drawn between its source and target; either may be missing.
function connectorGeometry(object, source, target) {
  const content = object.content;
  const W = core.num(object.width, 1);
  const H = core.num(object.height, 1);
  const x = core.num(object.x, 0);
  const y = core.num(object.y, 0);
  let start = { x: x + W * core.num(content.startX, 3) / 100, y: y + H * core.num(content.startY, 50) / 100 };
  let end = { x: x + W * core.num(content.endX, 97) / 100, y: y + H * core.num(content.endY, 50) / 100 };
  if (source) {
    const bounds = visibleBounds(source);
    const toward = target ? boundsCentre(visibleBounds(target)) : end;
    start = anchorPoint(bounds, content.fromAnchor || anchorToward(bounds, toward));
  }
  if (target) {
    const bounds = visibleBounds(target);
    const toward = source ? boundsCentre(visibleBounds(source)) : start;
    end = anchorPoint(bounds, content.toAnchor || anchorToward(bounds, toward));
  }
  const [left, width] = spanWithMinimum(start.x, end.x);
  const [top, height] = spanWithMinimum(start.y, end.y);
  const percent = (value, origin, size) => core.clamp((value - origin) / size * 100, 0, 100);
  return {
    ...object,
    x: left, y: top, width, height, rotation: 0,
    content: {
      ...content,
      startX: percent(start.x, left, width), startY: percent(start.y, top, height),
      endX: percent(end.x, left, width), endY: percent(end.y, top, height),
    },
  };
}

function spanWithMinimum(a, b) {
  const low = Math.min(a, b);
  const extent = Math.abs(b - a);
  if (extent >= CONNECTOR_MIN_EXTENT) return [low, extent];
  return [(a + b) / 2 - CONNECTOR_MIN_EXTENT / 2, CONNECTOR_MIN_EXTENT];
}

// The axis-aligned bounds of an object's rotated box.
function visibleBounds(object) {
  const w = Math.max(1, core.num(object.width, 1));
  const h = Math.max(1, core.num(object.height, 1));
  const r = core.num(object.rotation, 0) * Math.PI / 180;
  const width = w * Math.abs(Math.cos(r)) + h * Math.abs(Math.sin(r));
  const height = w * Math.abs(Math.sin(r)) + h * Math.abs(Math.cos(r));
  const cx = core.num(object.x, 0) + w / 2;
  const cy = core.num(object.y, 0) + h / 2;
  return { left: cx - width / 2, top: cy - height / 2, width, height };
}

function boundsCentre(bounds) {
  return { x: bounds.left + bounds.width / 2, y: bounds.top + bounds.height / 2 };
}

// The point of the bounds facing a point, expressed as the nearest side and a position along it.
function anchorToward(bounds, point) {
  const centre = boundsCentre(bounds);
  const dx = point.x - centre.x;
  const dy = point.y - centre.y;
  const right = bounds.left + bounds.width;
  const bottom = bounds.top + bounds.height;
  const on = Math.abs(dx) >= Math.abs(dy)
    ? { x: dx >= 0 ? right : bounds.left, y: core.clamp(point.y, bounds.top, bottom) }
    : { x: core.clamp(point.x, bounds.left, right), y: dy >= 0 ? bottom : bounds.top };
  const distances = { left: Math.abs(on.x - bounds.left), right: Math.abs(on.x - right), top: Math.abs(on.y - bounds.top), bottom: Math.abs(on.y - bottom) };
  const side = CONNECTOR_SIDE_ORDER.reduce((best, candidate) => (distances[candidate] < distances[best] ? candidate : best));
  const along = side === "left" || side === "right"
    ? (on.y - bounds.top) / Math.max(1e-9, bounds.height) : (on.x - bounds.left) / Math.max(1e-9, bounds.width);
  return { side, t: core.clamp(along * 100, 0, 100) };
}

function anchorPoint(bounds, anchor) {
  const t = core.clamp(core.num(anchor.t, 50), 0, 100) / 100;
  if (anchor.side === "left") return { x: bounds.left, y: bounds.top + bounds.height * t };
  if (anchor.side === "right") return { x: bounds.left + bounds.width, y: bounds.top + bounds.height * t };
  if (anchor.side === "top") return { x: bounds.left + bounds.width * t, y: bounds.top };
  return { x: bounds.left + bounds.width * t, y: bounds.top + bounds.height };
}
