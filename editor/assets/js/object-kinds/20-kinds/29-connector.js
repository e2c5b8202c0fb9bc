// Connectors: lines glued to the objects at their ends, their box following them.
const CONNECTOR_SIDES = Object.freeze(["left", "right", "top", "bottom"]);

// A connector has no rotation of its own: its box follows the objects at its ends.
function normaliseConnector(object) {
  const { content, style } = object;
  content.fromId = storedText(content.fromId);
  content.toId = storedText(content.toId);
  content.routing = content.routing === "elbow" ? "elbow" : "straight";
  for (const [key, fallback] of [["startX", 3], ["startY", 50], ["endX", 97], ["endY", 50]]) content[key] = numberWithin(content[key], fallback, 0, 100);
  content.fromAnchor = normaliseConnectorAnchor(content.fromAnchor);
  content.toAnchor = normaliseConnectorAnchor(content.toAnchor);
  style.color = hexColor(style.color, "#667085");
  style.lineWidth = numberWithin(style.lineWidth, 3, 1, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  style.startMarker = style.startMarker === "arrow" ? "arrow" : "none";
  style.endMarker = style.endMarker === "none" ? "none" : "arrow";
  object.rotation = 0;
}

// Where an end is glued: a side of the object and how far along it, in percent.
function normaliseConnectorAnchor(value) {
  return isRecord(value) && CONNECTOR_SIDES.includes(value.side) ? { side: value.side, t: numberWithin(value.t, 50, 0, 100) } : null;
}

defineKind("connector", { defaultSize: [360, 50], contextualTab: "object", capabilities: { isLineLike: true },
  normaliseFirst: normaliseConnector });
