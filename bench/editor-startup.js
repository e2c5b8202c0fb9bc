// Editor start-up in the real host under Xvfb: wall time from starting the host process to the page's
// "tarvo:slides-ready", and where it goes: the window, the web process until the page's navigation
// starts, the page's markup, its scripts (parsed and run in order), the start-up routine up to the
// ready event, the fonts and the first frame after it. Every run starts a fresh host with an empty
// settings folder (a blank document, no recovery copy). One more pass in the last host times each
// script of the page on its own (fetched, compiled and run in order in a frame holding the page's
// markup). The anchor is LibreOffice Impress converting a one-slide deck headless, where installed,
// in the same round, its process start included as the host's is.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { peakKb, webPeakKb, mb } = require("./support/memory");
const { until } = require("../tests/host/support/waits");
const { libreOfficeConverter, OFFICE_MISSING } = require("./support/anchors");
const { benchmark, COUNTED_ROUNDS } = require("./support/runner");

const POLL_MS = 10;
const TIMEOUT_MS = 120000;
const TARGET_SECONDS = 0.8;
const ANCHOR_RATIO = 0.2;

// Listens for the ready event as soon as the editor page is there; answers null while the window still
// shows something else. `late` means the editor was ready before the listener was in place. After the
// event it waits for the fonts and the next frame, then reads the page's navigation timings.
const LISTEN = `
  if (location.protocol !== "tarvo:") return null;
  if (!window.__benchReady) {
    const state = { late: document.documentElement.getAttribute("data-tarvo-editor-ready") === "1" };
    window.__benchReady = state;
    if (!state.late) {
      window.addEventListener("tarvo:slides-ready", () => {
        state.at = Date.now();
        state.ready = performance.now();
        document.fonts.ready.then(() => { state.fonts = performance.now(); });
        requestAnimationFrame(() => requestAnimationFrame(() => { state.frame = performance.now(); }));
      }, { once: true });
    }
  }
  return true;`;

const READ = `
  const state = window.__benchReady;
  if (!state || (!state.late && !state.ready)) return null;
  // The fonts and the first frame are waited for a while; a hidden window may not draw at all.
  if (!state.late && !(state.frame && state.fonts) && performance.now() - state.ready < 5000) return null;
  if (state.late) return state;
  const [navigation] = performance.getEntriesByType("navigation");
  return { ...state, timeOrigin: performance.timeOrigin, html: navigation.responseEnd, interactive: navigation.domInteractive,
    contentLoaded: navigation.domContentLoadedEventStart,
    scripts: performance.getEntriesByType("resource").filter((entry) => entry.initiatorType === "script").length };`;

// Each script of the page, fetched, compiled and run in order in a frame that holds the page's markup.
const PER_SCRIPT = `
  const response = await fetch(location.href);
  const markup = new DOMParser().parseFromString(await response.text(), "text/html");
  const sources = [...markup.querySelectorAll("script[src]")].map((script) => new URL(script.getAttribute("src"), location.href).href);
  markup.querySelectorAll("script").forEach((script) => script.remove());
  const frame = document.createElement("iframe");
  frame.style.cssText = "position:fixed;left:-4000px;top:0;width:1440px;height:900px;";
  document.body.append(frame);
  const inner = frame.contentDocument;
  inner.documentElement.innerHTML = markup.documentElement.innerHTML;
  const times = [];
  for (const source of sources) {
    const begin = performance.now();
    await new Promise((resolve) => {
      const script = inner.createElement("script");
      script.onload = resolve;
      script.onerror = resolve;
      script.src = source;
      inner.body.append(script);
    });
    times.push([source.slice(location.origin.length), performance.now() - begin]);
  }
  frame.remove();
  return times;`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page that is not there yet, or answers with an error while it loads, counts as not ready.
function poll(host, body) {
  return until(() => host.evaluate(body).catch(() => null), { timeout: TIMEOUT_MS, every: POLL_MS, what: "the editor to become ready" });
}

async function run(perScript) {
  const configHome = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-startup-"));
  const started = Date.now();
  const host = await startHost({ configHome });
  try {
    const windowMs = Date.now() - started;
    await poll(host, LISTEN);
    const page = await poll(host, READ);
    if (page.late) return null;
    // What the page does right after announcing itself (launch check, first fit) belongs to start-up too.
    await sleep(500);
    const figures = {
      totalMs: page.at - started,
      windowMs,
      webMs: page.timeOrigin - started - windowMs,
      htmlMs: page.html,
      scriptsMs: page.interactive - page.html,
      routineMs: page.ready - page.contentLoaded,
      fontsMs: page.fonts ? Math.max(0, page.fonts - page.ready) : NaN,
      frameMs: page.frame ? page.frame - page.ready : NaN,
      hostKb: peakKb(host.pid),
      webKb: webPeakKb(host.pid),
    };
    if (perScript) figures.perScript = await host.evaluate(PER_SCRIPT);
    return figures;
  } finally {
    await host.stop();
    fs.rmSync(configHome, { recursive: true, force: true });
  }
}

const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;

function line(label, figures) {
  return `${label.padEnd(8)}${ms(figures.totalMs)} to ready: window ${ms(figures.windowMs)}, web process ${ms(figures.webMs)}, `
    + `markup ${ms(figures.htmlMs)}, scripts ${ms(figures.scriptsMs)}, start-up routine ${ms(figures.routineMs)}; `
    + `then fonts +${ms(figures.fontsMs)}, first frame +${ms(figures.frameMs)}   peak host ${mb(figures.hostKb)}, web ${mb(figures.webKb)}`;
}

// The anchor's deck: one slide with one line of text, as the editor's blank document is near empty.
const ONE_SLIDE = { settings: { width: 1280, height: 720 },
  slides: [{ id: "one", objects: [{ type: "text", x: 76, y: 76, width: 756, height: 113, content: { text: "Priroda" } }] }] };

// A start whose listener came too late to see the ready event has no start-up time to give: it is
// made again, a few times at most.
async function startUp(perScript) {
  for (let attempt = 0; attempt < 3; attempt += 1) {
    const figures = await run(perScript);
    if (figures) return figures;
  }
  throw new Error("the ready event was missed in three starts running");
}

benchmark("editor-startup", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-startup-anchor-"));
  try {
    const convert = libreOfficeConverter(folder, ONE_SLIDE);
    let last = null;
    const series = await bench.rounds(async (take, round) => {
      last = await startUp(round === COUNTED_ROUNDS);
      console.log(line(`round ${round}`, last));
      take.value("start", last.totalMs / 1000);
      if (convert) await take.time("anchor", () => convert("pdf"));
    });
    const perScript = (last?.perScript || []).slice().sort((a, b) => b[1] - a[1]);
    console.log(`each script on its own (last round's host; fetched, compiled and run), slowest first; ${perScript.length} scripts, `
      + `${perScript.reduce((sum, [, time]) => sum + time, 0).toFixed(0)} ms together:`);
    for (const [source, time] of perScript.slice(0, 12)) console.log(`  ${ms(time)}  ${source}`);
    bench.row({ measure: "editor start-up: process start to \"tarvo:slides-ready\" (host, WebKitGTK)", series, key: "start", anchorKey: "anchor",
      anchorName: "LibreOffice Impress headless convert of one slide, its process start included", anchorMissing: convert ? null : OFFICE_MISSING,
      unit: "s", limit: TARGET_SECONDS, maxRatio: ANCHOR_RATIO });
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
