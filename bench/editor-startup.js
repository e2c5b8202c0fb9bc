// Editor start-up in the real host under Xvfb: wall time from starting the host process to the page's
// "tarvo:slides-ready", and where it goes: the window, the web process until the page's navigation
// starts, the page's markup, its scripts (parsed and run in order), the start-up routine up to the
// ready event, the fonts and the first frame after it. Every run starts a fresh host with an empty
// settings folder (a blank document, no recovery copy). One more pass in the last host times each
// script of the page on its own (fetched, compiled and run in order in a frame holding the page's
// markup). The anchor is LibreOffice Impress converting a one-slide deck headless, where installed.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

require("./support/display").runWithDisplay(__filename);

const { startHost } = require("../tests/host/support/host");
const { peakKb, webPeakKb, mb } = require("./support/memory");
const { recordTimeRow, formatSeconds } = require("./support/summary");

const RUNS = 7;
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

async function poll(host, body) {
  const deadline = Date.now() + TIMEOUT_MS;
  while (Date.now() < deadline) {
    const value = await host.evaluate(body).catch(() => null);
    if (value) return value;
    await sleep(POLL_MS);
  }
  throw new Error("the editor did not become ready");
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

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;

function line(label, figures) {
  return `${label.padEnd(8)}${ms(figures.totalMs)} to ready: window ${ms(figures.windowMs)}, web process ${ms(figures.webMs)}, `
    + `markup ${ms(figures.htmlMs)}, scripts ${ms(figures.scriptsMs)}, start-up routine ${ms(figures.routineMs)}; `
    + `then fonts +${ms(figures.fontsMs)}, first frame +${ms(figures.frameMs)}   peak host ${mb(figures.hostKb)}, web ${mb(figures.webKb)}`;
}

// LibreOffice Impress converting a one-slide presentation to PDF headless, in seconds; null without it.
function impressAnchorSeconds() {
  const office = ["soffice", "libreoffice"].map((name) => spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).stdout.trim()).find(Boolean);
  if (!office) return null;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-impress-"));
  try {
    const deck = path.join(folder, "deck.fodp");
    fs.writeFileSync(deck, `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:body><office:presentation><draw:page draw:name="one"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm">
 <draw:text-box><text:p>Priroda</text:p></draw:text-box></draw:frame></draw:page></office:presentation></office:body></office:document>`);
    const begin = process.hrtime.bigint();
    const convert = spawnSync(office, ["--headless", `-env:UserInstallation=file://${folder}/profile`, "--convert-to", "pdf", "--outdir", folder, deck], { stdio: "ignore", timeout: 120000 });
    const seconds = Number(process.hrtime.bigint() - begin) / 1e9;
    return convert.status === 0 && fs.existsSync(path.join(folder, "deck.pdf")) ? seconds : null;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  const runs = [];
  let missed = 0;
  while (runs.length < RUNS) {
    const figures = await run(runs.length === RUNS - 1);
    if (!figures) {
      // The listener came too late to see the event; such a run has no start-up time to give.
      missed += 1;
      if (missed > RUNS) throw new Error("the ready event was missed in too many runs");
      continue;
    }
    runs.push(figures);
    console.log(line(`run ${runs.length}`, figures));
  }
  const fields = ["totalMs", "windowMs", "webMs", "htmlMs", "scriptsMs", "routineMs", "fontsMs", "frameMs", "hostKb", "webKb"];
  const medians = Object.fromEntries(fields.map((field) => [field, median(runs.map((figures) => figures[field]))]));
  console.log(line("median", medians));
  if (missed) console.log(`(${missed} run(s) repeated: the editor was ready before the benchmark could listen)`);
  const perScript = runs.at(-1).perScript.slice().sort((a, b) => b[1] - a[1]);
  console.log(`each script on its own (last host; fetched, compiled and run), slowest first; ${perScript.length} scripts, `
    + `${perScript.reduce((sum, [, time]) => sum + time, 0).toFixed(0)} ms together:`);
  for (const [source, time] of perScript.slice(0, 12)) console.log(`  ${ms(time)}  ${source}`);
  const anchor = impressAnchorSeconds();
  const seconds = medians.totalMs / 1000;
  console.log(`anchor: ${anchor === null ? "anchor missing (LibreOffice Impress is not installed)" : `LibreOffice Impress headless convert of a one-slide deck ${formatSeconds(anchor)}`}`);
  recordTimeRow({
    measure: `process start → "tarvo:slides-ready" (host, WebKitGTK; median of ${RUNS})`,
    seconds,
    anchorName: "LibreOffice Impress headless convert, 1 slide",
    anchorSeconds: anchor || 0,
    maxRatio: ANCHOR_RATIO,
    target: `≤ ${TARGET_SECONDS} s idle; ≤ ${ANCHOR_RATIO} × anchor`,
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
