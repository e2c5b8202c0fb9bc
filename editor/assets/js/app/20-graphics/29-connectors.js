// Connectors on the canvas, which draws them through their one view in the object kinds' registry: the
// end handles of lines and connectors, and the editor's adapters to the graphics kit's connector
// functions (page positions, visual bounds, the current zoom). Without the kit's functions the adapters
// answer null (false for the re-routing) and connectors stay where they are.

const CONNECTOR_MIN_EXTENT = 20;
const CONNECTOR_SNAP_TOLERANCE = 14;
const CONNECTOR_GEOMETRY_KEYS = Object.freeze(["x", "y", "width", "height", "rotation"]);
const CONNECTOR_END_KEYS = Object.freeze(["startX", "startY", "endX", "endY", "fromAnchor", "toAnchor"]);

function appendLineLikeEndpointHandles(host, object) {
  const connector = objectKinds.kindCan(object, "gluesEnds");
  const points = connector ? objectKinds.connectorLocalPoints(object) : null;
  for (const side of ["start", "end"]) {
    const handle = document.createElement("span");
    handle.className = `line-endpoint-handle ${side}${connector ? " connector-endpoint" : ""}`;
    handle.dataset.lineEndpoint = side;
    if (points) {
      const point = points[side];
      handle.style.left = `${(point.x / points.w) * 100}%`;
      handle.style.top = `${(point.y / points.h) * 100}%`;
      handle.style.right = "";
    }
    host.append(handle);
  }
}

// ---- adapters to the graphics kit

function connectorAbsoluteEndpoints(object) {
  const kit = graphicsMember("connectorAbsoluteEndpoints");
  if (kit) return kit(object, (entry) => absolutePosition(entry, ruleActiveLayerObjects()));
  if (!ruleIsRecord(object)) return null;
  const position = absolutePosition(object, ruleActiveLayerObjects());
  return {
    start: { x: position.x, y: position.y },
    end: { x: position.x + Math.max(1, ruleNumber(object.width, 1)), y: position.y + Math.max(1, ruleNumber(object.height, 1)) },
  };
}

function setConnectorAbsoluteEndpoints(object, start, end) {
  const kit = graphicsMember("applyConnectorEndpoints");
  if (!kit || !objectKinds.kindCan(object, "gluesEnds")) return null;
  if (object.parentId) object.parentId = "";
  return kit(object, start, end, { minExtent: CONNECTOR_MIN_EXTENT });
}

// Re-routes a connector to the objects it is attached to. The kit works on a copy and only values
// that really moved are written back, so a routed document stays equal to itself and adds no history.
function syncConnectorGeometry(object, objects) {
  const kit = graphicsMember("syncConnectorGeometry");
  if (!kit || !objectKinds.kindCan(object, "gluesEnds")) return false;
  if (object.parentId) object.parentId = "";
  const list = Array.isArray(objects) ? objects : ruleActiveLayerObjects();
  const routed = presentationCore().clone(object);
  const changed = kit(routed, list, {
    getObjectById: (objectId) => list.find((entry) => entry && entry.id === objectId) || null,
    getBounds: (entry) => objectVisualBounds(entry, list),
    getPosition: (entry) => absolutePosition(entry, list),
    minExtent: CONNECTOR_MIN_EXTENT,
  });
  if (!changed) return false;
  copyChangedValues(object, routed, CONNECTOR_GEOMETRY_KEYS);
  if (ruleIsRecord(object.content) && ruleIsRecord(routed.content)) copyChangedValues(object.content, routed.content, CONNECTOR_END_KEYS);
  return true;
}

// ---- helpers

function graphicsMember(name) {
  const kit = graphicsKit();
  return kit && typeof kit[name] === "function" ? kit[name] : null;
}

function copyChangedValues(target, source, keys) {
  for (const key of keys) {
    const before = target[key];
    const after = source[key];
    const same = typeof before === "number" && typeof after === "number" ? Math.abs(before - after) <= 1e-6
      : JSON.stringify(before) === JSON.stringify(after);
    if (!same) target[key] = after;
  }
}

// Routes every attached connector of a document to its objects, so that a document just opened is
// drawn without changing (the canvas re-routes them on every pass).
function routeAttachedConnectors(documentData) {
  if (!ruleIsRecord(documentData)) return;
  const lists = [];
  for (const slide of Array.isArray(documentData.slides) ? documentData.slides : []) lists.push(slide.objects);
  const masters = [documentData.master, ...(Array.isArray(documentData.masterPages) ? documentData.masterPages : [])];
  for (const master of masters.filter(ruleIsRecord)) lists.push(master.objects, master.topObjects);
  for (const list of lists) {
    if (!Array.isArray(list)) continue;
    for (const object of list) {
      if (connectorIsGlued(object)) syncConnectorGeometry(object, list);
    }
  }
}

// Whether `object` is a connector with an end glued to an object.
function connectorIsGlued(object) {
  return objectKinds.kindCan(object, "gluesEnds") && ruleIsRecord(object.content) && Boolean(object.content.fromId || object.content.toId);
}

// Whether `object` is a connector glued to one of the objects whose ids are in the set `ids`.
function connectorGluedTo(object, ids) {
  return objectKinds.kindCan(object, "gluesEnds") && ruleIsRecord(object.content) && (ids.has(object.content.fromId) || ids.has(object.content.toId));
}
