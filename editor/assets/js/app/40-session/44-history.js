// The edit history: whole-document snapshots with undo, redo and restore, coalescing of quick
// same-kind edits, the inline text editor's commits, and the dirty state mirrored into the save
// button, the window title and the host. Labels are worked out only when the history list asks.

const HISTORY_LIMIT = 80;
const HISTORY_COALESCE_MS = 1000;

function resetHistory() {
  clearHistoryMedia();
  releaseMediaBeside(project);
  if (project) recordFreshDocument(project);
  routeAttachedConnectors(project);
  history = project ? [historySnapshot(project)] : [];
  historyMeta = project ? [historyEntry(ruleText("historyProjectOpened", "Project opened"), "", null)] : [];
  historyIndex = project ? 0 : -1;
  savedHistoryIndex = 0;
  setDirty(false);
  updateUndoRedo();
}

// Records the document as a new step, or folds it into the current one; false when nothing changed.
// `touchedObjectIds` names the only objects the step changed; with `onlyTouched` the step wrote nothing
// else on their slides either (a move: the layout writes nothing into the other frames there).
function commitHistory(label, options = {}) {
  if (!project) return false;
  editorSeams.recordWaitingTyping();
  const touched = options && Array.isArray(options.touchedObjectIds) && options.touchedObjectIds.length ? options.touchedObjectIds : null;
  const snapshot = historySnapshot(project, history[historyIndex], false, touched, Boolean(touched && options.onlyTouched === true));
  editorSeams.noteHistoryStep(touched, snapshot, history[historyIndex]);
  if (historyIndex >= 0 && historySnapshotsEqual(snapshot, history[historyIndex])) return false;
  const given = typeof label === "string" && label ? label : null;
  const key = options && options.coalesceKey ? String(options.coalesceKey) : "";
  const bookmark = (options && options.inlineText) || null;
  const now = Date.now();
  const current = historyMeta[historyIndex];
  if (key && current && historyIndex === history.length - 1 && historyIndex !== savedHistoryIndex
    && current.coalesceKey === key && now - current.time < HISTORY_COALESCE_MS) {
    if (!given && current.labelBase === undefined) current.labelBase = historyIndex > 0 ? history[historyIndex - 1] : history[historyIndex];
    history[historyIndex] = snapshot;
    delete current.pendingInlineText;
    current.label = given;
    current.time = now;
    current.inlineText = bookmark || current.inlineText || null;
    setDirty(historyIndex !== savedHistoryIndex);
    updateUndoRedo();
    scheduleHistoryNormalising();
    return true;
  }
  if (savedHistoryIndex > historyIndex) savedHistoryIndex = -1;
  const previous = historyIndex >= 0 ? history[historyIndex] : undefined;
  if (bookmark) settleInlineHistoryBase(current);
  history.length = historyIndex + 1;
  historyMeta.length = historyIndex + 1;
  const entry = historyEntry(given, key, bookmark);
  if (!given) entry.labelBase = previous;
  history.push(snapshot);
  historyMeta.push(entry);
  historyIndex = history.length - 1;
  if (history.length > HISTORY_LIMIT) {
    history.shift();
    historyMeta.shift();
    historyIndex -= 1;
    if (savedHistoryIndex !== -1) savedHistoryIndex -= 1;
  }
  setDirty(historyIndex !== savedHistoryIndex);
  updateUndoRedo();
  scheduleHistoryNormalising();
  return true;
}

// Runs a change the document derives from itself (a layout brought up to date): when the document
// matched the step on show, that step takes the result, so an opened project stays clean and a command
// that changes nothing adds no step.
function joinShownHistoryStep(change) {
  const step = project && historyIndex >= 0 ? history[historyIndex] : null;
  const clean = Boolean(step) && historySnapshotsEqual(historySnapshot(project, step), step);
  change();
  if (clean) history[historyIndex] = historySnapshot(project, step);
}

function undo() {
  editorSeams.recordWaitingTyping();
  return restoreHistory(historyIndex - 1);
}

function redo() {
  editorSeams.recordWaitingTyping();
  return restoreHistory(historyIndex + 1);
}

// Every road back through the history ends here, so protection is enforced here: undoing the step
// that switched protection on would otherwise lift it without the password.
function restoreHistory(index) {
  if (presentationProtected()) {
    editorSeams.showToast(ruleText("presentationProtected", "Presentation is protected."), "error");
    return false;
  }
  if (!Number.isInteger(index) || index < 0 || index >= history.length) return false;
  const selection = [...selectedObjectIds];
  const primary = selectedObjectId;
  const editingId = inlineTextEditId;
  const caret = editingId ? editorSeams.captureInlineBookmark() : null;
  const target = historyMeta[index] ? historyMeta[index].inlineText : null;
  editorSeams.finishInlineEditing({ commit: false });
  const restored = historyRestoredDocument(history[index]);
  historyIndex = index;
  project = restored;
  // The entry now holds the document as the normaliser gave it back, so committing it unchanged adds nothing.
  history[index] = historySnapshot(project, history[index], true);
  if (!project.slides.some((slide) => slide.id === currentSlideId)) currentSlideId = project.slides[0].id;
  const present = new Set(activeObjects().map((object) => object.id));
  selectedObjectIds = new Set(selection.filter((objectId) => present.has(objectId)));
  selectedObjectId = present.has(primary) ? primary : [...selectedObjectIds][0] || "";
  setDirty(historyIndex !== savedHistoryIndex);
  editorSeams.renderAll();
  updateUndoRedo();
  // The step a further undo goes back to is made ready in the next pause, as after a commit.
  scheduleHistoryNormalising();
  if (editingId) {
    const frame = activeObjects().find((object) => object.id === editingId && objectKinds.kindCan(object, "isTextFrame"));
    if (frame) editorSeams.resumeInlineEditing(editingId, target && target.objectId === editingId ? target : caret);
  }
  return true;
}

// Commits made while a text frame is edited: typing and deleting runs coalesce per story.
function commitInlineTextMutation(inputType) {
  const bookmark = editorSeams.captureInlineBookmark();
  if (!inlineTextEditId) return commitHistory(undefined, { inlineText: bookmark });
  const kind = inlineInputKind(inputType);
  if (kind !== "typing" && kind !== "delete") return commitHistory(undefined, { coalesceKey: "", inlineText: bookmark });
  const rootId = inlineStoryRootId();
  return commitHistory(undefined, { coalesceKey: `inline-text:${rootId}:${kind}`, inlineText: bookmark, touchedObjectIds: storyFrameIds(rootId) });
}

function commitInlineFormatMutation(key, coalesce = true) {
  const bookmark = editorSeams.captureInlineBookmark();
  const coalesceKey = inlineTextEditId && coalesce ? `inline-format:${inlineStoryRootId()}:${documentText(key)}` : "";
  return commitHistory(undefined, { coalesceKey, inlineText: bookmark });
}

// The caret where the next step begins, which is where undoing that step returns. It waits on the entry
// until the step is recorded: an input that changes nothing must not move where this entry resumes.
function stampInlineHistoryBase(bookmarkOverride) {
  if (!inlineTextEditId || historyIndex < 0 || !historyMeta[historyIndex]) return false;
  const bookmark = bookmarkOverride || editorSeams.captureInlineBookmark() || null;
  if (!bookmark) return false;
  const entry = historyMeta[historyIndex];
  entry.pendingInlineText = bookmark;
  if (!entry.inlineText) entry.inlineText = bookmark;
  return true;
}

function setDirty(value = true) {
  dirty = value === true;
  editorSeams.markSaveButton(dirty);
  const titleState = documentTitleState();
  if (titleState && typeof titleState.sync === "function") {
    titleState.sync({ title: documentTitleText(), dirty });
  } else {
    mirrorDirtyWithoutTitleState();
  }
  editorSeams.notifyRibbonState();
}

function updateUndoRedo() {
  editorSeams.updateHistoryButtons({
    undo: historyIndex > 0,
    redo: historyIndex >= 0 && historyIndex < history.length - 1,
    history: history.length > 1,
  });
  // The page draws the list only while it is open, so labels stay unworked until then.
  editorSeams.renderHistoryList();
}

// The rows of the history list: label, local time, and whether the row is current or in the redo branch.
function historyListRows() {
  return historyMeta.map((entry, index) => ({
    index,
    label: historyEntryLabel(index),
    time: historyTimeText(entry.time),
    current: index === historyIndex,
    redoBranch: index > historyIndex,
  }));
}

function historyCounterText() {
  return `${historyIndex + 1}/${history.length}`;
}

// Whether the document is edit-protected.
function presentationProtected() {
  return Boolean(project && project.settings && project.settings.protection && project.settings.protection.enabled === true);
}

// ---- helpers

function historyEntry(label, coalesceKey, inlineText) {
  return { label, time: Date.now(), coalesceKey, inlineText: inlineText || null };
}

function historyEntryLabel(index) {
  const entry = historyMeta[index];
  if (!entry) return "";
  if (typeof entry.label !== "string" || !entry.label) {
    entry.label = inferHistoryLabel(entry.labelBase, history[index]);
  }
  delete entry.labelBase;
  return entry.label || ruleText("historyEditedProject", "Edited project");
}

// A new step grows from this entry: the caret stamped for it replaces the one of an older branch.
function settleInlineHistoryBase(entry) {
  if (!entry || !entry.pendingInlineText) return;
  entry.inlineText = entry.pendingInlineText;
  delete entry.pendingInlineText;
}

function historyTimeText(time) {
  const date = new Date(time);
  return `${String(date.getHours()).padStart(2, "0")}:${String(date.getMinutes()).padStart(2, "0")}`;
}

function inlineInputKind(inputType) {
  const type = documentText(inputType);
  if (type === "insertText" || type === "insertReplacementText") return "typing";
  if (type.startsWith("delete")) return "delete";
  if (type === "insertParagraph" || type === "insertLineBreak") return "break";
  if (type === "insertFromPaste") return "paste";
  return "other";
}

// A typed or deleted letter changes the frames of the edited story and nothing else: the story's first
// frame and every frame it flows on into, on whatever slide.
function storyFrameIds(rootId) {
  const ids = new Set([inlineTextEditId, rootId].filter(Boolean));
  for (const slide of Array.isArray(project.slides) ? project.slides : []) {
    for (const object of ruleIsRecord(slide) && Array.isArray(slide.objects) ? slide.objects : []) {
      if (ruleIsRecord(object) && ruleIsRecord(object.content) && object.content.storyRootId === rootId) ids.add(object.id);
    }
  }
  return [...ids];
}

function inlineStoryRootId() {
  const frame = activeObjects().find((object) => object.id === inlineTextEditId);
  const root = frame && frame.content ? documentText(frame.content.storyRootId) : "";
  return root || inlineTextEditId;
}

// Without the settings module's title state: the page title from the UI kit, and the host told directly.
function mirrorDirtyWithoutTitleState() {
  const title = documentTitleText();
  const ui = typeof window !== "undefined" ? window.TarvoUI : null;
  if (ui) {
    document.title = ui.documentWindowTitle({ title, appName: EDITOR_APP_NAME, dirty });
  }
  callBridge("setDocumentTitle", title).catch((error) => warnQuietly("Document title", error));
  callBridge("setDirtyState", dirty).catch((error) => warnQuietly("Dirty state", error));
}
