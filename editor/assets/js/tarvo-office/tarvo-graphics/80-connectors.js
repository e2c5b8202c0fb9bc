// Connector geometry: anchors on the sides of the objects a connector is glued to, the object a dragged
// end glues to, and the connector box rebuilt from its two ends (end points are stored in per cent of
// that box). Callers supply the bounds of other objects; without them the rotated boxes are used.

function normalizeConnectorAnchor(value) {
  if (!isRecord(value) || !CONNECTOR_SIDES.includes(value.side)) return null;
  const position = value.t !== undefined ? value.t : value.offset;
  return { side: value.side, t: clamp(num(position, 50), 0, 100) };
}

function connectorAnchorTowardBounds(bounds, towardPoint) {
  const box = boxEdges(bounds);
  const target = point(towardPoint);
  const dx = target.x - (box.left + box.width / 2);
  const dy = target.y - (box.top + box.height / 2);
  if (Math.abs(dx) >= Math.abs(dy)) return { x: dx >= 0 ? box.right : box.left, y: clamp(target.y, box.top, box.bottom) };
  return { x: clamp(target.x, box.left, box.right), y: dy >= 0 ? box.bottom : box.top };
}

function connectorAnchorFromPoint(bounds, value) {
  const box = boxEdges(bounds);
  const at = point(value);
  const distances = [Math.abs(at.x - box.left), Math.abs(at.x - box.right), Math.abs(at.y - box.top), Math.abs(at.y - box.bottom)];
  const side = CONNECTOR_SIDES[distances.indexOf(Math.min(...distances))];
  const along = side === "left" || side === "right"
    ? sidePercent(at.y - box.top, box.height) : sidePercent(at.x - box.left, box.width);
  return { side, t: along };
}

function connectorPointFromAnchor(bounds, anchor) {
  const valid = normalizeConnectorAnchor(anchor);
  if (!valid || !isRecord(bounds)) return null;
  const box = boxEdges(bounds);
  const share = valid.t / 100;
  if (valid.side === "left") return { x: box.left, y: box.top + share * box.height };
  if (valid.side === "right") return { x: box.right, y: box.top + share * box.height };
  if (valid.side === "top") return { x: box.left + share * box.width, y: box.top };
  return { x: box.left + share * box.width, y: box.bottom };
}

function connectorDefaultAnchor(bounds, towardPoint) {
  return connectorAnchorFromPoint(bounds, connectorAnchorTowardBounds(bounds, towardPoint));
}

function connectorSnapTargetAtPoint(at, connector, objects, { getBounds, excludeId, tolerance = 14, zoom = 1, isEligible, getZ } = {}) {
  const here = point(at);
  const reach = Math.max(4, num(tolerance, 14) / Math.max(0.25, num(zoom, 1)));
  const connectorId = isRecord(connector) ? connector.id : undefined;
  const near = [];
  for (const object of Array.isArray(objects) ? objects : []) {
    if (!isRecord(object) || object === connector || (connectorId !== undefined && object.id === connectorId)) continue;
    if ((excludeId !== undefined && excludeId !== null && excludeId !== "" && object.id === excludeId) || object.visible === false) continue;
    if (typeof isEligible === "function" ? !isEligible(object) : object.type === "connector") continue;
    const bounds = typeof getBounds === "function" ? getBounds(object) : visualObjectBounds(object);
    if (!isRecord(bounds)) continue;
    const box = boxEdges(bounds);
    const outX = Math.max(box.left - here.x, 0, here.x - box.right);
    const outY = Math.max(box.top - here.y, 0, here.y - box.bottom);
    if (outX > reach || outY > reach) continue;
    near.push({ object, inside: outX === 0 && outY === 0, distance: Math.hypot(outX, outY), z: typeof getZ === "function" ? num(getZ(object), 0) : zValue(object) });
  }
  near.sort((a, b) => Number(b.inside) - Number(a.inside) || a.distance - b.distance || b.z - a.z);
  return near.length ? near[0].object : null;
}

function connectorAbsoluteEndpoints(object, getPosition) {
  const position = objectPosition(object, getPosition);
  const content = isRecord(object.content) ? object.content : {};
  const width = num(object.width, 0);
  const height = num(object.height, 0);
  const at = (xKey, yKey, fx, fy) => ({
    x: position.x + (clamp(num(content[xKey], fx), 0, 100) / 100) * width,
    y: position.y + (clamp(num(content[yKey], fy), 0, 100) / 100) * height,
  });
  return { start: at("startX", "startY", 3, 50), end: at("endX", "endY", 97, 50) };
}

function connectorGeometryFromEndpoints(start, end, { minExtent = 20 } = {}) {
  const from = point(start);
  const to = point(end);
  const extent = num(minExtent, 20);
  const span = (a, b) => {
    const size = Math.abs(b - a);
    return size < extent ? { origin: (a + b) / 2 - extent / 2, size: extent } : { origin: Math.min(a, b), size };
  };
  const across = span(from.x, to.x);
  const down = span(from.y, to.y);
  const percent = (value, axis) => (axis.size > 0 ? ((value - axis.origin) / axis.size) * 100 : 50);
  return {
    x: across.origin, y: down.origin, width: across.size, height: down.size, rotation: 0,
    startX: percent(from.x, across), startY: percent(from.y, down), endX: percent(to.x, across), endY: percent(to.y, down),
  };
}

function applyConnectorEndpoints(object, start, end, { setPosition, setSize, minExtent = 20 } = {}) {
  const geometry = connectorGeometryFromEndpoints(start, end, { minExtent });
  object.rotation = 0;
  if (typeof setPosition === "function") setPosition(object, geometry.x, geometry.y);
  else Object.assign(object, { x: geometry.x, y: geometry.y });
  if (typeof setSize === "function") setSize(object, geometry.width, geometry.height);
  else Object.assign(object, { width: geometry.width, height: geometry.height });
  if (!isRecord(object.content)) object.content = {};
  Object.assign(object.content, { startX: geometry.startX, startY: geometry.startY, endX: geometry.endX, endY: geometry.endY });
  return geometry;
}

function syncConnectorGeometry(object, objects, { getObjectById, getBounds, getPosition, setPosition, setSize, minExtent } = {}) {
  if (!isRecord(object) || !isRecord(object.content)) return false;
  const content = object.content;
  const find = (id) => {
    if (!id) return null;
    const found = typeof getObjectById === "function" ? getObjectById(id)
      : (Array.isArray(objects) ? objects : []).find((item) => isRecord(item) && item.id === id);
    return isRecord(found) ? found : null;
  };
  const from = find(content.fromId);
  const to = find(content.toId);
  if (!from && !to) return false;
  if (from === to || (from && from.type === "connector") || (to && to.type === "connector")) return false;
  const boundsOf = (target) => {
    const bounds = typeof getBounds === "function" ? getBounds(target) : visualObjectBounds(target, getPosition);
    return isRecord(bounds) ? bounds : null;
  };
  const centre = (bounds) => {
    const box = boxEdges(bounds);
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  };
  let { start, end } = connectorAbsoluteEndpoints(object, getPosition);
  const fromBounds = from ? boundsOf(from) : null;
  const toBounds = to ? boundsOf(to) : null;
  if (fromBounds) start = anchoredPoint(content, "fromAnchor", fromBounds, toBounds ? centre(toBounds) : end);
  if (toBounds) end = anchoredPoint(content, "toAnchor", toBounds, fromBounds ? centre(fromBounds) : start);
  applyConnectorEndpoints(object, start, end, { setPosition, setSize, minExtent: minExtent === undefined ? 20 : minExtent });
  return true;
}

function attachConnectorEndpoint(object, endpoint, at, objects, options = {}) {
  if (!isRecord(object) || (endpoint !== "start" && endpoint !== "end")) return null;
  const settings = isRecord(options) ? options : {};
  if (!isRecord(object.content)) object.content = {};
  const content = object.content;
  const [idKey, anchorKey, otherKey] = endpoint === "start" ? ["fromId", "fromAnchor", "toId"] : ["toId", "toAnchor", "fromId"];
  const here = point(at);
  const otherId = content[otherKey];
  const target = settings.disableSnap ? null
    : connectorSnapTargetAtPoint(here, object, objects, { ...settings, excludeId: otherId || settings.excludeId });
  if (!target) {
    content[idKey] = "";
    content[anchorKey] = null;
    return { point: here, target: null, anchor: null };
  }
  const bounds = typeof settings.getBounds === "function" ? settings.getBounds(target) : visualObjectBounds(target);
  const anchor = connectorAnchorFromPoint(bounds, here);
  content[idKey] = target.id;
  content[anchorKey] = anchor;
  return { point: connectorPointFromAnchor(bounds, anchor), target, anchor };
}

// The page point of a glued end; an end glued without a stored side gets the side facing `toward`.
function anchoredPoint(content, key, bounds, toward) {
  let anchor = normalizeConnectorAnchor(content[key]);
  if (!anchor) {
    anchor = connectorDefaultAnchor(bounds, toward);
    content[key] = anchor;
  }
  return connectorPointFromAnchor(bounds, anchor);
}

function sidePercent(offset, length) {
  return length > 0 ? clamp((offset / length) * 100, 0, 100) : 50;
}
