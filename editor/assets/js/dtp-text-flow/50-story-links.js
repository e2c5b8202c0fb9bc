// Changing which frames form a story: linking a frame after another, cutting a story after a frame or
// before a frame, and setting a shared style key on a whole story. A frame keeps what it showed before
// it was first linked, so unlinking gives it back exactly.

function link(documentValue, fromId, toId) {
  const index = byId(documentValue);
  const from = textEntryIn(index, fromId);
  const to = textEntryIn(index, toId);
  if (!from || !to || from === to) return false;
  const source = from.object;
  const target = to.object;
  const rootFrame = (rootEntryIn(index, source) || from).object;
  if (walkChain(index, rootFrame).includes(target)) return false;
  // A frame that already belongs to another chain, or that is set on a path, cannot join this one.
  if (hasTextPath(target) || walkChain(index, target).length > 1 || hasPreviousFrame(index, target)) return false;

  const rootContent = contentOf(rootFrame);
  const model = hasPage() ? storyModel(storyHtmlOf(rootFrame)) : null;
  if (model) {
    clearMarks(model.root);
    rootContent.html = serializeNodes(model.root);
    rootContent.text = model.text;
  }
  const sourceContent = contentOf(source);
  const oldNext = sourceContent.nextFrameId ? textEntryIn(index, sourceContent.nextFrameId) : null;
  if (oldNext) becomeOwnRoot(index, oldNext.object);

  const targetContent = contentOf(target);
  if (typeof targetContent.linkedBackupHtml !== "string") {
    targetContent.linkedBackupHtml = typeof targetContent.html === "string" ? targetContent.html : storyHtmlOf(target);
    const targetStyle = styleOf(target);
    targetContent.linkedBackupStyle = Object.fromEntries(SHARED_TEXT_STYLE_KEYS
      .filter((key) => targetStyle[key] !== undefined).map((key) => [key, targetStyle[key]]));
  }
  sourceContent.nextFrameId = target.id;
  sourceContent.storyRootId = rootFrame.id;
  targetContent.storyRootId = rootFrame.id;
  targetContent.prevFrameId = source.id;
  copySharedStyle(rootFrame, walkChain(index, rootFrame).slice(1));
  return true;
}

function unlinkNext(documentValue, frameId) {
  const index = byId(documentValue);
  const entry = textEntryIn(index, frameId);
  if (!entry) return false;
  const content = contentOf(entry.object);
  if (!content.nextFrameId) return false;
  const next = textEntryIn(index, content.nextFrameId);
  content.nextFrameId = "";
  if (next) {
    restoreBackups(next.object);
    becomeOwnRoot(index, next.object);
  }
  return true;
}

function breakBefore(documentValue, frameId) {
  if (!hasPage()) return false;
  const index = byId(documentValue);
  const entry = textEntryIn(index, frameId);
  if (!entry) return false;
  const frame = entry.object;
  const content = contentOf(frame);
  const previous = content.prevFrameId ? textEntryIn(index, content.prevFrameId) : null;
  const root = textEntryIn(index, storyRootId(frame));
  if (!previous || !root || root.object === frame) return false;

  const frames = walkChain(index, root.object);
  const layout = layoutChain(documentValue, frames);
  const model = storyModel(storyHtmlOf(root.object));
  const slice = layout.get(frame.id);
  const cut = clamp(slice ? slice.start : model.length, 0, model.length);
  const before = storyModel(sliceModel(model, 0, cut));
  const after = storyModel(sliceModel(model, cut, model.length));

  contentOf(previous.object).nextFrameId = "";
  Object.assign(contentOf(root.object), { html: cleanSerialize(before), text: before.text });
  Object.assign(content, { html: cleanSerialize(after), text: after.text });
  delete content.linkedBackupHtml;
  delete content.linkedBackupStyle;
  becomeOwnRoot(index, frame);
  copySharedStyle(frame, walkChain(index, frame).slice(1));
  return true;
}

function setSharedStyle(documentValue, objectOrId, key, value) {
  if (!SHARED_TEXT_STYLE_KEYS.includes(key)) return false;
  const index = byId(documentValue);
  const entry = typeof objectOrId === "string" ? textEntryIn(index, objectOrId) : rootEntryIn(index, objectOrId);
  if (!entry) return false;
  const frames = walkChain(index, (rootEntryIn(index, entry.object) || entry).object);
  if (!frames.length) return false;
  for (const frame of frames) styleOf(frame)[key] = value;
  return true;
}

// ---- helpers

function hasPreviousFrame(index, frame) {
  const previous = textEntryIn(index, contentOf(frame).prevFrameId);
  if (previous && contentOf(previous.object).nextFrameId === frame.id) return true;
  const root = rootEntryIn(index, frame);
  return Boolean(root) && root.object !== frame && walkChain(index, root.object).includes(frame);
}

// The frame starts its own story, and every frame still linked after it follows it there.
function becomeOwnRoot(index, frame) {
  const content = contentOf(frame);
  content.storyRootId = frame.id;
  content.prevFrameId = "";
  for (const follower of walkChain(index, frame).slice(1)) contentOf(follower).storyRootId = frame.id;
}

function restoreBackups(frame) {
  const content = contentOf(frame);
  if (typeof content.linkedBackupHtml === "string") {
    content.html = content.linkedBackupHtml;
    content.text = hasPage() ? storyModel(content.linkedBackupHtml).text : content.linkedBackupHtml.replace(/<[^>]*>/g, "");
  }
  if (isRecord(content.linkedBackupStyle)) {
    const style = styleOf(frame);
    for (const key of SHARED_TEXT_STYLE_KEYS) {
      if (Object.prototype.hasOwnProperty.call(content.linkedBackupStyle, key)) style[key] = content.linkedBackupStyle[key];
      else delete style[key];
    }
  }
  delete content.linkedBackupHtml;
  delete content.linkedBackupStyle;
}

// The canonical HTML of a model without its paragraph keys.
function cleanSerialize(model) {
  clearMarks(model.root);
  return serializeNodes(model.root);
}
