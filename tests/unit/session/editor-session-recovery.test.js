// The recovery copy: interval clamps, the journal and hiding triggers, writes that never overlap, the
// failure toast once per run of failures, and offering the copy at start-up.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, installFakeClock, fakeBridge, recordingSeams } = require("../support/editor-session");

let clock;
let bridge;
const storage = { record: null, saves: [], clears: 0, fail: false, pending: null };
const settings = { files: {} };
const s = loadSession({
  journal: true,
  beforeScripts(window) {
    clock = installFakeClock(window);
    bridge = fakeBridge();
    window.tarvoDesktop = bridge;
    window.TarvoSettings = { current: () => JSON.parse(JSON.stringify(settings)), createDocumentState: () => ({ sync() {} }), profile: () => null };
    window.TarvoPlatform = {
      recovery: {
        async save(payload) {
          storage.saves.push(payload);
          if (storage.pending) await storage.pending;
          if (storage.fail === "refused") return { ok: false };
          if (storage.fail) throw new Error("QuotaExceededError");
          storage.record = { data: payload.data, savedAt: "2026-01-05T08:30:00.000Z", projectPath: "" };
          return { ok: true };
        },
        async get() {
          return storage.record;
        },
        async clear() {
          storage.clears += 1;
          storage.record = null;
          return true;
        },
      },
    };
  },
});
const rec = recordingSeams(s);
const flush = () => new Promise((resolve) => setImmediate(resolve));

function fresh(files = {}) {
  settings.files = files;
  s.loadProjectData(s.createBlankProject());
  Object.assign(storage, { record: null, saves: [], clears: 0, fail: false, pending: null });
  rec.toasts.length = 0;
  rec.confirms.length = 0;
  s.set("recoveryFailureShown", false);
  return s.startRecovery();
}

function makeDirty() {
  s.get("project").slides[0].name = `Edited ${Math.random()}`;
  s.commitHistory();
}

test("the interval setting is read once and limited to 15..300 seconds", () => {
  const cases = [[5, 15], [1000, 300], ["abc", 30], [0, 30], [undefined, 30], [60, 60], ["60", 30], ["45", 30], [-20, 15]];
  for (const [value, seconds] of cases) {
    const started = fresh({ autosaveIntervalSeconds: value });
    assert.equal(started.intervalSeconds, seconds, `${value}`);
  }
  assert.equal(fresh({ autosaveRecovery: 0 }).enabled, true, "only exactly false switches it off");
});

test("the timer writes only a dirty document, at the configured period", async () => {
  fresh({ autosaveIntervalSeconds: 5 });
  clock.tick(15000);
  await flush();
  assert.equal(storage.saves.length, 0, "a clean document is never written");
  makeDirty();
  clock.tick(14999);
  await flush();
  assert.equal(storage.saves.length, 0);
  clock.tick(1);
  await flush();
  assert.equal(storage.saves.length, 1);
  const data = storage.saves[0].data;
  assert.equal(data.slides[0].name, s.get("project").slides[0].name);
  assert.equal(data.authorshipDraftId, s.window.TarvoAuthorshipJournal.draftId());
  assert.notEqual(data, s.get("project"), "a copy, not the live document");
  assert.equal(s.get("project").authorshipDraftId, undefined);
});

test("ten journal events 100 ms apart cause one write, 250 ms after the last", async () => {
  fresh();
  makeDirty();
  for (let index = 0; index < 10; index += 1) {
    s.window.dispatchEvent(new s.window.Event("tarvo:authorship-journal-change"));
    clock.tick(100);
  }
  await flush();
  assert.equal(storage.saves.length, 0);
  clock.tick(149);
  await flush();
  assert.equal(storage.saves.length, 0);
  clock.tick(1);
  await flush();
  assert.equal(storage.saves.length, 1);
});

test("hiding the page writes a dirty document at once; switched off, nothing triggers a write", async () => {
  const hide = () => {
    Object.defineProperty(s.window.document, "visibilityState", { value: "hidden", configurable: true });
    s.window.document.dispatchEvent(new s.window.Event("visibilitychange"));
  };
  try {
    fresh();
    makeDirty();
    hide();
    await flush();
    assert.equal(storage.saves.length, 1);

    fresh({ autosaveRecovery: false, autosaveIntervalSeconds: 15 });
    makeDirty();
    hide();
    s.window.dispatchEvent(new s.window.Event("tarvo:authorship-journal-change"));
    clock.tick(600000);
    await flush();
    assert.equal(storage.saves.length, 0);
  } finally {
    delete s.window.document.visibilityState;
  }
});

test("a change during a write is written once that write ends, by one more write", async () => {
  fresh();
  makeDirty();
  let release;
  storage.pending = new Promise((resolve) => { release = resolve; });
  const first = s.persistRecovery();
  makeDirty();
  const changed = s.get("project").slides[0].name;
  assert.equal(await s.persistRecovery(), false, "writes never overlap");
  assert.equal(await s.persistRecovery(), false);
  assert.equal(storage.saves.length, 1);
  release();
  assert.equal(await first, true);
  await flush();
  assert.equal(storage.saves.length, 2, "two triggers during the write give one write after it");
  assert.equal(storage.saves[1].data.slides[0].name, changed);
});

test("failing writes show the toast once per run of failures", async () => {
  fresh();
  makeDirty();
  storage.fail = true;
  assert.equal(await s.persistRecovery(), false);
  storage.fail = "refused";
  assert.equal(await s.persistRecovery(), false, "a refused write is a failure too");
  assert.deepEqual(rec.toasts, [["Automatic recovery could not be updated.", "error"]]);
  storage.fail = false;
  assert.equal(await s.persistRecovery(), true);
  storage.fail = true;
  await s.persistRecovery();
  assert.equal(rec.toasts.length, 2);
});

test("a refused copy is removed with its authorship draft; a second start offers nothing", async () => {
  fresh();
  const journal = s.window.TarvoAuthorshipJournal;
  journal.record("text-paste", { words: 3 });
  const draftId = journal.draftId();
  assert.ok(s.window.localStorage.getItem(`tarvo:authorship-draft:${draftId}`));
  makeDirty();
  await s.persistRecovery();
  s.loadProjectData(s.createBlankProject());
  rec.confirmAnswers.push(false);
  assert.equal(await s.restoreRecoveryIfAvailable(), false);
  assert.equal(rec.confirms.length, 1);
  assert.match(rec.confirms[0], /^A recovery copy from .+ is available\. Restore it\?$/);
  assert.equal(s.window.localStorage.getItem(`tarvo:authorship-draft:${draftId}`), null);
  assert.equal(storage.record, null);
  assert.equal(await s.restoreRecoveryIfAvailable(), false);
  assert.equal(rec.confirms.length, 1, "nothing is offered the second time");
});

test("the question gives the copy's date and time in the interface language's form", async () => {
  const savedAt = "2026-01-05T08:30:00.000Z";
  const english = new Date(savedAt).toLocaleString("en");
  for (const language of ["hr", "sl", "en"]) {
    fresh();
    s.window.document.documentElement.lang = language;
    storage.record = { data: s.get("project"), savedAt, projectPath: "" };
    rec.confirmAnswers.push(false);
    await s.restoreRecoveryIfAvailable();
    const shown = new Date(savedAt).toLocaleString(language);
    assert.equal(rec.confirms[0], `A recovery copy from ${shown} is available. Restore it?`, language);
    assert.equal(shown === english, language === "en", `${language}: ${shown}`);
  }
  s.window.document.documentElement.lang = "en";
});

test("a restored copy is dirty, keeps its draft, adopts its path and is consumed", async () => {
  fresh();
  const journal = s.window.TarvoAuthorshipJournal;
  journal.record("text-paste", { words: 5 });
  const draftId = journal.draftId();
  makeDirty();
  const name = s.get("project").slides[0].name;
  await s.persistRecovery();
  storage.record = { ...storage.record, savedAt: "", projectPath: "/home/u/deck.tslid" };
  // The next start: a blank document and a new draft, the crashed run's draft still stored.
  s.set("project", s.normalizeProject(s.createBlankProject()));
  s.resetHistory();
  journal.reset({ discardPrevious: false });
  assert.notEqual(journal.draftId(), draftId);
  rec.confirmAnswers.push(true);
  bridge.calls.length = 0;
  assert.equal(await s.restoreRecoveryIfAvailable(), true);
  assert.equal(rec.confirms[0], "A recovery copy from recent is available. Restore it?");
  assert.equal(s.get("project").slides[0].name, name);
  assert.equal(s.get("project").authorshipDraftId, undefined);
  assert.equal(journal.draftId(), draftId);
  assert.equal(journal.pending().length, 1);
  assert.deepEqual(bridge.callsOf("adoptProjectPath"), [["/home/u/deck.tslid"]]);
  assert.equal(storage.record, null);
  assert.equal(s.get("dirty"), true);
  assert.equal(s.get("history").length, 1);
  assert.deepEqual(rec.toasts.at(-1), ["Recovery copy restored. Save the project to keep it.", ""]);
});

test("a copy that is no presentation ends the offer quietly and leaves the document", async () => {
  fresh();
  const before = s.get("project");
  storage.record = { data: { projectType: "spreadsheet" }, savedAt: "2026-01-05T08:30:00.000Z" };
  rec.confirmAnswers.push(true);
  assert.equal(await s.restoreRecoveryIfAvailable(), false);
  assert.equal(s.get("project"), before);
  assert.equal(rec.toasts.length, 0);
  storage.record = { savedAt: "2026-01-05T08:30:00.000Z" };
  assert.equal(await s.restoreRecoveryIfAvailable(), false);
  assert.equal(rec.confirms.length, 1, "a record without data is not offered");
});
