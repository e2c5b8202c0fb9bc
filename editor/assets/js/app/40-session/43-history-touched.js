// A step that names the objects it wrote (a nudge, a drag's end, a typed key) has the slide holding
// them written again from those objects alone: the rest of the slide is as its last record says, so
// that much of its trace is skipped rather than walked, and the trace is brought up to date where the
// objects stand instead of being taken again. On a slide of a hundred objects those two walks were
// most of what a nudge cost the history.

// The objects a step names, with those that follow them: the objects inside a named one and the
// connectors glued to one.
function historyTouchedIds(slide, objectIds) {
  const ids = new Set(objectIds);
  const objects = Array.isArray(slide.objects) ? slide.objects.filter(ruleIsRecord) : [];
  for (let grown = true; grown;) {
    grown = false;
    for (const object of objects) {
      if (ids.has(object.id) || !(ids.has(object.parentId) || connectorGluedTo(object, ids))) continue;
      ids.add(object.id);
      grown = true;
    }
  }
  return ids;
}

// The record of a traced slide whose objects but those named `ids` are as its last record says:
// `record` itself when their texts did not change either, a new record ({ text, plain, trace,
// rewrote }) when they did, or null when the slide does not fit the trace that way (then it is looked
// at whole). `rewrote` is the text the new one differs from: the new text is a chain of pieces that
// the engine copies into one string when it is first read (a few milliseconds for a full slide in
// WebKit), so the snapshot learns that it differs without comparing it, and the copy waits until the
// frame showing the step is drawn.
function historyTouchedRecord(slide, record, ids) {
  const starts = [];
  const repairs = historyTouchedRepairs(slide, record.trace, ids, starts);
  if (!repairs) return null;
  if (!repairs.length) return record;
  const written = historyRepairedText(record, repairs);
  // A value changed to another written the same (Infinity to NaN: null) leaves the text as it was.
  if (written.pieces.every((piece, index) => piece === record.text.slice(repairs[3 * index], repairs[3 * index + 1]))) return record;
  const rewritten = { text: written.text, plain: written.plain, trace: record.trace, normalisedHead: null, rewrote: record.text };
  if (historyRetracedInPlace(record.trace, repairs, starts, written.pieces)) return rewritten;
  rewritten.trace = historyPatchedTrace(record.trace, repairs);
  if (!rewritten.trace || rewritten.trace[3] !== written.text.length || !historyTracePlacesFit(rewritten.trace, written.text)) return null;
  return rewritten;
}

// ---- helpers

// The repairs (from, to, value) of the named objects, each walked against its place in the trace (noted
// in `starts`); every other value of the slide is passed over. Null when the slide's keys or object
// count differ.
function historyTouchedRepairs(slide, trace, ids, starts) {
  if (trace[0] !== HISTORY_TRACE_OBJECT || Object.getPrototypeOf(slide) !== Object.prototype) return null;
  const repairs = [];
  let position = 4;
  for (const key in slide) {
    if (trace[position] !== key) return null;
    position = key === "objects" ? historyTouchedObjectRepairs(slide.objects, trace, position + 1, ids, repairs, starts) : historyTraceItemEnd(trace, position + 1);
    if (position < 0) return null;
  }
  return trace[position] === HISTORY_TRACE_END ? repairs : null;
}

function historyTouchedObjectRepairs(objects, trace, start, ids, repairs, starts) {
  if (!Array.isArray(objects) || trace[start] !== HISTORY_TRACE_ARRAY || trace[start + 4] !== objects.length) return -1;
  let position = start + 5;
  for (const object of objects) {
    const touched = ruleIsRecord(object) && ids.has(object.id);
    if (touched) starts.push(position);
    position = touched ? historyTraceRepairs(object, trace, position, false, repairs) : historyTraceItemEnd(trace, position);
    if (position < 0) return -1;
  }
  return trace[position] === HISTORY_TRACE_END ? trace[start + 1] : -1;
}

// The position in a trace after the value that starts at `position`.
function historyTraceItemEnd(trace, position) {
  const mark = trace[position];
  return mark === HISTORY_TRACE_OBJECT || mark === HISTORY_TRACE_ARRAY ? trace[position + 1] : position + 1;
}

// Traces each repaired container again over its own entries, when every one keeps the length of its
// text and of its trace (a nudge: numbers that keep their digits), so no place in the trace moves;
// answers whether it did. `starts` are the trace positions of the objects the repairs lie in; `pieces`
// the containers' new texts, whose places the new entries must fit (the part's whole new text is not
// read here).
function historyRetracedInPlace(trace, repairs, starts, pieces) {
  const fresh = [];
  for (let index = 0; index < repairs.length; index += 3) {
    const start = historyContainerAt(trace, repairs[index], starts);
    const entries = [];
    if (start < 0 || historyTraceInto(repairs[index + 2], entries, false, repairs[index]) !== repairs[index + 1]
      || entries.length !== trace[start + 1] - start || !historyTracePlacesFit(entries, pieces[index / 3], repairs[index])) return false;
    fresh.push(start, entries);
  }
  for (let index = 0; index < fresh.length; index += 2) {
    const [start, entries] = [fresh[index], fresh[index + 1]];
    entries.forEach((entry, offset) => {
      const mark = entries[offset - 1];
      trace[start + offset] = mark === HISTORY_TRACE_OBJECT || mark === HISTORY_TRACE_ARRAY ? entry + start : entry;
    });
  }
  return true;
}

// The trace position of the container whose text starts at `from`, looked for within the objects
// that start at `starts`; -1 when none does.
function historyContainerAt(trace, from, starts) {
  for (const start of starts) {
    if (from < trace[start + 2] || from >= trace[start + 3]) continue;
    for (let position = start; position < trace[start + 1]; position += 1) {
      const mark = trace[position];
      if ((mark === HISTORY_TRACE_OBJECT || mark === HISTORY_TRACE_ARRAY) && trace[position + 2] === from) return position;
    }
  }
  return -1;
}

// The trace with each repaired container traced again in its place (repairs in text order, none inside
// another) and every container's end and places after it moved by what the texts before grew or shrank.
function historyPatchedTrace(trace, repairs) {
  const patched = [];
  const open = [];
  let shift = 0;
  let next = 0;
  for (let index = 0; index < trace.length;) {
    const entry = trace[index];
    if (entry === HISTORY_TRACE_OBJECT || entry === HISTORY_TRACE_ARRAY) {
      if (next < repairs.length && trace[index + 2] === repairs[next]) {
        const from = repairs[next] + shift;
        const to = historyTraceInto(repairs[next + 2], patched, false, from);
        if (to < 0) return null;
        shift += to - from - (repairs[next + 1] - repairs[next]);
        next += 3;
        index = trace[index + 1];
        continue;
      }
      open.push(patched.length);
      patched.push(entry, 0, trace[index + 2] + shift, trace[index + 3]);
      index += 4;
      continue;
    }
    patched.push(entry);
    index += 1;
    if (entry === HISTORY_TRACE_END) {
      const header = open.pop();
      patched[header + 1] = patched.length;
      patched[header + 3] += shift;
    }
  }
  return next === repairs.length && !open.length ? patched : null;
}
