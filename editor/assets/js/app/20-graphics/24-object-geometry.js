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

// The box around the object's rotation at its page position, among the objects of its layer.
function objectVisualBounds(object, objects = ruleActiveLayerObjects()) {
  const visual = graphicsMember("visualObjectBounds");
  return visual && object ? visual(object, (entry) => absolutePosition(entry, objects)) : null;
}
