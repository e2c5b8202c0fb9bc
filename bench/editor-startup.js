// Editor start-up in the real host under Xvfb: wall time from starting the host process to the page's
// "tarvo:slides-ready", split into the part before the page's navigation began (process, window, web
// process) and the page's own part; with the peak memory of the host and of its web process. Every run
// starts a fresh host with an empty settings folder (a blank document, no recovery copy); the median of
// the runs is printed beside each run.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { peakKb, webPeakKb, mb } = require("./support/memory");

const RUNS = 7;
const POLL_MS = 10;
const TIMEOUT_MS = 30000;

// Listens for the ready event as soon as the editor page is there; answers null while the window still
// shows something else. `late` means the editor was ready before the listener was in place.
const LISTEN = `
  if (location.protocol !== "tarvo:") return null;
  if (!window.__benchReady) {
    window.__benchReady = { late: document.documentElement.getAttribute("data-tarvo-editor-ready") === "1" };
    if (!window.__benchReady.late) {
      window.addEventListener("tarvo:slides-ready", () => {
        window.__benchReady.at = Date.now();
        window.__benchReady.sincePageStart = performance.now();
      }, { once: true });
    }
  }
  return true;`;

const READ = "return window.__benchReady && (window.__benchReady.late || window.__benchReady.at) ? window.__benchReady : null;";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function poll(host, body) {
  const deadline = Date.now() + TIMEOUT_MS;
  while (Date.now() < deadline) {
    const value = await host.evaluate(body).catch(() => null);
    if (value) return value;
    await sleep(POLL_MS);
  }
  throw new Error("the editor did not become ready");
}

async function run() {
  const configHome = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-startup-"));
  const started = Date.now();
  const host = await startHost({ configHome });
  try {
    const windowMs = Date.now() - started;
    await poll(host, LISTEN);
    const ready = await poll(host, READ);
    if (ready.late) return null;
    // What the page does right after announcing itself (launch check, first fit) belongs to start-up too.
    await sleep(500);
    return {
      totalMs: ready.at - started,
      windowMs,
      pageMs: ready.sincePageStart,
      hostKb: peakKb(host.pid),
      webKb: webPeakKb(host.pid),
    };
  } finally {
    await host.stop();
    fs.rmSync(configHome, { recursive: true, force: true });
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = (value) => `${value.toFixed(0).padStart(6)} ms`;

function line(label, figures) {
  return `${label.padEnd(8)}${ms(figures.totalMs)} to ready (window after ${ms(figures.windowMs)}, page ${ms(figures.pageMs)})`
    + `   peak host ${mb(figures.hostKb)}, web ${mb(figures.webKb)}`;
}

async function main() {
  const runs = [];
  let missed = 0;
  while (runs.length < RUNS) {
    const figures = await run();
    if (!figures) {
      // The listener came too late to see the event; such a run has no start-up time to give.
      missed += 1;
      if (missed > RUNS) throw new Error("the ready event was missed in too many runs");
      continue;
    }
    runs.push(figures);
    console.log(line(`run ${runs.length}`, figures));
  }
  const fields = ["totalMs", "windowMs", "pageMs", "hostKb", "webKb"];
  console.log(line("median", Object.fromEntries(fields.map((field) => [field, median(runs.map((figures) => figures[field]))]))));
  if (missed) console.log(`(${missed} run(s) repeated: the editor was ready before the benchmark could listen)`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
