// The label of a history step, worked out from the snapshot before it and the snapshot it made: what
// objects were added, deleted or changed, else which part of the document changed.

const HISTORY_TRANSFORM_KEYS = Object.freeze(["x", "y", "width", "height", "rotation", "opacity", "parentId", "groupId", "z"]);
const HISTORY_FIELD_LABELS = Object.freeze([
  ["events", "historyActions", "Actions: {name}"],
  ["states", "historyStates", "States: {name}"],
  ["animation", "historyAnimation", "Animation: {name}"],
  ["style", "historyAppearance", "Appearance: {name}"],
  ["content", "historyContent", "Content: {name}"],
]);

function inferHistoryLabel(previousSnapshot, currentSnapshot) {
  const before = previousSnapshot ? historySnapshotData(previousSnapshot) : null;
  const after = currentSnapshot ? historySnapshotData(currentSnapshot) : null;
  const edited = ruleText("historyEditedProject", "Edited project");
  if (!before || !after) return edited;
  const oldObjects = historyObjectsById(before);
  const newObjects = historyObjectsById(after);
  const added = [...newObjects.keys()].filter((objectId) => !oldObjects.has(objectId));
  if (added.length) return historyCountLabel(added.map((objectId) => newObjects.get(objectId)), "historyAdded", "Added {name}", "historyAddedMany", "Added {n} objects");
  const removed = [...oldObjects.keys()].filter((objectId) => !newObjects.has(objectId));
  if (removed.length) return historyCountLabel(removed.map((objectId) => oldObjects.get(objectId)), "historyDeleted", "Deleted {name}", "historyDeletedMany", "Deleted {n} objects");
  const changed = [...newObjects.keys()].filter((objectId) => JSON.stringify(newObjects.get(objectId)) !== JSON.stringify(oldObjects.get(objectId)));
  if (changed.length === 1) return historyObjectChangeLabel(oldObjects.get(changed[0]), newObjects.get(changed[0]));
  if (changed.length > 1) return ruleText("historyEditedMany", "Edited {n} objects", { n: changed.length });
  const oldSlides = Array.isArray(before.slides) ? before.slides : [];
  const newSlides = Array.isArray(after.slides) ? after.slides : [];
  if (oldSlides.map((slide) => slide && slide.id).join("\n") !== newSlides.map((slide) => slide && slide.id).join("\n")) {
    return ruleText("historySlideStructure", "Slide structure");
  }
  if (newSlides.some((slide, index) => historySlideText(slide) !== historySlideText(oldSlides[index]))) {
    return ruleText("historyEditedSlide", "Edited slide");
  }
  const differs = (...keys) => keys.some((key) => JSON.stringify(before[key]) !== JSON.stringify(after[key]));
  if (differs("paragraphStyles", "characterStyles")) return ruleText("historyTextStyles", "Text styles");
  if (differs("stylePresets")) return ruleText("stylePresets", "Style presets");
  if (differs("settings", "editor", "metadata")) return ruleText("historyProjectSettings", "Project settings");
  return edited;
}

// ---- helpers

// Objects of every layer by id: the default master's objects and top objects, further master pages, slides.
function historyObjectsById(data) {
  const objects = new Map();
  const pages = [data.master, ...(Array.isArray(data.masterPages) ? data.masterPages : [])].filter(ruleIsRecord);
  const layers = pages.flatMap((page) => [page.objects, page.topObjects]);
  for (const slide of Array.isArray(data.slides) ? data.slides : []) layers.push(slide && slide.objects);
  for (const layer of layers) {
    for (const object of Array.isArray(layer) ? layer : []) {
      if (ruleIsRecord(object) && object.id !== undefined && !objects.has(object.id)) objects.set(object.id, object);
    }
  }
  return objects;
}

function historyCountLabel(objects, oneKey, one, manyKey, many) {
  if (objects.length === 1) return ruleText(oneKey, one, { name: historyObjectName(objects[0]) });
  return ruleText(manyKey, many, { n: objects.length });
}

function historyObjectName(object) {
  const name = object ? documentText(object.name).trim() : "";
  return name || ruleText("object", "Object");
}

function historyObjectChangeLabel(before, after) {
  const name = historyObjectName(after);
  const differs = (key) => JSON.stringify(before[key]) !== JSON.stringify(after[key]);
  if (differs("name")) return ruleText("historyRenamed", "Renamed {name}", { name });
  for (const [key, textKey, english] of HISTORY_FIELD_LABELS) {
    if (differs(key)) return ruleText(textKey, english, { name });
  }
  if (HISTORY_TRANSFORM_KEYS.some(differs)) return ruleText("historyTransform", "Transform: {name}", { name });
  return ruleText("historySettings", "Settings: {name}", { name });
}

function historySlideText(slide) {
  if (!ruleIsRecord(slide)) return JSON.stringify(slide);
  return JSON.stringify({ ...slide, objects: undefined });
}
