// What the history remembers of each live part of the document (the document's head, each slide
// object, and the parts the thumbnails and the search key their caches on) between commits: the text
// it was last written as, and a trace of every value and key it held then. A part whose trace still
// matches is unchanged, so its text is reused and a commit costs the walk over the document plus the
// parts that changed. A part also remembers the head text under which it came out of the normaliser,
// if it did and has not changed since: undo can then keep it as it is instead of normalising it again.
// A part written anew is traced in a pause after the step (Replace All writes every slide, and tracing
// them too cost as much again); until then it is compared by its text, written again.

// Marks in a trace; objects, so no document value can be mistaken for one.
const HISTORY_TRACE_OBJECT = Object.freeze({ trace: "object" });
const HISTORY_TRACE_ARRAY = Object.freeze({ trace: "array" });
const HISTORY_TRACE_END = Object.freeze({ trace: "end" });
const HISTORY_TRACE_SLIDES = Object.freeze({ trace: "slides" });
// The trace of a record written anew, until it is taken.
const HISTORY_TRACE_WAITING = Object.freeze({ trace: "waiting" });
const HISTORY_TRACE_DELAY_MS = 300;
const HISTORY_TRACE_SLICE_MS = 8;

// live part (document or slide object) -> { text, plain (the text holds no data address), trace (null
// when the part cannot be traced, HISTORY_TRACE_WAITING until it is taken), normalisedHead }
let historyRecords = new WeakMap();
// live part -> whether it is a document head, for the parts whose records wait for their trace.
const historyPartsAwaitingTrace = new Map();
let historyTraceTimer = 0;

// The record of a part, written anew when the part changed since its last one. `normalisedHead`, when
// given, is the head text under which the part has just come out of the normaliser.
// `trusted` holds parts whose record was matched a moment ago by the same synchronous step.
function historyPartRecord(part, isHead, normalisedHead, trusted) {
  const known = historyRecords.get(part);
  if (known && trusted && trusted.has(part)) return historyNoteNormalised(known, normalisedHead);
  let record = known;
  let written = null;
  if (record && record.trace === HISTORY_TRACE_WAITING) {
    written = historyTakeTrace(record, part, isHead);
    if (written.text !== record.text) record = null;
  } else if (record && (!record.trace || !historyTraceMatches(part, record.trace, isHead))) {
    record = null;
  }
  if (!record) {
    if (!written) written = historyPartText(part, isHead, Boolean(known && known.plain));
    record = { text: written.text, plain: written.plain, trace: HISTORY_TRACE_WAITING, normalisedHead: null };
    historyRecords.set(part, record);
    awaitHistoryTrace(part, isHead);
  }
  return historyNoteNormalised(record, normalisedHead);
}

// The text of any live part of the document (a slide, a master page, the settings), written again
// only when the part changed since it was last asked for. What is drawn or searched from a part is
// kept under this text: it changes with every edit, an undo included, and an unchanged part costs a
// walk over its values instead of a serialisation. A slide shares its record with the history.
function documentPartText(part) {
  if (part === null || typeof part !== "object") return JSON.stringify(part === undefined ? null : part);
  return historyPartRecord(part, false).text;
}

// The text of a slide for the caches keyed on it, at next to no cost. A slide changes without a history
// step only while it is edited, that is while it is current or selected, so only such a slide is looked
// at again; any other keeps the text the last step wrote, since every step looks at every slide.
function slideChangeText(slide) {
  const edited = slide.id === currentSlideId || selectedSlideIds.has(slide.id);
  const record = edited ? null : historyRecords.get(slide);
  return record ? record.text : documentPartText(slide);
}

// A value worked out from a slide, kept in `memo` (a WeakMap) while the slide's change text and `extra`
// stay the same; `derive` gets that text.
function keptSlideValue(memo, slide, derive, extra = null) {
  const text = slideChangeText(slide);
  const kept = memo.get(slide);
  if (kept && kept.text === text && kept.extra === extra) return kept.value;
  const value = derive(text);
  memo.set(slide, { text, extra, value });
  return value;
}

// Whether two lists hold the same items in the same order: a key made of part texts compares this way,
// at next to no cost while each text is the very string it was.
function sameItems(first, second) {
  return Array.isArray(first) && Array.isArray(second) && first.length === second.length
    && first.every((item, index) => item === second[index]);
}

// A new document object that keeps the head of another takes over its record.
function historyAdoptRecord(part, from) {
  const record = historyRecords.get(from);
  if (record) historyRecords.set(part, record);
}

function clearHistoryRecords() {
  historyRecords = new WeakMap();
  historyPartsAwaitingTrace.clear();
}

// ---- helpers

function historyNoteNormalised(record, normalisedHead) {
  if (normalisedHead !== undefined) record.normalisedHead = normalisedHead;
  return record;
}

// Takes the trace of a part whose record waits for it, when the part is still as its text says;
// answers the part as written now ({ text, plain }).
function historyTakeTrace(record, part, isHead) {
  const written = historyPartText(part, isHead, record.plain);
  if (written.text === record.text) record.trace = historyTraceOf(part, isHead);
  return written;
}

function awaitHistoryTrace(part, isHead) {
  historyPartsAwaitingTrace.set(part, isHead);
  if (!historyTraceTimer) historyTraceTimer = setTimeout(traceAwaitingHistoryParts, HISTORY_TRACE_DELAY_MS);
}

// A slice of time at a time. A part that changed since it was written keeps waiting: the next step that
// looks at it writes it again.
function traceAwaitingHistoryParts() {
  historyTraceTimer = 0;
  const started = Date.now();
  for (const [part, isHead] of historyPartsAwaitingTrace) {
    if (Date.now() - started > HISTORY_TRACE_SLICE_MS) {
      historyTraceTimer = setTimeout(traceAwaitingHistoryParts, 0);
      return;
    }
    historyPartsAwaitingTrace.delete(part);
    const record = historyRecords.get(part);
    if (record && record.trace === HISTORY_TRACE_WAITING) historyTakeTrace(record, part, isHead);
  }
}

// Values the serialiser would write differently for equal traces (class instances, `toJSON`) make
// a part untraceable; such a part is written on every commit.
function historyTraceOf(part, isHead) {
  const trace = [];
  return historyTraceInto(part, trace, isHead) ? trace : null;
}

function historyTraceInto(value, trace, skipSlides) {
  if (value === null || typeof value !== "object") {
    trace.push(value);
    return true;
  }
  if (Array.isArray(value)) {
    trace.push(HISTORY_TRACE_ARRAY, value.length);
    for (let index = 0; index < value.length; index += 1) {
      if (!historyTraceInto(value[index], trace, false)) return false;
    }
    trace.push(HISTORY_TRACE_END);
    return true;
  }
  const prototype = Object.getPrototypeOf(value);
  if (prototype !== Object.prototype && prototype !== null) return false;
  trace.push(HISTORY_TRACE_OBJECT);
  for (const key in value) {
    if (key === "toJSON") return false;
    trace.push(key);
    if (skipSlides && key === "slides") trace.push(HISTORY_TRACE_SLIDES);
    else if (!historyTraceInto(value[key], trace, false)) return false;
  }
  trace.push(HISTORY_TRACE_END);
  return true;
}

function historyTraceMatches(part, trace, isHead) {
  return historyTraceStep(part, trace, 0, isHead) === trace.length;
}

// Walks a container in the order its trace was written and answers the position after it, or -1 at
// the first difference in a key, its place, a value or a shape. Strings compare by content, so a
// re-created equal text still matches. This walk runs over the whole document on every commit.
function historyTraceStep(value, trace, start, skipSlides) {
  let position = start;
  if (Array.isArray(value)) {
    if (trace[position] !== HISTORY_TRACE_ARRAY || trace[position + 1] !== value.length) return -1;
    position += 2;
    for (let index = 0; index < value.length; index += 1) {
      position = historyTraceValue(value[index], trace, position);
      if (position < 0) return -1;
    }
    return trace[position] === HISTORY_TRACE_END ? position + 1 : -1;
  }
  if (trace[position] !== HISTORY_TRACE_OBJECT) return -1;
  const prototype = Object.getPrototypeOf(value);
  if (prototype !== Object.prototype && prototype !== null) return -1;
  position += 1;
  for (const key in value) {
    if (trace[position] !== key) return -1;
    position += 1;
    position = skipSlides && key === "slides"
      ? (trace[position] === HISTORY_TRACE_SLIDES ? position + 1 : -1)
      : historyTraceValue(value[key], trace, position);
    if (position < 0) return -1;
  }
  return trace[position] === HISTORY_TRACE_END ? position + 1 : -1;
}

function historyTraceValue(item, trace, position) {
  if (item !== null && typeof item === "object") return historyTraceStep(item, trace, position, false);
  const expected = trace[position];
  return item === expected || (item !== item && expected !== expected) ? position + 1 : -1;
}
