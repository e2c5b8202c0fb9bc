"use strict";
// The authorship journal: active-work checkpoints on a fake clock (15 s ticks, one idle minute),
// which inputs count, pastes, drafts that survive a reload, acknowledging after a save, and storage
// failures that never stop editing.
const test = require("node:test");
const assert = require("node:assert/strict");
const { implForWrapper } = require("jsdom/lib/jsdom/living/generated/utils.js");
const { loadScripts } = require("../support/page-loader");

const JOURNAL = "editor/assets/js/tarvo-office/tarvo-authorship-journal.js";
const PREFIX = "tarvo:authorship-draft:";

// A page whose monotonic clock and interval timers are driven by the test.
function journalPage({ storage = null, seed = null } = {}) {
  const clock = { now: 1000, timers: new Map(), nextId: 1 };
  const window = loadScripts([JOURNAL], {
    html: "<!doctype html><html><body><nav class=\"office-ribbon\"><button id=\"ribbon\">B</button></nav><main><div id=\"canvas\" tabindex=\"0\"></div><div role=\"dialog\"><input id=\"inDialog\"></div></main><aside><input id=\"side\"></aside></body></html>",
    beforeScripts(win) {
      win.performance.now = () => clock.now;
      win.setInterval = (callback, delay) => {
        const id = clock.nextId++;
        clock.timers.set(id, { callback, delay, due: clock.now + delay });
        return id;
      };
      win.clearInterval = (id) => clock.timers.delete(id);
      win.document.hasFocus = () => true;
      if (seed) seed(win);
      if (storage) Object.defineProperty(win, "localStorage", { value: storage, configurable: true });
    },
  });
  const journal = window.TarvoAuthorshipJournal;
  const advance = (ms) => {
    const end = clock.now + ms;
    for (;;) {
      const due = [...clock.timers.values()].filter((timer) => timer.due <= end).sort((a, b) => a.due - b.due)[0];
      if (!due) break;
      clock.now = due.due;
      due.due += due.delay;
      due.callback();
    }
    clock.now = end;
  };
  const input = (id = "canvas", type = "keydown") => {
    // dispatchEvent() marks every event untrusted; the engine's own dispatch keeps it trusted, as user input is.
    const event = implForWrapper(new window.Event(type, { bubbles: true }));
    event.isTrusted = true;
    implForWrapper(window.document.getElementById(id))._dispatch(event);
  };
  const activeMs = () => journal.pending().filter((event) => event.type === "active-work").map((event) => event.details.activeMs);
  return { window, journal, clock, advance, input, activeMs };
}

const sum = (list) => list.reduce((total, value) => total + value, 0);

test("typing for 40 s then stopping records 100 s of active work in 15 s checkpoints, then stops the timer", () => {
  const { journal, clock, advance, input, activeMs } = journalPage();
  for (let second = 0; second <= 40; second += 1) {
    input();
    if (second < 40) advance(1000);
  }
  advance(120000);
  assert.equal(JSON.stringify(activeMs()), JSON.stringify([15000, 15000, 15000, 15000, 15000, 15000, 10000]));
  assert.equal(sum(activeMs()), 100000);
  assert.equal(clock.timers.size, 0);
  const [first] = journal.pending();
  assert.equal(JSON.stringify(first.details), JSON.stringify({ schemaVersion: 1, activeMs: 15000, idleThresholdMs: 60000 }));
  assert.match(first.time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
});

test("an idle gap is not counted: the next input starts a new run", () => {
  const { advance, input, activeMs } = journalPage();
  input();
  advance(5000);
  input();
  advance(120000);
  assert.equal(sum(activeMs()), 65000);
  input();
  advance(10000);
  input();
  advance(61000);
  // the last 10 s of the run are recorded at the next 15 s tick
  assert.equal(sum(activeMs()), 65000 + 60000);
  advance(5000);
  assert.equal(sum(activeMs()), 65000 + 70000);
});

test("only user input inside the editing area or the ribbon counts, never inside a dialog", () => {
  const { window, advance, input, activeMs } = journalPage();
  input("side");
  input("inDialog");
  window.document.getElementById("canvas").dispatchEvent(new window.Event("keydown", { bubbles: true }));
  advance(90000);
  assert.equal(activeMs().length, 0);
  input("ribbon", "pointerdown");
  advance(90000);
  assert.equal(sum(activeMs()), 60000);
});

test("losing focus or hiding the page takes a checkpoint and stops counting", () => {
  const { window, clock, advance, input, activeMs } = journalPage();
  input();
  advance(7000);
  window.dispatchEvent(new window.Event("blur"));
  assert.equal(JSON.stringify(activeMs()), "[7000]");
  assert.equal(clock.timers.size, 0);
  advance(60000);
  assert.equal(activeMs().length, 1);
  input();
  advance(3000);
  window.dispatchEvent(new window.Event("pagehide"));
  assert.equal(JSON.stringify(activeMs()), "[7000,3000]");
});

test("a checkpoint taken by the save records the work so far; reset stops without recording", () => {
  const { journal, clock, advance, input, activeMs } = journalPage();
  input();
  advance(4000);
  journal.checkpointActivity();
  assert.equal(JSON.stringify(activeMs()), "[4000]");
  advance(2000);
  journal.reset({ discardPrevious: true });
  assert.equal(journal.pending().length, 0);
  assert.equal(clock.timers.size, 0);
});

test("pastes count words and code points; large from 50 words or 300 characters; empty text is ignored", () => {
  const { journal } = journalPage();
  const words = (count) => Array.from({ length: count }, () => "w").join(" ");
  assert.equal(journal.paste("", { slideId: "s" }), false);
  assert.equal(journal.paste(null), false);
  assert.equal(journal.paste("don't well-known a- ", { slideId: "slide-1", objectId: "object-1" }), true);
  assert.equal(journal.paste(words(49)), true);
  assert.equal(journal.paste(words(50)), true);
  assert.equal(journal.paste("x".repeat(299)), true);
  assert.equal(journal.paste("😀".repeat(300)), true);
  const details = journal.pending().map((event) => event.details);
  assert.equal(JSON.stringify(details[0]), JSON.stringify({ schemaVersion: 1, slideId: "slide-1", objectId: "object-1", words: 3, characters: 20, large: false }));
  assert.equal(JSON.stringify(details.slice(1).map((d) => [d.words, d.characters, d.large])), JSON.stringify([[49, 97, false], [50, 99, true], [1, 299, false], [0, 300, true]]));
  assert.equal(journal.pending()[0].type, "text-paste");
});

test("a draft survives a reload through its id; acknowledging removes only the saved events", () => {
  const first = journalPage();
  const changes = [];
  first.window.addEventListener("tarvo:authorship-journal-change", () => changes.push(first.journal.status()));
  first.journal.reset({ discardPrevious: true });
  const draftId = first.journal.draftId();
  first.journal.record("content-import", { kind: "image", slideId: "s", objectId: "o" });
  const saving = first.journal.pending();
  first.journal.record("object-paste", { count: 2 });
  assert.equal(changes.length, 3);
  const stored = JSON.parse(first.window.localStorage.getItem(PREFIX + draftId));
  assert.equal(stored.length, 2);

  // A reload with the recovery copy's draft id gets the pending events back.
  const reloaded = journalPage({ seed: (win) => win.localStorage.setItem(PREFIX + draftId, JSON.stringify(stored)) });
  const freshId = reloaded.journal.draftId();
  assert.notEqual(freshId, draftId);
  reloaded.journal.reset({ restoreId: draftId, discardPrevious: true });
  assert.equal(reloaded.journal.draftId(), draftId);
  assert.equal(JSON.stringify(reloaded.journal.pending()), JSON.stringify(stored));

  // The save handed over one event; the one recorded during the save stays pending.
  reloaded.journal.acknowledge(saving, "another-draft-id-0000");
  assert.equal(reloaded.journal.pending().length, 2);
  reloaded.journal.acknowledge(saving, draftId);
  assert.equal(JSON.stringify(reloaded.journal.pending().map((event) => event.type)), JSON.stringify(["object-paste"]));
  reloaded.journal.acknowledge(reloaded.journal.pending(), draftId);
  assert.equal(reloaded.window.localStorage.getItem(PREFIX + draftId), null);

  reloaded.window.localStorage.setItem(PREFIX + "abandoned-draft-0001", "[1]");
  reloaded.journal.discard("abandoned-draft-0001");
  assert.equal(reloaded.window.localStorage.getItem(PREFIX + "abandoned-draft-0001"), null);
});

test("restore ids that are too short or hold an underscore are replaced; a damaged draft sets the error status", () => {
  const { window, journal } = journalPage();
  for (const restoreId of ["short-id", "has_underscore_in_the_id", "x".repeat(81)]) {
    journal.reset({ restoreId });
    assert.notEqual(journal.draftId(), restoreId);
    assert.match(journal.draftId(), /^[0-9a-f-]{36}$/);
  }
  window.localStorage.setItem(`${PREFIX}damaged-draft-00001`, "{not json");
  const warn = console.warn;
  console.warn = () => {};
  try {
    journal.reset({ restoreId: "damaged-draft-00001" });
  } finally {
    console.warn = warn;
  }
  assert.equal(journal.status(), "error");
  assert.equal(journal.pending().length, 0);
  assert.equal(window.localStorage.getItem(`${PREFIX}damaged-draft-00001`), "{not json");
});

test("with storage full, recording still succeeds, the status is error, and the events still reach the save", () => {
  let full = true;
  const data = new Map();
  const storage = {
    getItem: (key) => (data.has(key) ? data.get(key) : null),
    setItem: (key, value) => {
      if (full) throw new Error("QuotaExceededError");
      data.set(key, value);
    },
    removeItem: (key) => data.delete(key),
  };
  const { journal } = journalPage({ storage });
  const warn = console.warn;
  const warnings = [];
  console.warn = (...args) => warnings.push(args.join(" "));
  try {
    assert.equal(journal.record("content-import", { kind: "video" }), true);
  } finally {
    console.warn = warn;
  }
  assert.equal(journal.status(), "error");
  assert.match(warnings[0], /^\[Tarvo authorship\]/);
  assert.equal(journal.pending().length, 1);
  full = false;
  journal.record("content-import", { kind: "audio" });
  assert.equal(journal.status(), "ok");
  assert.equal(JSON.parse(data.get(PREFIX + journal.draftId())).length, 2);
});
