// The benchmark runner. A benchmark makes its rounds through `rounds`: one warm-up round that is not
// counted, then the counted ones, each measuring the subject and then its anchor (A B A B), so a
// change of load moves both sides alike. Its rows then give each figure as the median with min–max,
// and its ratio to the anchor pair by pair (round by round), never median over median, and beside them
// the warm-up's figure, which is what a user meets the first time. The load average
// is noted before the first round and after the last. Every deadline is scaled by
// TARVO_TEST_WAIT_SCALE; a measurement that runs past its deadline is printed as slow and ends the
// rounds, and only a real error breaks a benchmark off, with its sentence.
"use strict";

const os = require("node:os");
const { scaled, within } = require("../../tests/host/support/waits");
const { treeKb, sampleTreePeak, treeCpuSeconds } = require("./memory");
const { recordRow, recordLoad, formatValue, formatRatio, formatMiB } = require("./summary");

const COUNTED_ROUNDS = Math.max(5, Number(process.env.TARVO_BENCH_ROUNDS) || 5);

// The figures of one measure over the rounds, by key. When a measurement ran past its deadline the
// rounds ended there: `slow` names it and the seconds it was given, and every figure with fewer values
// than the rounds asked for is printed as slow.
class Series {
  constructor(rounds) {
    this.rounds = rounds;
    this.values = new Map();
    // key -> the warm-up round's figure
    this.firsts = new Map();
    this.slow = null;
  }

  add(key, value) {
    if (!this.values.has(key)) this.values.set(key, []);
    this.values.get(key).push(value);
  }

  of(key) {
    return this.values.get(key) || [];
  }

  first(key) {
    return this.firsts.get(key);
  }
}

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// "median (min–max)" of a list of figures in `unit`.
function spread(values, unit) {
  const text = formatValue(median(values), unit);
  return values.length > 1 ? `${text} (${formatValue(Math.min(...values), unit)}–${formatValue(Math.max(...values), unit)})` : text;
}

const loadAverage = () => os.loadavg().map((load) => load.toFixed(1)).join(" ");

// A benchmark named `name` (its file's name). `run(bench)` does its work; its rows are recorded as it
// goes. A real error ends the process with its sentence, after the rows already recorded.
function benchmark(name, run) {
  const bench = {
    name,
    // Runs the warm-up round and the counted rounds of `measureRound(take, round)`; answers the series.
    // `take` measures: take.time(key, work, options) answers the seconds `work` took; take.value(key,
    // value) notes a figure the work measured itself (in the page, for example). `round` is 0 for the
    // warm-up, whose figures are dropped.
    async rounds(measureRound, { rounds = COUNTED_ROUNDS } = {}) {
      const series = new Series(rounds);
      for (let round = 0; round <= rounds; round += 1) {
        const counted = round > 0;
        const take = measuring(series, counted);
        try {
          await measureRound(take, round);
        } catch (error) {
          if (!error.deadline) throw error;
          series.slow = take.current || { key: error.message, seconds: null };
          console.log(`  ${name}: ${error.message}; the rounds end here`);
          break;
        }
        if (counted) process.stdout.write(`  ${name}: round ${round} of ${rounds} done (load ${loadAverage()})\n`);
      }
      return series;
    },
    // A figure beside its anchor: `key` and `anchorKey` name the series' keys, `unit` is "s" or "ms".
    // `limit` (in the unit) and `maxRatio` are the target; either or both.
    row({ measure, series, key, anchorKey = null, anchorName = "", unit, limit = null, maxRatio = null, anchorMissing = null }) {
      const values = series.of(key);
      const anchors = anchorKey ? series.of(anchorKey) : [];
      const ratios = values.map((value, index) => value / anchors[index]).filter((ratio) => Number.isFinite(ratio));
      const targets = [limit == null ? "" : `≤ ${formatValue(limit, unit)}`, maxRatio == null ? "" : `≤ ${maxRatio} × anchor`].filter(Boolean);
      const slow = series.slow && values.length < series.rounds ? series.slow : null;
      const measured = values.length ? spread(values, unit) : "not measured";
      const late = slow && (slow.seconds == null ? slow.key : `${slow.key} ran past ${slow.seconds.toFixed(0)} s`);
      const first = series.first(key);
      const firstText = first === undefined ? "" : `; the first time (warm-up) ${formatValue(first, unit)}${anchorKey && series.first(anchorKey) ? `, ${formatRatio(first / series.first(anchorKey))}` : ""}`;
      const figure = slow ? `slow: ${late}${values.length ? `; before it ${measured}` : ""}` : `${measured}${firstText}`;
      const anchorText = anchorMissing ? `anchor missing (${anchorMissing})`
        : anchorKey ? (anchors.length ? `${anchorName}: ${spread(anchors, unit)}` : `${anchorName}: not measured`) : anchorName || "—";
      const held = [];
      if (limit != null && values.length) held.push(median(values) <= limit);
      if (maxRatio != null) held.push(ratios.length && !anchorMissing ? median(ratios) <= maxRatio : null);
      return recordRow({
        bench: name, measure, figure, anchor: anchorText,
        ratio: ratios.length ? `${formatRatio(median(ratios))}${ratios.length > 1 ? ` (${formatRatio(Math.min(...ratios))}–${formatRatio(Math.max(...ratios))})` : ""}` : null,
        target: targets.join(", ") || "— (diagnosis)",
        holds: slow ? false : held.length === 0 || held.includes(null) ? null : held.every(Boolean),
      });
    },
    // The tree's peak over its idle figure of the same round, held to `allowanceBytes` above idle (none:
    // a row for diagnosis).
    memoryRow({ measure, series, peakKey, idleKey, allowanceBytes = null, allowanceText = "" }) {
      const peaks = series.of(peakKey);
      const idles = series.of(idleKey);
      const above = peaks.map((peak, index) => peak - idles[index]);
      return recordRow({
        bench: name, measure,
        figure: peaks.length ? `${spread(peaks.map((kb) => kb * 1024), "MiB")}, idle + ${formatMiB(median(above) * 1024)}` : "not measured",
        anchor: idles.length ? `idle tree in the same round: ${spread(idles.map((kb) => kb * 1024), "MiB")}` : "—",
        ratio: null,
        target: allowanceBytes == null ? "— (diagnosis)" : `≤ idle + ${allowanceText}`,
        holds: peaks.length && allowanceBytes != null ? median(above) * 1024 <= allowanceBytes : null,
      });
    },
  };
  recordLoad(name, "before", os.loadavg());
  console.log(`${name}: load average before ${loadAverage()}; ${COUNTED_ROUNDS} counted rounds after a warm-up`);
  Promise.resolve()
    .then(() => run(bench))
    .then(() => {
      recordLoad(name, "after", os.loadavg());
      console.log(`${name}: load average after ${loadAverage()}`);
    })
    .catch((error) => {
      recordLoad(name, "after", os.loadavg());
      console.error(`${name} broke off: ${error && error.message ? error.message : error}`);
      if (process.env.TARVO_BENCH_TRACE) console.error(error);
      process.exit(1);
    });
}

// The `take` of one round. `time(key, work, { deadline, tree, cpu })`: `deadline` in seconds at full
// speed (scaled), `tree` a process id whose tree's memory is sampled (the keys `${key} peak` and
// `${key} idle`, idle read just before), `cpu` a process id whose tree's CPU seconds are noted
// (`${key} cpu`).
function measuring(series, counted) {
  const note = (key, value) => {
    if (counted) series.add(key, value);
    else series.firsts.set(key, value);
  };
  const take = {
    current: null,
    value: note,
    async time(key, work, { deadline = 600, tree = null, cpu = null } = {}) {
      take.current = { key, seconds: scaled(deadline * 1000) / 1000 };
      if (tree != null) note(`${key} idle`, treeKb(tree));
      const sampler = tree != null ? sampleTreePeak(tree) : null;
      const cpuBefore = cpu != null ? treeCpuSeconds(cpu) : 0;
      const started = process.hrtime.bigint();
      try {
        const answer = await within(Promise.resolve().then(work), deadline * 1000, key);
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        note(key, seconds);
        if (cpu != null) note(`${key} cpu`, treeCpuSeconds(cpu) - cpuBefore);
        take.current = null;
        return answer;
      } finally {
        if (sampler) note(`${key} peak`, sampler.stop());
      }
    },
  };
  return take;
}

module.exports = { benchmark, median, COUNTED_ROUNDS };
