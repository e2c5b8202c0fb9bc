// Rows in milliseconds for the closing table of `make bench`: a time beside its anchor measured in the
// same run, held to an absolute limit where the issue sets one (not a ratio to the anchor).
"use strict";

const { recordRow, median } = require("./summary");

const ms = (value) => `${value.toFixed(value < 10 ? 2 : 1)} ms`;

function recordTime({ measure, value, anchorName, anchor, limit = null }) {
  return recordRow({
    measure, figure: ms(value), anchor: `${anchorName}: ${ms(anchor)}`, ratio: anchor > 0 ? value / anchor : null,
    target: limit == null ? "—" : `≤ ${limit} ms`, holds: limit == null ? null : value <= limit,
  });
}

module.exports = { recordTime, median };
