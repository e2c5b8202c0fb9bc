// The runner's rounds in both engines: every deck (or page) is opened in the host (WebKitGTK, the
// product's engine) and in Chromium (for diagnosis) at once, and each round measures each deck in each
// engine in turn, so a subject deck and its anchor deck alternate. `engineRows` then
// records a figure's rows: the host's with the target, Chromium's without.
"use strict";

const { openInBothEngines, TWO_CORES_ENGINE } = require("./large-deck");
const { median } = require("./runner");

const ENGINES = ["WebKitGTK", "Chromium"];

// The rounds over `targets`, each { WebKitGTK: opened, Chromium: opened[, TWO_CORES_ENGINE: opened] }
// (an opened page has `evaluate(body)`): `measure(opened, engine, index)` answers an object of figures
// in ms (numbers, or lists whose median is the round's figure). Answers the series keyed
// `${engine} ${index} ${figure}`.
function roundsInEngines(bench, targets, measure, { deadline = 300 } = {}) {
  return bench.rounds(async (take) => {
    for (const engine of Object.keys(targets[0])) {
      for (const [index, engines] of targets.entries()) {
        const figures = await take.time(`${engine} ${index}`, () => measure(engines[engine], engine, index), { deadline });
        for (const [key, value] of Object.entries(figures || {})) {
          if (typeof value === "number" || Array.isArray(value)) take.value(`${engine} ${index} ${key}`, Array.isArray(value) ? median(value) : value);
        }
      }
    }
  });
}

// `decks` are large-deck options; `twoCores` opens each also in a host on two cores. Answers
// { series, decks } with each deck's size as the host opened it.
async function roundsOnDecks(bench, decks, measure, { twoCores = false, ...options } = {}) {
  const opened = [];
  try {
    for (const deck of decks) opened.push(await openInBothEngines(deck, {}, { twoCores }));
    const series = await roundsInEngines(bench, opened.map(({ engines }) => engines), measure, options);
    return { series, decks: opened.map(({ engines }) => engines.WebKitGTK.deck) };
  } finally {
    for (const deck of opened) await deck.close();
  }
}

// The rows of one figure in both engines: deck `subject` beside deck `anchor`, the host's row held to
// `limit` and `maxRatio` (Chromium's marked as diagnosis).
function engineRows(bench, series, { measure, figure, subject = 0, anchor = 1, anchorName, limit = null, maxRatio = null, anchorFigure = figure }) {
  for (const engine of ENGINES) {
    const product = engine === "WebKitGTK";
    bench.row({ measure: `${engine}: ${measure}${product ? "" : " (diagnosis)"}`, series, key: `${engine} ${subject} ${figure}`,
      anchorKey: anchor == null ? null : `${engine} ${anchor} ${anchorFigure}`, anchorName, unit: "ms",
      limit: product ? limit : null, maxRatio: product ? maxRatio : null });
  }
}

// The same figure of the host on two cores beside the host's own (all cores) in the same rounds: held
// to its own `limit` and to at most twice the host's figure.
function twoCoreRow(bench, series, { measure, figure, subject = 0, limit = null, unit = "ms" }) {
  bench.row({ measure: `${TWO_CORES_ENGINE}: ${measure}`, series, key: `${TWO_CORES_ENGINE} ${subject} ${figure}`,
    anchorKey: `WebKitGTK ${subject} ${figure}`, anchorName: "WebKitGTK on all cores", unit, limit, maxRatio: 2 });
}

module.exports = { roundsInEngines, roundsOnDecks, engineRows, twoCoreRow, ENGINES };
