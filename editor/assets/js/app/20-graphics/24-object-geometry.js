// Where an object stands and how its corners are rounded: its page position through the groups it lies
// in, the box around its rotation there, and the CSS border radius of its style.

const PARENT_CHAIN_LIMIT = 50;

function absolutePosition(object, list) {
  let x = ruleNumber(object && object.x, 0);
  let y = ruleNumber(object && object.y, 0);
  let parentId = object ? object.parentId : "";
  for (let depth = 0; parentId && depth < PARENT_CHAIN_LIMIT; depth += 1) {
    const parent = (list || []).find((entry) => entry.id === parentId);
    if (!parent) break;
    x += ruleNumber(parent.x, 0);
    y += ruleNumber(parent.y, 0);
    parentId = parent.parentId;
  }
  return { x, y };
}

function cornerRadiusCss(style, fallback = 0, circle = false) {
  if (circle) return "50%";
  const source = style || {};
  const base = ruleNumber(source.radius, ruleNumber(fallback, 0));
  return ["radiusTL", "radiusTR", "radiusBR", "radiusBL"]
    .map((key) => `${Math.max(0, ruleNumber(source[key], base))}px`).join(" ");
}

// The box around the object's rotation at its page position, among the objects of its layer.
function objectVisualBounds(object, objects = ruleActiveLayerObjects()) {
  const visual = graphicsMember("visualObjectBounds");
  return visual && object ? visual(object, (entry) => absolutePosition(entry, objects)) : null;
}
