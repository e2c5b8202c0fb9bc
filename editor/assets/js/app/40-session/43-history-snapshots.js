// Snapshots of the edit history. A snapshot is the document as JSON text in parts: {head: the document
// with an empty slide list, slides: one text per slide}. A slide whose text equals one of the snapshot
// before keeps that text, so a step costs the slides it changed. Every long data address (pictures,
// sound, video) is kept by reference: a token made of its header and a digest of the whole string
// points into one table of the media the history has seen, so media cost once however many snapshots
// hold them. Equal documents give equal snapshots, so an unchanged commit is a comparison of texts.

const HISTORY_MEDIA_MIN_LENGTH = 1024;
const HISTORY_MEDIA_MARK = "#tarvo-history-media:";
// token body (the part after the header's comma) -> media string, and media string -> token.
const historyMediaByToken = new Map();
const historyTokenByMedia = new Map();
// snapshot -> the snapshot it was made after, where a slide rewritten from its trace is known to differ
// from that one's text at the same place: the two are then unequal without comparing the texts.
const historySnapshotDiffersFrom = new WeakMap();

// The snapshot of a document; `previous` (a snapshot) lends the texts of the slides that did not
// change, matched by position and else by slide id. `normalised` says the whole document has just come
// out of the normaliser. `touchedObjectIds`, when given, names the only objects the step changed (a
// typed key): the slides holding them are looked at, the rest of the document keeps its last records.
// With `onlyTouched` those slides are written from the named objects alone.
function historySnapshot(documentData, previous, normalised = false, touchedObjectIds = null, onlyTouched = false) {
  const slides = Array.isArray(documentData.slides) ? documentData.slides : [];
  const trusted = normalised ? takeRebuiltParts(documentData) : touchedObjectIds ? partsBesideObjects(documentData, touchedObjectIds) : null;
  const recordsBefore = [documentData, ...slides].map((part) => historyRecords.get(part));
  const headRecord = historyPartRecord(documentData, true, undefined, trusted);
  const head = previous && previous.head === headRecord.text ? previous.head : headRecord.text;
  headRecord.text = head;
  if (normalised) headRecord.normalisedHead = head;
  const touched = onlyTouched && trusted ? touchedObjectIds : null;
  const records = slides.map((slide) => historySlideRecord(slide, normalised ? head : undefined, trusted,
    touched && ruleIsRecord(slide) && !trusted.has(slide) ? historyTouchedIds(slide, touched) : null));
  const ids = historySlideIds(slides);
  const before = previous && Array.isArray(previous.slides) ? previous.slides : [];
  let positions = null;
  let differs = false;
  const texts = records.map((record, index) => {
    if (record !== recordsBefore[index + 1] && record.rewrote !== undefined && record.rewrote === before[index]) {
      differs = true;
      return record.text;
    }
    if (before[index] === record.text) return before[index];
    if (!positions) positions = new Map((previous && previous.ids ? previous.ids : []).map((slideId, position) => [slideId, position]));
    const position = positions.get(ids[index]);
    return position !== undefined && before[position] === record.text ? before[position] : record.text;
  });
  records.forEach((record, index) => {
    record.text = texts[index];
    if (record.normalisedHead === head) noteNormalisedSlideText(texts[index], head, texts[index]);
  });
  const written = [documentData, ...slides].filter((part, index) => index === 0 ? headRecord !== recordsBefore[0] : records[index - 1] !== recordsBefore[index]);
  if (written.length === 1) historyTraceAtOnce(written[0], written[0] === documentData);
  const snapshot = Object.freeze({ head, slides: Object.freeze(texts), ids: Object.freeze(ids), headNormalised: headRecord.normalisedHead === head });
  if (differs) historySnapshotDiffersFrom.set(snapshot, previous);
  return snapshot;
}

function historySnapshotsEqual(first, second) {
  if (first === second) return true;
  if (historySnapshotDiffersFrom.get(first) === second || historySnapshotDiffersFrom.get(second) === first) return false;
  if (!first || !second || first.head !== second.head || first.slides.length !== second.slides.length) return false;
  return first.slides.every((text, index) => text === second.slides[index]);
}

// The document of a snapshot: parsed, normalised, and with its media put back.
function historySnapshotDocument(snapshot) {
  const documentData = normalizeProject(historySnapshotData(snapshot));
  historyResolveMedia(documentData);
  return documentData;
}

// The snapshot parsed as it is (media stay tokens, which compare as the media do); null when unreadable.
function historySnapshotData(snapshot) {
  try {
    const data = JSON.parse(snapshot.head);
    if (!ruleIsRecord(data)) return null;
    data.slides = snapshot.slides.map((text) => JSON.parse(text));
    return data;
  } catch {
    return null;
  }
}

function clearHistoryMedia() {
  historyMediaByToken.clear();
  historyTokenByMedia.clear();
  // Texts written with the old tokens must not be lent to the new table's snapshots.
  clearHistoryRecords();
  clearNormalisedSlideTexts();
}

// ---- helpers

// The head and every slide but those holding the objects; null when an object is not directly on a
// slide (on a master, in a group), and then the whole document is looked at.
function partsBesideObjects(documentData, objectIds) {
  const slides = Array.isArray(documentData.slides) ? documentData.slides : [];
  const holding = new Set();
  for (const objectId of objectIds) {
    const slide = slides.find((candidate) => ruleIsRecord(candidate) && Array.isArray(candidate.objects)
      && candidate.objects.some((object) => ruleIsRecord(object) && object.id === objectId));
    if (!slide) return null;
    holding.add(slide);
  }
  return new Set([documentData, ...slides.filter((slide) => !holding.has(slide))]);
}

function historySlideRecord(slide, normalisedHead, trusted, touched) {
  if (slide === null || typeof slide !== "object") return { text: JSON.stringify(slide === undefined ? null : slide), normalisedHead: null };
  return historyPartRecord(slide, false, normalisedHead, trusted, touched);
}

// The text of one part: a slide, or the document with an empty slide list, as { text, plain }, where
// plain says the text holds no data address. It is written with the media tokens put into the part for
// the moment (the engine's own serialiser is several times faster than one with a replacer function),
// then put back. A part whose last text was plain (`wasPlain`) is written as it is, and again with
// tokens only if an address turns up: a string value that starts with one shows in the text as
// '"data:', and looking for that costs a fraction of the walk.
function historyPartText(part, isHead, wasPlain = false) {
  const slides = isHead ? part.slides : undefined;
  let written = part;
  try {
    if (isHead) {
      try {
        part.slides = [];
      } catch {
        // A frozen head is written from a copy.
        written = { ...part, slides: [] };
      }
    }
    return historyValueText(written, wasPlain);
  } finally {
    if (isHead && part.slides !== slides) part.slides = slides;
  }
}

// Any value written with the media tokens put into it for the moment, as { text, plain }; with
// `tryPlain`, written as it is first, and again only if an address turns up.
function historyValueText(value, tryPlain) {
  if (tryPlain) {
    const text = JSON.stringify(value);
    if (!textHoldsDataAddress(text)) return { text, plain: true };
  }
  const swapped = [];
  try {
    const sawAddress = swapInHistoryTokens(value, swapped);
    return { text: JSON.stringify(value), plain: !sawAddress };
  } catch {
    restoreHistoryMedia(swapped);
    // A value that cannot take the tokens (a frozen one) is written through a replacer instead.
    return { text: JSON.stringify(value, historyMediaReplacer), plain: false };
  } finally {
    restoreHistoryMedia(swapped);
  }
}

// Whether a text holds '"data:'. Looked for from its rarer "d": a quote starts every key and value, and
// a search led by it stops at each of them.
function textHoldsDataAddress(text) {
  for (let at = text.indexOf("data:", 1); at > 0; at = text.indexOf("data:", at + 5)) {
    if (text.charCodeAt(at - 1) === 34) return true;
  }
  return false;
}

function historySlideIds(slides) {
  return slides.map((slide) => (ruleIsRecord(slide) ? documentText(slide.id) : ""));
}

// Answers whether the part holds any data address, swapped or too short to be.
function swapInHistoryTokens(root, swapped) {
  const produced = new Set();
  let sawAddress = false;
  walkDocumentStrings(root, (node, key, value) => {
    if (value.charCodeAt(0) !== 100 || produced.has(value)) return;
    if (value.startsWith("data:")) {
      // A medium met here moves into the page's store for good; a short address takes a token.
      const reference = internMedium(value);
      if (reference !== value) {
        node[key] = reference;
        return;
      }
      sawAddress = true;
    }
    const token = historyMediaReplacer(key, value);
    if (token === value) return;
    node[key] = token;
    produced.add(token);
    swapped.push(node, key, value);
  });
  return sawAddress;
}

function restoreHistoryMedia(swapped) {
  for (let index = swapped.length - 3; index >= 0; index -= 3) swapped[index][swapped[index + 1]] = swapped[index + 2];
  swapped.length = 0;
}

function historyMediaReplacer(key, value) {
  if (typeof value !== "string" || value.charCodeAt(0) !== 100 || !value.startsWith("data:")) return value;
  const comma = value.indexOf(",");
  if (comma < 0) return value;
  // A short address is kept as it is, unless it could be read back as a token.
  if (value.length < HISTORY_MEDIA_MIN_LENGTH && !value.startsWith(HISTORY_MEDIA_MARK, comma + 1)) return value;
  return historyMediaToken(value, comma);
}

function historyMediaToken(value, comma) {
  const known = historyTokenByMedia.get(value);
  if (known !== undefined) return known;
  const base = `${HISTORY_MEDIA_MARK}${historyTextDigest(value)}`;
  let body = base;
  for (let attempt = 2; historyMediaByToken.has(body) && historyMediaByToken.get(body) !== value; attempt += 1) {
    body = `${base}~${attempt}`;
  }
  historyMediaByToken.set(body, value);
  const token = `${value.slice(0, comma + 1)}${body}`;
  historyTokenByMedia.set(value, token);
  return token;
}

// Replaces every token in the document, in place, by its media, moved into the page's store where they
// can be. The normaliser may have rewritten a header (a codec parameter dropped); the header of the
// token then wins over the stored one.
function historyResolveMedia(node) {
  const stack = [node];
  while (stack.length) {
    const current = stack.pop();
    const keys = Array.isArray(current) ? current.keys() : Object.keys(current);
    for (const key of keys) {
      const value = current[key];
      if (typeof value === "string") {
        if (value.charCodeAt(0) === 100 && value.includes(HISTORY_MEDIA_MARK)) current[key] = internMedium(historyMediaFor(value));
      } else if (value && typeof value === "object") {
        stack.push(value);
      }
    }
  }
}

function historyMediaFor(token) {
  const comma = token.indexOf(",");
  if (comma < 0 || !token.startsWith(HISTORY_MEDIA_MARK, comma + 1)) return token;
  const media = historyMediaByToken.get(token.slice(comma + 1));
  if (media === undefined) return token;
  if (media.startsWith(token.slice(0, comma + 1))) return media;
  return `${token.slice(0, comma)}${media.slice(media.indexOf(","))}`;
}

// Two 32-bit FNV-style hashes over every UTF-16 unit, and the length.
function historyTextDigest(text) {
  // The engine's multiply, held locally: a global looked up on every unit slows long texts down.
  const imul = Math.imul;
  let first = 0x811c9dc5;
  let second = 0x9e3779b9;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    first = imul(first ^ unit, 0x01000193);
    second = imul(second ^ unit, 0x5bd1e995);
    second ^= second >>> 15;
  }
  return `${(first >>> 0).toString(36)}.${(second >>> 0).toString(36)}.${text.length.toString(36)}`;
}
