// A benchmark's rows for the closing table of `make bench` (measure, figure, anchor, ratio, target,
// holds): handed to the table's recorder when the checkout has one, printed in the same shape otherwise.
"use strict";

function recordRow({ measure, figure, anchor = "—", ratio = null, target = "—", holds = null }) {
  let summary = null;
  try {
    summary = require("./summary");
  } catch {
    summary = null;
  }
  if (summary) return summary.recordRow({ measure, figure, anchor, ratio, target, holds });
  const verdict = holds === true ? "yes" : holds === false ? "no" : "n/a";
  console.log(`  ${measure}: ${figure} [${anchor}${ratio == null ? "" : `; ${ratio.toFixed(2)} ×`}] target ${target}: ${verdict}`);
  return { measure, figure, anchor, ratio, target, holds };
}

const ms = (value) => `${value.toFixed(value < 10 ? 2 : 1)} ms`;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A time in ms beside its anchor in ms; `limit` in ms is the target, when the issue sets one.
function recordTime({ measure, value, anchorName, anchor, limit = null }) {
  return recordRow({
    measure, figure: ms(value), anchor: `${anchorName}: ${ms(anchor)}`, ratio: anchor > 0 ? value / anchor : null,
    target: limit == null ? "—" : `≤ ${limit} ms`, holds: limit == null ? null : value <= limit,
  });
}

module.exports = { recordRow, recordTime, ms, median };
