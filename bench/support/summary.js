// The closing table of `make bench`. Each benchmark records its rows with `recordRow` (measure, figure,
// anchor, ratio, target, holds); `scripts/bench` empties the results file before the first benchmark and
// prints the table after the last. The file is one JSON row a line, so benchmarks in separate processes
// (and under xvfb-run) append to it without coordinating. Run directly, this prints the table.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const RESULTS = process.env.TARVO_BENCH_RESULTS || path.resolve(__dirname, "../../build/bench/results.jsonl");
const COLUMNS = ["measure", "figure", "anchor", "ratio", "target", "holds"];

// `figure` and `anchor` are the printed texts, with their units ("4.21 s", "sha256sum + cp: 0.47 s");
// `ratio` is figure ÷ anchor as a number (or null when there is none); `holds` is true, false, or null
// when it cannot be told (an anchor missing, a target for an idle machine only).
function recordRow({ measure, figure, anchor = "—", ratio = null, target = "—", holds = null }) {
  const row = { measure, figure, anchor, ratio, target, holds };
  fs.mkdirSync(path.dirname(RESULTS), { recursive: true });
  fs.appendFileSync(RESULTS, `${JSON.stringify(row)}\n`);
  console.log(`  ${measure}: ${figure} [${anchor}${ratio == null ? "" : `; ${formatRatio(ratio)}`}] target ${target}: ${holdsText(holds)}`);
  return row;
}

// A time with its anchor measured in the same run, held to at most `maxRatio` times the anchor.
function recordTimeRow({ measure, seconds, anchorName, anchorSeconds, maxRatio, target }) {
  const ratio = anchorSeconds > 0 ? seconds / anchorSeconds : null;
  return recordRow({
    measure,
    figure: formatSeconds(seconds),
    anchor: anchorSeconds > 0 ? `${anchorName}: ${formatSeconds(anchorSeconds)}` : "anchor missing",
    ratio,
    target: target || `≤ ${maxRatio} × anchor`,
    holds: ratio == null ? null : ratio <= maxRatio,
  });
}

// A time in milliseconds beside its anchor measured in the same run, held to an absolute limit where the
// issue sets one (not a ratio to the anchor).
function recordMsRow({ measure, value, anchorName, anchor, limit = null }) {
  return recordRow({
    measure, figure: formatMs(value), anchor: `${anchorName}: ${formatMs(anchor)}`, ratio: anchor > 0 ? value / anchor : null,
    target: limit == null ? "—" : `≤ ${limit} ms`, holds: limit == null ? null : value <= limit,
  });
}

const formatMs = (value) => `${value.toFixed(value < 10 ? 2 : 1)} ms`;
const formatSeconds = (seconds) => (seconds < 1 ? `${(seconds * 1000).toFixed(0)} ms` : `${seconds.toFixed(2)} s`);
const formatMiB = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
const formatRatio = (ratio) => `${ratio.toFixed(2)} ×`;
const holdsText = (holds) => (holds === true ? "yes" : holds === false ? "no" : "n/a");

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

function readRows(file = RESULTS) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
}

function summaryTable(rows) {
  const cells = rows.map((row) => [row.measure, row.figure, row.anchor, row.ratio == null ? "—" : formatRatio(row.ratio),
    row.target, holdsText(row.holds)].map(String));
  const widths = COLUMNS.map((name, index) => Math.max(name.length, ...cells.map((line) => line[index].length)));
  const line = (values) => `| ${values.map((value, index) => value.padEnd(widths[index])).join(" | ")} |`;
  return [line(COLUMNS), line(widths.map((width) => "-".repeat(width))), ...cells.map(line)].join("\n");
}

// The load average goes beside the table: the figures mean little on a machine that others were using.
function printSummary(file = RESULTS) {
  const rows = readRows(file);
  console.log(`\n== summary (${rows.length} rows; ${os.cpus().length} cores, load average ${os.loadavg().map((load) => load.toFixed(1)).join(" ")})`);
  console.log(rows.length ? summaryTable(rows) : "no benchmark recorded a row");
}

if (require.main === module) printSummary(process.argv[2]);

module.exports = { RESULTS, recordRow, recordTimeRow, recordMsRow, formatSeconds, formatMiB, formatRatio, median, readRows, summaryTable, printSummary };
