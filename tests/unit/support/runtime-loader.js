// Loads the presentation runtime from its source fragments (joined as the web build joins them) after
// the scripts it needs, and offers a manual clock so timers and animation frames run on demand.
"use strict";

const { loadFragments } = require("./page-loader");
const { assemblyParts } = require("../../../scripts/build-web");

const runtimeFolder = "editor/assets/js/runtime";
const coreScripts = ["editor/assets/js/tarvo-office/tarvo-charts.js", "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js"];

function runtimeFragments() {
  return assemblyParts(runtimeFolder);
}

// `scripts` replaces the scripts loaded before the runtime; `beforeScripts(window)` runs first;
// `internals` names the runtime's own functions to hand back beside the window.
function loadRuntime({ scripts = coreScripts, beforeScripts, internals = [] } = {}) {
  let clock = null;
  const { window, ...bindings } = loadFragments(runtimeFolder, runtimeFragments(), internals, {
    scripts,
    beforeScripts(win) {
      clock = installClock(win);
      if (beforeScripts) beforeScripts(win);
    },
  });
  return { window, runtime: window.TarvoPresentationRuntime, clock, ...bindings };
}

// Replaces the window's timers and animation frames with a queue that `tick(ms)` runs in time order.
function installClock(window) {
  let now = 0;
  let sequence = 0;
  const timers = new Map();
  window.setTimeout = (callback, delay = 0) => {
    sequence += 1;
    timers.set(sequence, { at: now + Math.max(0, Number(delay) || 0), callback });
    return sequence;
  };
  window.clearTimeout = (id) => { timers.delete(id); };
  window.requestAnimationFrame = (callback) => window.setTimeout(() => callback(now), 16);
  window.cancelAnimationFrame = (id) => { timers.delete(id); };
  return {
    tick(ms) {
      const end = now + ms;
      for (;;) {
        let due = null;
        for (const [id, timer] of timers) {
          if (timer.at <= end && (!due || timer.at < due.timer.at)) due = { id, timer };
        }
        if (!due) break;
        timers.delete(due.id);
        now = due.timer.at;
        due.timer.callback();
      }
      now = end;
    },
    get pending() { return timers.size; },
  };
}

module.exports = { loadRuntime, runtimeFragments, coreScripts };
