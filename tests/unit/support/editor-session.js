// Loads the editor's app fragments up to the editor session (the document rules, the document model
// and the session's history, lifecycle, slides, masters and templates) into one jsdom window, with a
// probe into their shared scope so tests can read and set the session's variables. Also a fake clock
// for the window's timers and a recording fake of the host bridge `tarvoDesktop`.
"use strict";

const { loadScripts, assembledFragments, readFragment } = require("./page-loader");

const APP_FOLDER = "editor/assets/js/app";
const SCRIPTS = ["editor/assets/js/tarvo-office/tarvo-graphics.js", "editor/assets/js/tarvo-office/tarvo-charts.js",
  "editor/assets/js/object-kinds.js", "editor/assets/js/presentation-core.js", "editor/assets/js/tarvo-office/tarvo-zunda-schema.js", "editor/assets/vendor/katex/katex.js"];
const JOURNAL = "editor/assets/js/tarvo-office/tarvo-authorship-journal.js";

// The fragments numbered 10 to 59 (the document rules, the model, the session and history, the slides
// and the canvas's views and passes) in the order the web build joins them; with `withCanvas` every
// fragment but the start-up, for the canvas and the panels its passes write to.
function sessionFragments(withCanvas = false) {
  return assembledFragments(APP_FOLDER, (name) => (withCanvas ? name !== "78-startup.js" : /^[1-5]\d-/.test(name)));
}

// options: { journal (load the real authorship journal), withCanvas, beforeScripts(window), query }.
// Answers { window, get(name), set(name, value), run(code), ...every function of the scope by name }.
function loadSession(options = {}) {
  const scripts = options.journal ? [...SCRIPTS, JOURNAL] : SCRIPTS;
  const window = loadScripts(scripts, { beforeScripts: options.beforeScripts, query: options.query ?? "" });
  const body = sessionFragments(options.withCanvas === true).map((part) => readFragment(APP_FOLDER, part)).join("\n");
  const probe = window.eval(`(function () {\n"use strict";\n${body}\nreturn function probe(code, value) { return eval(code); };\n})()`);
  const session = {
    window,
    get: (name) => probe(name),
    set: (name, value) => probe(`${name} = value`, value),
    run: (code) => probe(code),
  };
  return new Proxy(session, {
    get(target, key) {
      if (key in target || typeof key !== "string") return target[key];
      const value = probe(`typeof ${key} === "function" ? ${key} : undefined`);
      if (typeof value !== "function") throw new Error(`${key} is not a function of the editor session`);
      return value;
    },
  });
}

// Replaces the window's timers and Date.now with a clock that moves only by tick(ms).
function installFakeClock(window, start = Date.UTC(2026, 0, 5, 9, 0, 0)) {
  const clock = { now: start, timers: new Map(), nextId: 1 };
  const add = (callback, delay, repeat) => {
    const timerId = clock.nextId++;
    clock.timers.set(timerId, { callback, at: clock.now + Math.max(0, Number(delay) || 0), every: repeat ? Math.max(1, Number(delay) || 0) : 0 });
    return timerId;
  };
  window.setTimeout = (callback, delay) => add(callback, delay, false);
  window.setInterval = (callback, delay) => add(callback, delay, true);
  window.clearTimeout = (timerId) => clock.timers.delete(timerId);
  window.clearInterval = (timerId) => clock.timers.delete(timerId);
  window.Date.now = () => clock.now;
  clock.tick = (ms) => {
    const end = clock.now + ms;
    for (;;) {
      const due = [...clock.timers.entries()].filter(([, timer]) => timer.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      const [timerId, timer] = due;
      clock.now = timer.at;
      if (timer.every) timer.at += timer.every;
      else clock.timers.delete(timerId);
      timer.callback();
    }
    clock.now = end;
  };
  clock.pending = () => clock.timers.size;
  return clock;
}

// A `tarvoDesktop` that records every call as [name, ...args] and answers from `answers` (a value or
// a function of the arguments; a thrown error rejects).
function fakeBridge(answers = {}) {
  const calls = [];
  const names = ["openProject", "openProjectPath", "getLaunchProject", "saveProject", "saveProjectAs", "getProjectPath",
    "adoptProjectPath", "clearProjectPath", "confirmReplace", "setDocumentTitle", "setDirtyState"];
  const defaults = {
    getProjectPath: "", adoptProjectPath: "", clearProjectPath: true, getLaunchProject: null, confirmReplace: "cancel",
    saveProject: { canceled: false, path: "/home/u/deck.tslid", name: "deck.tslid", format: "tslid" },
    saveProjectAs: { canceled: false, path: "/home/u/copy.tslid", name: "copy.tslid", format: "tslid" },
  };
  const bridge = { calls, answers };
  for (const name of names) {
    bridge[name] = async (...args) => {
      calls.push([name, ...args]);
      const answer = name in answers ? answers[name] : defaults[name];
      return typeof answer === "function" ? answer(...args) : answer;
    };
  }
  bridge.callsOf = (name) => calls.filter((call) => call[0] === name).map((call) => call.slice(1));
  return bridge;
}

// Seams that record toasts and answer questions from queues.
function recordingSeams(session) {
  const record = { toasts: [], renders: 0, dirtyMarks: [], buttons: null, confirms: [], prompts: [], confirmAnswers: [], promptAnswers: [] };
  session.installEditorSeams({
    showToast: (message, type) => record.toasts.push([message, type || ""]),
    renderAll: () => { record.renders += 1; },
    markSaveButton: (dirty) => record.dirtyMarks.push(dirty),
    updateHistoryButtons: (state) => { record.buttons = { ...state }; },
    confirm: async (message) => {
      record.confirms.push(message);
      return record.confirmAnswers.length ? record.confirmAnswers.shift() : false;
    },
    promptText: async (request) => {
      record.prompts.push({ ...request });
      return record.promptAnswers.length ? record.promptAnswers.shift() : null;
    },
  });
  return record;
}

module.exports = { loadSession, installFakeClock, fakeBridge, recordingSeams, sessionFragments };
