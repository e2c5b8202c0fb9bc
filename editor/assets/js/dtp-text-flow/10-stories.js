// Finding stories in a document: the entries of the default master page, the slides and the default
// master's top objects (further master pages are not laid out), the chains along `nextFrameId`, and the
// shared style keys that every frame of a story takes from its root.

function entries(documentValue) {
  const doc = isRecord(documentValue) ? documentValue : {};
  const found = [];
  const add = (objects, kind, slideId) => {
    if (!Array.isArray(objects)) return;
    for (const object of objects) {
      if (isRecord(object)) found.push({ object, scope: { kind, slideId }, objects });
    }
  };
  const master = isRecord(doc.master) ? doc.master : {};
  add(master.objects, "master", "");
  for (const slide of Array.isArray(doc.slides) ? doc.slides : []) {
    if (isRecord(slide)) add(slide.objects, "slide", typeof slide.id === "string" ? slide.id : "");
  }
  add(master.topObjects, "masterTop", "");
  return found;
}

function byId(documentValue) {
  const map = new Map();
  for (const entry of entries(documentValue)) {
    if (typeof entry.object.id === "string" && entry.object.id) map.set(entry.object.id, entry);
  }
  return map;
}

function textEntry(documentValue, id) {
  return textEntryIn(byId(documentValue), id);
}

function storyRootId(object) {
  if (!isRecord(object)) return "";
  const content = isRecord(object.content) ? object.content : {};
  return typeof content.storyRootId === "string" && content.storyRootId ? content.storyRootId : object.id;
}

function rootEntry(documentValue, object) {
  return rootEntryIn(byId(documentValue), object);
}

function chain(documentValue, objectOrRootId) {
  const index = byId(documentValue);
  const start = typeof objectOrRootId === "string"
    ? rootEntryIn(index, (textEntryIn(index, objectOrRootId) || {}).object)
    : rootEntryIn(index, objectOrRootId);
  return start ? walkChain(index, start.object) : [];
}

function storyFrames(documentValue) {
  const index = byId(documentValue);
  const placed = new Set();
  const stories = [];
  for (const entry of entries(documentValue)) {
    const object = entry.object;
    if (!isTextFrame(object) || placed.has(object) || hasTextPath(object)) continue;
    const root = rootEntryIn(index, object);
    let frames = root ? walkChain(index, root.object) : [];
    // A frame whose root no longer leads to it starts a story of its own.
    if (!frames.includes(object)) frames = walkChain(index, object);
    frames = frames.filter((frame) => !placed.has(frame) && !hasTextPath(frame));
    frames.forEach((frame) => placed.add(frame));
    if (frames.length) stories.push(frames);
  }
  return stories;
}

function effectiveTextStyle(documentValue, object) {
  return effectiveStyleIn(byId(documentValue), object);
}

function syncStoryStyles(documentValue, objectOrRoot) {
  const frames = chain(documentValue, objectOrRoot);
  if (!frames.length) return false;
  copySharedStyle(frames[0], frames.slice(1));
  return true;
}

function rootObjects(objects) {
  return (Array.isArray(objects) ? objects : []).filter((object) => isRecord(object) && !object.parentId);
}

// ---- helpers

function effectiveStyleIn(index, object) {
  if (!isRecord(object)) return {};
  const style = { ...(isRecord(object.style) ? object.style : {}) };
  const root = rootEntryIn(index, object);
  const rootStyle = root && isRecord(root.object.style) ? root.object.style : {};
  for (const key of SHARED_TEXT_STYLE_KEYS) {
    if (rootStyle[key] !== undefined) style[key] = rootStyle[key];
  }
  return style;
}

function textEntryIn(index, id) {
  const entry = typeof id === "string" ? index.get(id) : null;
  return entry && isTextFrame(entry.object) ? entry : null;
}

function rootEntryIn(index, object) {
  if (!isRecord(object)) return null;
  return textEntryIn(index, storyRootId(object)) || index.get(object.id) || null;
}

function walkChain(index, root) {
  const frames = [];
  const seen = new Set();
  let current = root;
  while (current && frames.length < MAX_CHAIN_FRAMES && !seen.has(current.id)) {
    frames.push(current);
    seen.add(current.id);
    const next = isRecord(current.content) ? current.content.nextFrameId : "";
    const entry = next ? textEntryIn(index, next) : null;
    current = entry ? entry.object : null;
  }
  return frames;
}

// The object kinds tell which objects are frames of a story; every page loads them after this script.
function isTextFrame(object) {
  return window.TarvoObjectKinds.kindCan(object, "isTextFrame");
}

function hasTextPath(object) {
  return isRecord(object.content) && typeof object.content.textPathTargetId === "string" && object.content.textPathTargetId !== "";
}

function copySharedStyle(root, frames) {
  const rootStyle = isRecord(root.style) ? root.style : {};
  for (const frame of frames) {
    const style = styleOf(frame);
    for (const key of SHARED_TEXT_STYLE_KEYS) {
      if (rootStyle[key] !== undefined) style[key] = rootStyle[key];
    }
  }
}
