// What the history remembers of each live part of the document (the document's head, each slide
// object, and the parts the thumbnails and the search key their caches on) between commits: the text
// it was last written as, and a trace of every value and key it held then. A part whose trace still
// matches is unchanged, so its text is reused and a commit costs the walk over the document plus the
// parts that changed. A part that changed is written from its last text, with only the containers
// (objects, lists) whose own values changed written anew in their places. A part also remembers the
// head text under which it came out of the normaliser, if it did and has not changed since: undo can
// then keep it as it is instead of normalising it again. A part written anew is traced in a pause
// after the step (Replace All writes every slide, and tracing them too cost as much again), unless it
// is the only part its step wrote; until then it is compared by its text, written again.

// Marks in a trace; objects, so no document value can be mistaken for one.
const HISTORY_TRACE_OBJECT = Object.freeze({ trace: "object" });
const HISTORY_TRACE_ARRAY = Object.freeze({ trace: "array" });
const HISTORY_TRACE_END = Object.freeze({ trace: "end" });
const HISTORY_TRACE_SLIDES = Object.freeze({ trace: "slides" });
// The trace of a record written anew, until it is taken.
const HISTORY_TRACE_WAITING = Object.freeze({ trace: "waiting" });
const HISTORY_TRACE_DELAY_MS = 100;
const HISTORY_TRACE_SLICE_MS = 8;
const HISTORY_SHORT_STRING = 32;
const HISTORY_SHORT_STRINGS_KEPT = 4096;
// short string -> the length of its JSON text.
const historyShortStringLengths = new Map();

// live part (document or slide object) -> { text, plain (the text holds no data address), trace (null
// when the part cannot be traced, HISTORY_TRACE_WAITING until it is taken), normalisedHead }
let historyRecords = new WeakMap();
// live part -> whether it is a document head, for the parts whose records wait for their trace.
const historyPartsAwaitingTrace = new Map();
let historyTraceTimer = 0;

// The record of a part, written anew when the part changed since its last one. `normalisedHead`, when
// given, is the head text under which the part has just come out of the normaliser.
// `trusted` holds parts whose record was matched a moment ago by the same synchronous step; `touched`,
// when given, names the only objects of this slide the step wrote.
function historyPartRecord(part, isHead, normalisedHead, trusted, touched) {
  const known = historyRecords.get(part);
  if (known && trusted && trusted.has(part)) return historyNoteNormalised(known, normalisedHead);
  const updated = touched && known && known.trace && known.trace !== HISTORY_TRACE_WAITING ? historyTouchedRecord(part, known, touched) : null;
  if (updated) {
    historyRecords.set(part, updated);
    return historyNoteNormalised(updated, normalisedHead);
  }
  let record = known;
  let written = null;
  if (record && record.trace === HISTORY_TRACE_WAITING) {
    written = historyTakeTrace(record, part, isHead);
    if (written.text !== record.text) record = null;
  } else if (record && record.trace) {
    const repairs = [];
    historyTraceRepairs(part, record.trace, 0, isHead, repairs);
    if (repairs.length) {
      written = repairs[0] === 0 ? null : historyRepairedText(record, repairs);
      record = null;
    }
  } else if (record) {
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
  if (written.text === record.text) {
    record.text = written.text;
    record.trace = historyTraceOf(part, isHead, written.text);
  }
  return written;
}

// The text of a part whose trace noted the containers that changed: its last text with each of them
// written anew in its place. Replace All changes a few strings in every slide, and writing the slides
// whole was most of what it cost. The pieces are added up, which the engines keep as a chain of them
// until the text is read: copying 200 slide texts of 20 000 characters into strings of their own cost
// up to 25 ms (WebKit), and nothing reads most of them before the pause that traces them, which keeps
// the text it writes there instead.
// `pieces` are the containers' new texts, in the order of the repairs.
function historyRepairedText(record, repairs) {
  const last = record.text;
  let text = "";
  let plain = record.plain;
  let at = 0;
  const pieces = [];
  for (let index = 0; index < repairs.length; index += 3) {
    const written = historyValueText(repairs[index + 2], true);
    text += last.slice(at, repairs[index]) + written.text;
    pieces.push(written.text);
    plain = plain && written.plain;
    at = repairs[index + 1];
  }
  return { text: text + last.slice(at), plain, pieces };
}

// A step that wrote one part anew (an object moved, a key typed) has it traced at once: the panels and
// the ribbon drawn after the step would otherwise write that part whole again to compare it, and the
// next step can write it from its trace. A step that wrote more leaves them all for the pause.
function historyTraceAtOnce(part, isHead) {
  const record = historyRecords.get(part);
  if (!record || record.trace !== HISTORY_TRACE_WAITING) return;
  historyPartsAwaitingTrace.delete(part);
  record.trace = historyTraceOf(part, isHead, record.text);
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
// a part untraceable; such a part is written on every commit. Each container in a trace is headed by
// its mark, the position after its end in the trace, and where it stands in the part's text, so a
// changed part can be written again from its last text and its changed containers. `text` is the part
// as written now; a trace whose places do not fit it is not kept.
function historyTraceOf(part, isHead, text) {
  const trace = [];
  if (historyTraceInto(part, trace, isHead, 0) !== text.length) return null;
  return historyTracePlacesFit(trace, text) ? trace : null;
}

// Answers the place in the text after the value, or -1 when it cannot be traced.
function historyTraceInto(value, trace, skipSlides, at) {
  if (value === null || typeof value !== "object") return historyTracePrimitiveItem(value, trace, at, false);
  const start = trace.length;
  let cursor = at + 1;
  if (Array.isArray(value)) {
    trace.push(HISTORY_TRACE_ARRAY, 0, at, 0, value.length);
    for (let index = 0; index < value.length; index += 1) {
      if (index) cursor += 1;
      const item = value[index];
      cursor = item !== null && typeof item === "object" ? historyTraceInto(item, trace, false, cursor)
        : historyTracePrimitiveItem(item, trace, cursor, true);
      if (cursor < 0) return -1;
    }
  } else {
    const prototype = Object.getPrototypeOf(value);
    if (prototype !== Object.prototype && prototype !== null) return -1;
    trace.push(HISTORY_TRACE_OBJECT, 0, at, 0);
    let written = 0;
    for (const key in value) {
      if (key === "toJSON") return -1;
      trace.push(key);
      const item = value[key];
      const slides = skipSlides && key === "slides";
      const omitted = !slides && (item === undefined || typeof item === "function" || typeof item === "symbol");
      if (!omitted) cursor += (written++ ? 1 : 0) + historyStringLength(key) + 1;
      if (slides) {
        trace.push(HISTORY_TRACE_SLIDES);
        cursor += 2;
      } else {
        cursor = historyTraceInto(item, trace, false, cursor);
        if (cursor < 0) return -1;
      }
    }
  }
  trace.push(HISTORY_TRACE_END);
  trace[start + 1] = trace.length;
  trace[start + 3] = cursor + 1;
  return cursor + 1;
}

function historyTracePrimitiveItem(item, trace, cursor, inArray) {
  trace.push(item);
  return typeof item === "bigint" ? -1 : cursor + historyPrimitiveLength(item, inArray);
}

// How many characters the serialiser writes for a value that is not a container (media as tokens).
function historyPrimitiveLength(value, inArray) {
  if (typeof value === "string") return historyStringLength(historyMediaReplacer(null, value));
  if (typeof value === "number") return historyNumberLength(value);
  if (typeof value === "boolean") return value ? 4 : 5;
  if (value === null) return 4;
  return inArray ? 4 : 0;
}

// Counted here, as most numbers are small whole ones and most strings need no escape: writing each
// value to learn its length made tracing a part cost three times what writing it costs.
function historyNumberLength(value) {
  if (!Number.isInteger(value) || Math.abs(value) >= 1e9) return Number.isFinite(value) ? String(value).length : 4;
  let length = value < 0 ? 2 : 1;
  for (let rest = Math.abs(value); rest >= 10; rest = Math.floor(rest / 10)) length += 1;
  return length;
}

// The keys and the short values repeat in every object, so their lengths are kept.
function historyStringLength(text) {
  if (text.length <= HISTORY_SHORT_STRING) {
    const known = historyShortStringLengths.get(text);
    if (known !== undefined) return known;
    const length = historyScannedStringLength(text);
    if (historyShortStringLengths.size >= HISTORY_SHORT_STRINGS_KEPT) historyShortStringLengths.clear();
    historyShortStringLengths.set(text, length);
    return length;
  }
  return historyScannedStringLength(text);
}

function historyScannedStringLength(text) {
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    if (code < 32 || code === 34 || code === 92 || (code >= 0xd800 && code <= 0xdfff)) return JSON.stringify(text).length;
  }
  return text.length + 2;
}

// Every container's place must start and end with its brackets in the text: a length worked out
// wrongly would shift every place after it. `text` may be the part of the whole text that starts at
// `offset`.
function historyTracePlacesFit(trace, text, offset = 0) {
  for (let position = 0; position < trace.length; position += 1) {
    const mark = trace[position];
    if (mark !== HISTORY_TRACE_OBJECT && mark !== HISTORY_TRACE_ARRAY) continue;
    const [open, close] = mark === HISTORY_TRACE_OBJECT ? [123, 125] : [91, 93];
    if (text.charCodeAt(trace[position + 2] - offset) !== open || text.charCodeAt(trace[position + 3] - 1 - offset) !== close) return false;
  }
  return true;
}

// Walks a part in the order its trace was written and notes, in `repairs` (from, to, value), each
// container whose own keys, their places, its values or its length differ; the containers inside one
// noted are not looked at again. Strings compare by content, so a re-created equal text still matches.
// Answers the position after the container, or -1 when the trace holds no such container there. This
// walk runs over the whole document on every commit.
function historyTraceRepairs(value, trace, start, skipSlides, repairs) {
  const isArray = Array.isArray(value);
  if (trace[start] !== (isArray ? HISTORY_TRACE_ARRAY : HISTORY_TRACE_OBJECT)) return -1;
  const noted = repairs.length;
  let position = start + 4;
  if (isArray) {
    if (trace[position] !== value.length) position = -1;
    else position += 1;
    for (let index = 0; position >= 0 && index < value.length; index += 1) {
      position = historyTraceItemRepairs(value[index], trace, position, repairs);
    }
  } else {
    const prototype = Object.getPrototypeOf(value);
    if (prototype !== Object.prototype && prototype !== null) position = -1;
    for (const key in value) {
      if (position < 0) break;
      if (trace[position] !== key) {
        position = -1;
        break;
      }
      position += 1;
      position = skipSlides && key === "slides"
        ? (trace[position] === HISTORY_TRACE_SLIDES ? position + 1 : -1)
        : historyTraceItemRepairs(value[key], trace, position, repairs);
    }
  }
  if (position < 0 || trace[position] !== HISTORY_TRACE_END) {
    repairs.length = noted;
    repairs.push(trace[start + 2], trace[start + 3], value);
  }
  return trace[start + 1];
}

function historyTraceItemRepairs(item, trace, position, repairs) {
  if (item !== null && typeof item === "object") return historyTraceRepairs(item, trace, position, false, repairs);
  const expected = trace[position];
  return item === expected || (item !== item && expected !== expected) ? position + 1 : -1;
}
