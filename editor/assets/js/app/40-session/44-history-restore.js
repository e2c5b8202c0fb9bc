// The document an undo, redo or history row gives back: the stored snapshot passed through the
// normaliser. Normalising a whole deck on every step is what made undo slow on large decks, so the
// document is rebuilt from the open one where that gives the same result: a slide the open document
// holds unchanged and already normalised is kept, a slide stored normalised is only parsed, and only
// the others are normalised, each on its own under the snapshot's head. Whenever a slide's result
// could depend on another slide (linked stories, ids used twice, a start slide that is gone, a
// default name that depends on the position), the whole snapshot is normalised as before.

// A step's slides, and those of the step before it, are normalised a while after it is recorded or
// restored, when the editor is idle, so undo finds them ready; typing that keeps folding into one step
// puts this off until it pauses.
const HISTORY_NORMALISE_DELAY_MS = 300;
const HISTORY_NORMALISE_SLICE_MS = 8;

// Documents that have just come out of the normaliser and are about to become the open document.
const historyFreshDocuments = new WeakSet();
// slide text -> { head, text }: what the normaliser makes of the slide under that head. Texts are
// shared by every snapshot that holds the slide unchanged, so each is normalised once.
const historyNormalisedTexts = new Map();
// rebuilt document -> the parts it kept from the open document, whose records were matched while it
// was built; the snapshot restore takes of it right after need not walk them again.
const historyRebuiltParts = new WeakMap();
let historyNormaliseTimer = 0;

function historyRestoredDocument(target) {
  let rebuilt = null;
  try {
    rebuilt = historyRebuiltDocument(target);
  } catch (error) {
    warnQuietly("History", error);
  }
  return rebuilt || historySnapshotDocument(target);
}

// Marks a document the normaliser has just given, so the history can take it as normalised.
function noteNormalisedDocument(documentData) {
  if (ruleIsRecord(documentData)) historyFreshDocuments.add(documentData);
}

// Called with a fresh history: records the open document as the normaliser gave it, before anything
// else touches it.
function recordFreshDocument(documentData) {
  if (!historyFreshDocuments.has(documentData)) return;
  historyFreshDocuments.delete(documentData);
  historySnapshot(documentData, undefined, true);
}

function scheduleHistoryNormalising() {
  if (historyNormaliseTimer) clearTimeout(historyNormaliseTimer);
  historyNormaliseTimer = setTimeout(normaliseNearbyHistorySlides, HISTORY_NORMALISE_DELAY_MS);
}

function takeRebuiltParts(documentData) {
  const parts = historyRebuiltParts.get(documentData) || null;
  historyRebuiltParts.delete(documentData);
  return parts;
}

function noteNormalisedSlideText(text, head, normalised) {
  historyNormalisedTexts.set(text, { head, text: normalised });
}

function clearNormalisedSlideTexts() {
  historyNormalisedTexts.clear();
}

// ---- helpers

// Normalises the slides of the current step and of the one undo goes back to, a slice of time at a
// time, and forgets the texts no step holds any longer.
function normaliseNearbyHistorySlides() {
  historyNormaliseTimer = 0;
  const started = Date.now();
  for (const snapshot of [history[historyIndex], history[historyIndex - 1]]) {
    if (!snapshot) continue;
    const head = historyLazyHead(snapshot);
    for (let index = 0; index < snapshot.slides.length; index += 1) {
      const known = historyNormalisedTexts.get(snapshot.slides[index]);
      if (known && known.head === snapshot.head) continue;
      if (Date.now() - started > HISTORY_NORMALISE_SLICE_MS) {
        historyNormaliseTimer = setTimeout(normaliseNearbyHistorySlides, 0);
        return;
      }
      try {
        historyNormalisedSlideText(snapshot, index, head);
      } catch (error) {
        warnQuietly("History", error);
        return;
      }
    }
  }
  forgetUnheldSlideTexts();
}

function forgetUnheldSlideTexts() {
  const held = new Set();
  for (const snapshot of history) for (const text of snapshot.slides) held.add(text);
  for (const text of historyNormalisedTexts.keys()) if (!held.has(text)) historyNormalisedTexts.delete(text);
}

// Null when the open document cannot lend its parts to the target.
function historyRebuiltDocument(target) {
  if (!ruleIsRecord(project) || !Array.isArray(project.slides) || !target || typeof target.head !== "string") return null;
  const open = historySnapshot(project);
  if (!open.headNormalised || open.head !== target.head) return null;
  // An open slide whose text is what the target's slide normalises to is that slide already.
  const openSlides = new Map();
  project.slides.forEach((slide, index) => {
    if (!openSlides.has(open.ids[index])) openSlides.set(open.ids[index], { slide, text: open.slides[index] });
  });
  const head = historyLazyHead(target);
  const slides = [];
  const keptSlides = new Set();
  for (let index = 0; index < target.slides.length; index += 1) {
    const text = historyNormalisedSlideText(target, index, head);
    if (text === null) return null;
    const kept = openSlides.get(target.ids[index]);
    if (kept && kept.text === text) {
      openSlides.delete(target.ids[index]);
      slides.push(kept.slide);
      keptSlides.add(kept.slide);
    } else {
      const slide = JSON.parse(text);
      historyResolveMedia(slide);
      slides.push(slide);
    }
  }
  const documentData = { ...project, slides };
  if (!historySlidesStandAlone(documentData)) return null;
  historyAdoptRecord(documentData, project);
  historyRebuiltParts.set(documentData, new Set([documentData, ...slides.filter((slide) => keptSlides.has(slide))]));
  return documentData;
}

// The text of a snapshot's slide normalised on its own under the snapshot's head: what normalising
// the whole snapshot makes of it, as long as the checks on the assembled document hold. Null for a
// slide without a name, which would take one from its position. `head` answers the parsed head.
function historyNormalisedSlideText(snapshot, index, head) {
  const text = snapshot.slides[index];
  const known = historyNormalisedTexts.get(text);
  if (known && known.head === snapshot.head) return known.text;
  const raw = JSON.parse(text);
  const normalised = ruleIsRecord(raw) && documentText(raw.name) ? JSON.stringify(normalizeProject({ ...head(), slides: [raw] }).slides[0]) : null;
  noteNormalisedSlideText(text, snapshot.head, normalised);
  return normalised;
}

// The snapshot's head parsed once, when first asked for.
function historyLazyHead(snapshot) {
  let head = null;
  return () => {
    if (!head) head = JSON.parse(snapshot.head);
    return head;
  };
}

// Whether every slide normalises the same on its own as in the whole document: its start slide is
// there, no object id is used twice, and no text frame follows a story that starts elsewhere.
function historySlidesStandAlone(documentData) {
  const settings = ruleIsRecord(documentData.settings) ? documentData.settings : {};
  if (!documentData.slides.some((slide) => ruleIsRecord(slide) && slide.id === settings.startSlideId)) return false;
  const layers = [];
  for (const page of [documentData.master, ...(Array.isArray(documentData.masterPages) ? documentData.masterPages : [])]) {
    if (ruleIsRecord(page)) layers.push(page.objects, page.topObjects);
  }
  for (const slide of documentData.slides) layers.push(ruleIsRecord(slide) ? slide.objects : null);
  const ids = new Set();
  for (const layer of layers) {
    if (!Array.isArray(layer)) continue;
    for (const object of layer) {
      if (!ruleIsRecord(object) || ids.has(object.id)) return false;
      ids.add(object.id);
      const root = ruleIsRecord(object.content) ? object.content.storyRootId : "";
      if (objectKinds.kindCan(object, "isTextFrame") && root && root !== object.id) return false;
    }
  }
  return true;
}
