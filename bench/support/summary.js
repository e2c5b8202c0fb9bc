// The closing table of `make bench`. The runner records each row (measure, figure, anchor, ratio,
// target, holds) and each benchmark's load average before and after; `scripts/bench` empties the
// results file before the first benchmark and prints the table after the last. The file is one JSON
// record a line, so benchmarks in separate processes (and under xvfb-run) append to it without
// coordinating. Run directly, this prints the table.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const RESULTS = process.env.TARVO_BENCH_RESULTS || path.resolve(__dirname, "../../build/bench/results.jsonl");
const COLUMNS = ["measure", "figure", "anchor", "ratio", "target", "holds"];

function append(record) {
  fs.mkdirSync(path.dirname(RESULTS), { recursive: true });
  fs.appendFileSync(RESULTS, `${JSON.stringify(record)}\n`);
}

// `figure`, `anchor` and `ratio` are the printed texts; `holds` is true, false, or null when it cannot
// be told (an anchor missing, a row for diagnosis only).
function recordRow({ bench, measure, figure, anchor = "—", ratio = null, target = "—", holds = null }) {
  const row = { bench, measure, figure, anchor, ratio, target, holds };
  append({ row });
  console.log(`  ${measure}: ${figure} [${anchor}${ratio == null ? "" : `; ${ratio}`}] target ${target}: ${holdsText(holds)}`);
  return row;
}

function recordLoad(bench, when, loads) {
  append({ load: { bench, when, loads } });
}

const formatMs = (value) => (value >= 1000 ? formatSeconds(value / 1000) : `${value.toFixed(value < 10 ? 2 : 1)} ms`);
const formatSeconds = (seconds) => (seconds < 1 ? `${(seconds * 1000).toFixed(0)} ms` : `${seconds.toFixed(2)} s`);
const formatMiB = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
const formatRatio = (ratio) => `${ratio.toFixed(2)} ×`;
const holdsText = (holds) => (holds === true ? "yes" : holds === false ? "no" : "n/a");

// A figure in its unit: "s" and "ms" are times, "MiB" takes bytes.
function formatValue(value, unit) {
  if (unit === "s") return formatSeconds(value);
  if (unit === "ms") return formatMs(value);
  if (unit === "MiB") return formatMiB(value);
  return `${value} ${unit}`;
}

function readRecords(file = RESULTS) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
}

function summaryTable(rows) {
  const cells = rows.map((row) => [row.measure, row.figure, row.anchor, row.ratio ?? "—", row.target, holdsText(row.holds)].map(String));
  const widths = COLUMNS.map((name, index) => Math.max(name.length, ...cells.map((line) => line[index].length)));
  const line = (values) => `| ${values.map((value, index) => value.padEnd(widths[index])).join(" | ")} |`;
  return [line(COLUMNS), line(widths.map((width) => "-".repeat(width))), ...cells.map(line)].join("\n");
}

// The load average of each benchmark's run goes beside the table: the figures mean little on a
// machine that others were using.
function loadLines(records) {
  const loads = new Map();
  for (const { load } of records.filter((record) => record.load)) {
    if (!loads.has(load.bench)) loads.set(load.bench, {});
    loads.get(load.bench)[load.when] = load.loads.map((value) => value.toFixed(1)).join(" ");
  }
  return [...loads].map(([bench, { before = "?", after = "broke off" }]) => `  ${bench}: ${before} → ${after}`);
}

function printSummary(file = RESULTS) {
  const records = readRecords(file);
  const rows = records.filter((record) => record.row).map((record) => record.row);
  console.log(`\n== summary (${rows.length} rows; ${os.cpus().length} cores)`);
  console.log(rows.length ? summaryTable(rows) : "no benchmark recorded a row");
  console.log(`load average (1, 5, 15 min) before → after each benchmark:\n${loadLines(records).join("\n")}`);
}

if (require.main === module) printSummary(process.argv[2]);

module.exports = { RESULTS, recordRow, recordLoad, formatValue, formatSeconds, formatMiB, formatRatio, summaryTable, printSummary };
