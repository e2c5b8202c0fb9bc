// Deleting, copying, pasting and duplicating the selected objects of the layer being edited. Deleting
// repairs what pointed at the removed objects (linked stories, text on paths, children, glued connector
// ends, animation steps). Copies go to the editor's own clipboard and, as an office envelope where the
// office clipboard module is on the page, to the system clipboard. Pasting takes what the system
// clipboard holds when that is newer than the editor's own last copy (a foreign envelope as objects,
// text or HTML copied in another program as a text frame), else the editor's clipboard, and treats
// every pasted object as outside input.

// The last duplicate, repeated by the next one at the same offset.
let duplicateRepeatState = null;

const PASTE_OFFSET = 18;
const STORY_CHAIN_LIMIT = 200;
const CLIPBOARD_SOURCE_APP = "slides";
const CLIPBOARD_SOURCE_VERSION = "1.0.0-beta.0";
const EDITOR_CLIPBOARD_SOURCE = "slidora";
const PASTED_CHART_MIN = Object.freeze({ width: 120, height: 80 });
const PASTED_SHAPE_MIN = 20;

// What this editor last wrote to the system clipboard (its envelope's identity, else its text): while
// the system clipboard still holds it, pasting continues from the editor clipboard so that each paste
// lands one offset further.
let lastWrittenEnvelopeKey = "";
let lastWrittenClipboardText = null;
// The copy still being written: a paste right after it waits for it, else it reads the clipboard before
// the editor knows the envelope there is its own.
let systemClipboardWriting = Promise.resolve();

function deleteSelectedObject() {
  const objects = activeObjects();
  const doomed = new Set(selectedObjects().filter((object) => object.locked !== true).map((object) => object.id));
  if (!doomed.size) return false;
  return performEdit(() => {
    repairStoriesAround(objects, doomed);
    releaseDependents(objects, doomed);
    const kept = objects.filter((object) => !doomed.has(object.id));
    objects.splice(0, objects.length, ...kept);
    const slide = currentSlide();
    if (activeScope === "slide" && slide) {
      slide.animationSequence = normalizeAnimationSequence(slide.animationSequence, new Set(kept.map((object) => object.id)));
    }
    clearSelection();
    return true;
  });
}

function copySelectedObjects() {
  const selected = selectedObjects();
  if (!selected.length) return false;
  setObjectClipboard(detachedCopies(selected, activeObjects()));
  systemClipboardWriting = writeSystemClipboard(selected).catch((error) => warnQuietly("Clipboard", error));
  editorSeams.showToast(ruleText("copiedObjects", "Objects copied."), "success");
  return true;
}

function pasteObjects() {
  return pasteWithOffset(PASTE_OFFSET);
}

function pasteObjectsInPlace() {
  return pasteWithOffset(0);
}

function duplicateSelectedObject() {
  const selected = selectedObjects();
  if (!selected.length) return false;
  const objects = activeObjects();
  const delta = duplicateOffset(selected, objects);
  const copies = [...cloneObjectsWithNewIds(selected, delta, objects)];
  return performEdit(() => {
    insertCopiesOnTop(copies);
    duplicateRepeatState = {
      ids: copies.map((copy) => copy.id),
      delta,
      baseline: copies.map((copy) => absolutePosition(copy, objects)),
    };
    return true;
  });
}

function duplicateSelectedInPlace() {
  const selected = selectedObjects();
  if (!selected.length) return false;
  const objects = activeObjects();
  return performEdit(() => {
    insertCopiesOnTop([...cloneObjectsWithNewIds(selected, 0, objects)]);
    duplicateRepeatState = null;
    return true;
  });
}

// ---- deletion repairs

// A doomed story root hands the story to its next frame; any other doomed frame is cut out of its chain.
function repairStoriesAround(objects, doomed) {
  const isFrame = (object) => objectKinds.kindCan(object, "isTextFrame");
  const byId = (objectId) => (objectId ? objects.find((object) => object.id === objectId && isFrame(object)) || null : null);
  for (const frame of objects.filter((object) => doomed.has(object.id) && isFrame(object) && ruleIsRecord(object.content))) {
    const content = frame.content;
    const previous = byId(content.prevFrameId);
    const next = byId(content.nextFrameId);
    if (!previous && next) {
      promoteToStoryRoot(next, content.html, objects);
    } else if (previous) {
      previous.content.nextFrameId = next ? next.id : "";
      if (next) next.content.prevFrameId = previous.id;
    }
    content.prevFrameId = "";
    content.nextFrameId = "";
  }
}

function promoteToStoryRoot(frame, html, objects) {
  const content = frame.content;
  content.html = documentText(html);
  content.text = richTextPlainText(content.html);
  content.prevFrameId = "";
  content.storyRootId = frame.id;
  delete content.linkedBackupHtml;
  let nextId = content.nextFrameId;
  for (let step = 0; nextId && step < STORY_CHAIN_LIMIT; step += 1) {
    const follower = objects.find((object) => object.id === nextId && objectKinds.kindCan(object, "isTextFrame"));
    if (!follower || !ruleIsRecord(follower.content)) break;
    follower.content.storyRootId = frame.id;
    nextId = follower.content.nextFrameId;
  }
}

// Text on a removed path, children of a removed parent and connector ends glued to a removed object
// stay where they are on the page and lose the link.
function releaseDependents(objects, doomed) {
  const survivors = objects.filter((object) => !doomed.has(object.id));
  const orphans = survivors.filter((object) => parentChainHits(object, doomed, objects))
    .map((object) => ({ object, position: absolutePosition(object, objects) }));
  for (const { object, position } of orphans) {
    object.parentId = "";
    object.x = position.x;
    object.y = position.y;
  }
  for (const object of survivors) {
    const content = ruleIsRecord(object.content) ? object.content : null;
    if (!content) continue;
    if (objectKinds.kindCan(object, "isTextFrame") && doomed.has(content.textPathTargetId)) content.textPathTargetId = "";
    if (!objectKinds.kindCan(object, "gluesEnds")) continue;
    const fromDoomed = doomed.has(content.fromId);
    const toDoomed = doomed.has(content.toId);
    if (!fromDoomed && !toDoomed) continue;
    syncConnectorGeometry(object, objects);
    if (fromDoomed) Object.assign(content, { fromId: "", fromAnchor: null });
    if (toDoomed) Object.assign(content, { toId: "", toAnchor: null });
  }
}

function parentChainHits(object, doomed, objects) {
  let parentId = object.parentId;
  for (let step = 0; parentId && step < SELECTION_PARENT_STEPS; step += 1) {
    if (doomed.has(parentId)) return true;
    const parent = objects.find((entry) => entry.id === parentId);
    parentId = parent ? parent.parentId : "";
  }
  return false;
}

// ---- copying

// Deep copies in which an object whose parent is not copied along sits at its page position. They carry
// their media as data addresses: they outlive the page's store and reach other pages.
function detachedCopies(selected, objects) {
  const ids = new Set(selected.map((object) => object.id));
  return selected.map((object) => {
    const copy = handedOutDocument(object);
    if (copy.parentId && !ids.has(copy.parentId)) {
      const position = absolutePosition(object, objects);
      Object.assign(copy, { parentId: "", x: position.x, y: position.y });
    }
    return copy;
  });
}

async function writeSystemClipboard(selected) {
  const clipboard = platformClipboard();
  if (!clipboard) return;
  const office = officeClipboard();
  const items = office ? selected.map((object) => officeItemOf(object, office)) : [];
  if (!office || !items.length || items.some((item) => !item)) {
    lastWrittenEnvelopeKey = "";
    const names = selected.map((object) => documentText(object.name) || documentText(object.type) || "Object").join("\n");
    const written = await clipboard.write({ text: names, html: "" });
    lastWrittenClipboardText = written === false ? null : names;
    return;
  }
  const envelope = office.createEnvelope({
    sourceApp: CLIPBOARD_SOURCE_APP, sourceVersion: CLIPBOARD_SOURCE_VERSION, items, metadata: { count: items.length },
  });
  const payload = await office.clipboardPayloadAsync(envelope);
  const written = await clipboard.write(payload);
  lastWrittenEnvelopeKey = written === false ? "" : envelopeKey(envelope);
  lastWrittenClipboardText = null;
}

// The office clipboard's item of an object, by the object's kind; null for a kind it holds none of.
const OFFICE_ITEMS_BY_KIND = new Map([
  ["shape", (object, office) => office.shapeItemFromPresentationObject(object) || null],
  ["chart", chartOfficeItem],
]);

function officeItemOf(object, office) {
  const item = OFFICE_ITEMS_BY_KIND.get(object.type);
  return item ? item(object, office) : null;
}

function chartOfficeItem(object) {
  const clone = presentationCore().clone;
  const content = ruleIsRecord(object.content) ? object.content : {};
  return {
    type: "chart",
    id: object.id,
    name: documentText(object.name) || documentText(content.title) || "Chart",
    data: { config: clone(content) },
    style: clone(ruleIsRecord(object.style) ? object.style : {}),
    geometry: { x: object.x, y: object.y, width: object.width, height: object.height, rotation: ruleNumber(object.rotation, 0) },
    accessibility: clone(ruleIsRecord(object.accessibility) ? object.accessibility : {}),
    native: clone(object),
  };
}

// ---- pasting

async function pasteWithOffset(offset) {
  await systemClipboardWriting;
  const held = await readNewerSystemClipboard();
  const envelope = held && held.envelope;
  const fromEnvelope = envelope ? objectsFromOfficeClipboard(envelope, offset) : [];
  if (!fromEnvelope.length && held && (held.text.trim() || held.html.trim())) return pasteClipboardText(held);
  let objects = fromEnvelope;
  let sourceApp = fromEnvelope.length ? documentText(envelope.source && envelope.source.app) || CLIPBOARD_SOURCE_APP : "";
  if (!objects.length) {
    if (!objectClipboard.length) return false;
    objects = [...cloneObjectsWithNewIds(objectClipboard, offset, objectClipboard)];
    sourceApp = EDITOR_CLIPBOARD_SOURCE;
  }
  const pasted = sanitizedPastedObjects(objects);
  performEdit(() => {
    insertCopiesOnTop(pasted);
    setObjectClipboard(handedOutDocument(pasted));
  });
  recordObjectPaste(pasted, sourceApp);
  editorSeams.showToast(ruleText("pastedObjects", "Objects pasted."), "success");
  return pasted;
}

// What the system clipboard holds, {envelope, text, html}, when it is not what this editor last wrote;
// null for the editor's own copy, an unreadable clipboard or one without a clipboard.
async function readNewerSystemClipboard() {
  const clipboard = platformClipboard();
  if (!clipboard) return null;
  try {
    const read = await clipboard.read();
    const held = { envelope: null, text: documentText(read && read.text), html: documentText(read && read.html) };
    const office = officeClipboard();
    const envelope = office ? office.envelopeFromClipboard(read) : null;
    if (ruleIsRecord(envelope)) {
      if (lastWrittenEnvelopeKey && envelopeKey(envelope) === lastWrittenEnvelopeKey) return null;
      return { ...held, envelope };
    }
    return lastWrittenClipboardText !== null && held.text === lastWrittenClipboardText && !held.html ? null : held;
  } catch (error) {
    warnQuietly("Clipboard", error);
    return null;
  }
}

// Text or HTML copied elsewhere becomes a new text frame of the layer, its markup sanitised.
function pasteClipboardText(held) {
  finishDirectObjectEditBeforeSelection();
  const frame = defaultObject("text");
  const html = normalizedPasteRichHtml(held.html, held.text);
  frame.content = { ...frame.content, html, text: richTextPlainText(html) };
  const [pasted] = sanitizedPastedObjects([frame]);
  performEdit(() => {
    insertCopiesOnTop([pasted]);
  });
  notePresentationPaste(pasted.content.text, pasted.id);
  editorSeams.showToast(ruleText("pastedObjects", "Objects pasted."), "success");
  return [pasted];
}

function objectsFromOfficeClipboard(envelope, offset) {
  const items = Array.isArray(envelope.items) ? envelope.items.filter(ruleIsRecord) : [];
  const source = envelope.source && documentText(envelope.source.app);
  if (source === CLIPBOARD_SOURCE_APP && items.length && items.every((item) => ruleIsRecord(item.native))) {
    const natives = items.map((item) => item.native);
    return [...cloneObjectsWithNewIds(natives, offset, natives)];
  }
  return items.map(objectFromOfficeItem).filter(Boolean);
}

// The object an office clipboard item pastes as, with the least box it keeps, by the item's type.
const OBJECTS_BY_OFFICE_ITEM = new Map([
  ["chart", (item) => {
    const object = defaultObject("chart");
    const office = officeClipboard();
    const config = office ? office.embeddedChartConfig(item) : null;
    if (ruleIsRecord(config)) object.content = config;
    return { object, minimum: PASTED_CHART_MIN };
  }],
  ["shape", (item) => {
    const data = ruleIsRecord(item.data) ? item.data : {};
    const object = defaultObject("shape");
    object.content.shapeType = documentText(data.shapeType) || "rectangle";
    object.content.text = documentText(data.text);
    return { object, minimum: { width: PASTED_SHAPE_MIN, height: PASTED_SHAPE_MIN } };
  }],
]);

function objectFromOfficeItem(item) {
  const geometry = ruleIsRecord(item.geometry) ? item.geometry : {};
  const style = ruleIsRecord(item.style) ? item.style : {};
  const pasted = OBJECTS_BY_OFFICE_ITEM.get(item.type);
  if (!pasted) return null;
  const { object, minimum } = pasted(item);
  object.style = { ...object.style, ...presentationCore().clone(style) };
  object.width = Math.max(minimum.width, ruleNumber(geometry.width, object.width));
  object.height = Math.max(minimum.height, ruleNumber(geometry.height, object.height));
  object.rotation = ruleNumber(geometry.rotation, 0);
  object.x = Math.round((pageWidth() - object.width) / 2);
  object.y = Math.round((pageHeight() - object.height) / 2);
  if (ruleIsRecord(item.accessibility)) object.accessibility = { ...object.accessibility, ...presentationCore().clone(item.accessibility) };
  return object;
}

// Every pasted object passes the document's normaliser, whatever wrote it; links among the pasted
// objects survive and every box is kept within the largest page.
function sanitizedPastedObjects(objects) {
  const ids = new Set(objects.map((object) => object.id));
  return objects.map((object) => {
    const parentId = documentText(object.parentId);
    const clean = normalizeObject(object, ruleNumber(object.z, 1));
    if (parentId && ids.has(parentId)) clean.parentId = parentId;
    clean.width = Math.min(clean.width, PAGE_SIZE_MAX);
    clean.height = Math.min(clean.height, PAGE_SIZE_MAX);
    clean.x = ruleClamp(clean.x, -PAGE_SIZE_MAX, PAGE_SIZE_MAX);
    clean.y = ruleClamp(clean.y, -PAGE_SIZE_MAX, PAGE_SIZE_MAX);
    return clean;
  });
}

function recordObjectPaste(objects, sourceApp) {
  const journal = authorshipJournal();
  if (!journal) return;
  const slide = currentSlide();
  try {
    journal.record("object-paste", {
      count: objects.length,
      kinds: [...new Set(objects.map((object) => object.type))],
      slideId: slide ? slide.id : "",
      sourceApp,
    });
  } catch (error) {
    warnQuietly("Authorship journal", error);
  }
}

// ---- shared

// Copies go above the layer's highest object in their own stacking order and become the selection,
// the lowest of them primary.
function insertCopiesOnTop(copies) {
  const objects = activeObjects();
  const top = objects.reduce((highest, object) => Math.max(highest, ruleNumber(object.z, 0)), 0);
  const ordered = orderByZ(copies);
  ordered.forEach((copy, index) => { copy.z = top + index + 1; });
  objects.push(...ordered);
  setSelection(ordered.map((copy) => copy.id), ordered.length ? ordered[0].id : "");
}

// Duplicating the copies just made, in the same order, repeats how far the first of them has moved.
function duplicateOffset(selected, objects) {
  const memory = duplicateRepeatState;
  const standard = { x: PASTE_OFFSET, y: PASTE_OFFSET };
  if (!memory || memory.ids.length !== selected.length || memory.ids.some((objectId, index) => selected[index].id !== objectId)) return standard;
  const position = absolutePosition(selected[0], objects);
  const moved = {
    x: presentationCore().round(position.x - memory.baseline[0].x, 2),
    y: presentationCore().round(position.y - memory.baseline[0].y, 2),
  };
  return Math.abs(moved.x) > 0.01 || Math.abs(moved.y) > 0.01 ? moved : memory.delta;
}

function envelopeKey(envelope) {
  const items = Array.isArray(envelope.items) ? envelope.items : [];
  return JSON.stringify([documentText(envelope.createdAt), items.map((item) => documentText(item && item.id))]);
}

function platformClipboard() {
  const platform = typeof window !== "undefined" ? window.TarvoPlatform : null;
  return platform && ruleIsRecord(platform.clipboard) ? platform.clipboard : null;
}

function officeClipboard() {
  return typeof window !== "undefined" ? window.TarvoClipboard || null : null;
}

function cutSelectedObjects() {
  return copySelectedObjects() === true && deleteSelectedObject() === true;
}
