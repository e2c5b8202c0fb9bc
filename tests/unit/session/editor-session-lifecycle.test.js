// The document lifecycle against a recording fake of the host bridge: the replace question, new
// documents from the dialog, opening, saving and saving as, the launch project, suggested names.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, fakeBridge, recordingSeams } = require("../support/editor-session");

let bridge;
const recovery = { clears: 0, record: null };
const recent = [];
const titleStates = [];
const s = loadSession({
  journal: true,
  beforeScripts(window) {
    bridge = fakeBridge();
    window.tarvoDesktop = bridge;
    window.TextDecoder = TextDecoder;
    window.TarvoPlatform = {
      recovery: {
        save: async () => ({ ok: true }),
        get: async () => recovery.record,
        clear: async () => { recovery.clears += 1; recovery.record = null; return true; },
      },
    };
    window.TarvoSuite = { recent: { record: async (entry) => { recent.push(entry); return []; } } };
    window.TarvoSettings = {
      current: () => ({ files: {} }),
      profile: () => ({ name: "Ana Horvat", initials: "AH", organization: "OŠ Split", email: "ana@example.org" }),
      metadataFromProfile: (profile, fallback) => ({
        creator: profile.name || fallback, lastModifiedBy: profile.name || fallback, initialCreator: profile.name || fallback,
        initials: profile.initials, organization: profile.organization, email: profile.email,
      }),
      createDocumentState: () => ({
        sync() {},
        setSaving: (value) => titleStates.push(["saving", value]),
        setRecovered: (value) => titleStates.push(["recovered", value]),
      }),
    };
  },
});
const rec = recordingSeams(s);
const dialogs = [];
s.installEditorSeams({ showNewProjectDialog: (view) => dialogs.push(view) });

function document(title = "Deck") {
  const doc = s.createBlankProject();
  doc.metadata.title = title;
  return doc;
}

// A clean document "Deck" with a fresh history, and every recording emptied.
function fresh({ dirty = false, answers = {} } = {}) {
  Object.keys(bridge.answers).forEach((key) => delete bridge.answers[key]);
  Object.assign(bridge.answers, answers);
  s.loadProjectData(document());
  if (dirty) {
    s.get("project").slides[0].name = "Changed";
    s.commitHistory();
  }
  bridge.calls.length = 0;
  recovery.clears = 0;
  recent.length = 0;
  titleStates.length = 0;
  dialogs.length = 0;
  rec.toasts.length = 0;
  rec.confirms.length = 0;
  rec.confirmAnswers.length = 0;
}

test("the replace question decides whether a new document may replace the current one", async () => {
  const cases = [
    { name: "clean", dirty: false, answers: {}, allowed: true, asked: 0, clears: 0 },
    { name: "cancel", dirty: true, answers: { confirmReplace: "cancel" }, allowed: false, asked: 1, clears: 0 },
    { name: "save, cancelled in the dialog", dirty: true, answers: { confirmReplace: "save", saveProject: { canceled: true } }, allowed: false, asked: 1, clears: 0 },
    { name: "save", dirty: true, answers: { confirmReplace: "save" }, allowed: true, asked: 1, clears: 1 },
    { name: "discard", dirty: true, answers: { confirmReplace: "discard" }, allowed: true, asked: 1, clears: 1 },
    { name: "an unknown answer", dirty: true, answers: { confirmReplace: "maybe" }, allowed: false, asked: 1, clears: 0 },
  ];
  for (const { name, dirty, answers, allowed, asked, clears } of cases) {
    fresh({ dirty, answers });
    const before = s.get("project");
    assert.equal(await s.newProject(), allowed, name);
    assert.equal(bridge.callsOf("confirmReplace").length, asked, name);
    assert.equal(recovery.clears, clears, name);
    assert.equal(dialogs.length, allowed ? 1 : 0, name);
    assert.equal(s.get("project"), before, `${name}: the document stays until the dialog creates one`);
  }
  fresh({ dirty: true });
  s.window.tarvoDesktop = null;
  try {
    rec.confirmAnswers.push(true);
    assert.equal(await s.confirmReplaceCurrent(), true);
    assert.deepEqual(rec.confirms, ["The project has unsaved changes. Continue without saving?"]);
  } finally {
    s.window.tarvoDesktop = bridge;
  }
});

test("a new document from the dialog: clamped size, pages, remembered choices, unsaved and without a file", async () => {
  fresh();
  s.window.localStorage.setItem("tarvoSlidesNewProjectPrefs", JSON.stringify({ width: 99999, height: "x", pages: 4.6, margins: { top: -3, left: 7 }, layout: { columns: 40 } }));
  await s.newProject();
  const view = dialogs[0];
  assert.equal(JSON.stringify([view.heading, view.action, view.title, view.width, view.height]),
    JSON.stringify(["New project", "Create project", "Untitled project", 7680, 720]));
  const draft = s.get("newProjectDraft");
  assert.equal(JSON.stringify([draft.pages, draft.margins.top, draft.margins.inside, draft.layout.columns]), JSON.stringify([5, 0, 7, 12]));

  assert.equal(s.createNewProjectFromDialog({ title: "  ", width: 50, height: 1080, pages: 3 }), true);
  const doc = s.get("project");
  assert.equal(JSON.stringify([doc.metadata.title, doc.settings.width, doc.settings.height, doc.slides.length]),
    JSON.stringify(["Untitled project", 72, 1080, 3]));
  assert.equal(doc.settings.startSlideId, doc.slides[0].id);
  assert.equal(s.currentSlide(), doc.slides[0]);
  assert.equal(JSON.stringify([s.get("dirty"), s.get("history").length, s.get("savedHistoryIndex")]), JSON.stringify([true, 1, 0]));
  assert.equal(bridge.callsOf("clearProjectPath").length, 1);
  assert.equal(recovery.clears, 1);
  assert.equal(JSON.parse(s.window.localStorage.getItem("tarvoSlidesNewProjectPrefs")).width, 72);
  assert.equal(doc.settings.margins.left, 7);
});

test("page setup changes title and size in one step, and nothing in a protected document", () => {
  fresh();
  s.get("project").editor.guides.items = [{ id: "g", axis: "x", position: 1200 }];
  const view = s.openPresentationSetup();
  assert.equal(JSON.stringify([view.heading, view.action, view.locked, view.width]), JSON.stringify(["Properties", "Apply", false, 1280]));
  assert.equal(s.createNewProjectFromDialog({ title: "Renamed", width: 800, height: 600 }), true);
  const doc = s.get("project");
  assert.equal(JSON.stringify([doc.metadata.title, doc.settings.width, doc.settings.height, doc.editor.guides.items[0].position]),
    JSON.stringify(["Renamed", 800, 600, 800]));
  assert.equal(s.get("history").length, 2);

  doc.settings.protection.enabled = true;
  assert.equal(s.openPresentationSetup().locked, true);
  assert.equal(s.createNewProjectFromDialog({ title: "Other", width: 1000, height: 1000 }), false);
  assert.equal(JSON.stringify([doc.metadata.title, doc.settings.width]), JSON.stringify(["Renamed", 800]));
});

test("opening loads the document, clears the recovery copy and records the result", async () => {
  const opened = document("Opened");
  opened.authorshipDraftId = "should-not-stay";
  fresh({ answers: { openProject: { canceled: false, data: opened, path: "/home/u/opened.tslid", name: "opened.tslid", format: "tslid" } } });
  assert.equal(await s.openProject(), true);
  assert.equal(s.get("project").metadata.title, "Opened");
  assert.equal(s.get("project").authorshipDraftId, undefined);
  assert.equal(JSON.stringify([s.get("dirty"), s.get("history").length]), JSON.stringify([false, 1]));
  assert.equal(recovery.clears, 1);
  assert.equal(recent[0].path, "/home/u/opened.tslid");
  assert.deepEqual(rec.toasts, [["Project opened.", ""]]);

  fresh({ answers: { openProjectPath: { canceled: false, data: document("By path") } } });
  assert.equal(await s.openProjectPath("/home/u/by-path.tslid"), true);
  assert.deepEqual(bridge.callsOf("openProjectPath").map(([path]) => path), ["/home/u/by-path.tslid"]);
  assert.equal(recent[0].path, "/home/u/by-path.tslid", "the given path stands in for a result without one");
  assert.equal(await s.openProjectPath(""), false);
});

// The bridge's open as an archive whose medium is read and whose content hash then fails.
function readMediumThenRefuse(reading) {
  const medium = `data:image/png;base64,${Buffer.alloc(1500, 7).toString("base64")}`;
  const bytes = new Uint8Array(Buffer.from(JSON.stringify({ src: medium }), "latin1"));
  const start = Buffer.from(bytes).indexOf(medium);
  assert.match(reading.longText(bytes, start, start + medium.length), /^blob:/);
  throw new Error("Tarvo Slidora content integrity check failed.");
}

test("a failed open keeps the document and gives the previous project file back", async () => {
  const cases = [
    { name: "inspection fails", previous: "/home/u/old.tslid", open: () => { throw new Error("The evidence record was modified."); }, toast: "The evidence record was modified." },
    { name: "no data", previous: "", open: { canceled: false, data: null }, toast: "Presentation codec returned no project data." },
    { name: "not a presentation", previous: "/home/u/old.tslid", open: { canceled: false, data: { projectType: "sheet" } }, toast: "The file is not a valid Tarvo Slidora project." },
    { name: "a failure without a message", previous: "", open: () => { throw new Error(""); }, toast: "The file is not a valid Tarvo Slidora project." },
    { name: "a medium read before the archive is refused", previous: "", open: readMediumThenRefuse, toast: "Tarvo Slidora content integrity check failed." },
  ];
  for (const { name, previous, open, toast } of cases) {
    fresh({ answers: { getProjectPath: previous, openProject: open } });
    const before = s.get("project");
    const held = s.get("mediaByReference").size;
    assert.equal(await s.openProject(), false, name);
    assert.equal(s.get("project"), before, name);
    assert.equal(s.get("mediaByReference").size, held, `${name}: no medium of the refused archive is kept`);
    assert.deepEqual(rec.toasts, [[toast, "error"]], name);
    assert.deepEqual(bridge.callsOf("adoptProjectPath"), previous ? [[previous]] : [], name);
    assert.equal(bridge.callsOf("clearProjectPath").length, previous ? 0 : 1, name);
    assert.equal(recovery.clears, 0, name);
  }
  fresh({ answers: { openProject: { canceled: true } } });
  assert.equal(await s.openProject(), false);
  assert.equal(rec.toasts.length + bridge.callsOf("adoptProjectPath").length, 0, "a cancelled dialog ends quietly");
  fresh({ answers: { openProjectPath: { canceled: false } } });
  assert.equal(await s.openProjectPath("/x.tslid"), false, "by path, a result without data is not opened");
  assert.equal(rec.toasts.length, 0);
});

test("saving stamps the author, hands a copy and the journal's events to the bridge and marks the entry saved", async () => {
  fresh({ dirty: true });
  const doc = s.get("project");
  doc.metadata.title = "Čudesni svijet: Priroda!";
  s.commitHistory();
  const journal = s.window.TarvoAuthorshipJournal;
  journal.record("text-paste", { words: 2 });
  assert.equal(await s.saveProject(false), true);
  const [copy, suggested, events] = bridge.callsOf("saveProject")[0];
  assert.equal(suggested, "cudesni-svijet-priroda");
  assert.equal(events.length, 1);
  assert.equal(journal.pending().length, 0, "saved events are acknowledged");
  assert.notEqual(copy, doc);
  assert.equal(JSON.stringify([doc.metadata.author, doc.metadata.lastModifiedBy, doc.metadata.initials, doc.metadata.organization, doc.metadata.authorEmail]),
    JSON.stringify(["Ana Horvat", "Ana Horvat", "AH", "OŠ Split", "ana@example.org"]));
  assert.equal(copy.metadata.updatedAt, doc.metadata.updatedAt);
  assert.equal(JSON.stringify([s.get("dirty"), s.get("savedHistoryIndex"), s.get("historyIndex")]), JSON.stringify([false, 2, 2]));
  assert.equal(s.commitHistory(), false, "the saved entry holds the stamped document");
  assert.equal(recovery.clears, 1);
  assert.equal(recent.length, 1);
  assert.deepEqual(rec.toasts, [["Project saved.", ""]]);
  assert.equal(JSON.stringify(titleStates), JSON.stringify([["saving", true], ["recovered", false], ["saving", false]]));

  doc.metadata.author = "Someone";
  s.commitHistory();
  await s.saveProject(true);
  assert.equal(bridge.callsOf("saveProjectAs").length, 1);
  assert.equal(doc.metadata.author, "Someone", "a set author stays");
});

test("a save that is cancelled, fails or is overtaken by typing leaves the document dirty", async () => {
  const cases = [
    { name: "cancelled", answers: { saveProject: { canceled: true } }, result: false, toasts: [] },
    { name: "host failure", answers: { saveProject: () => { throw new Error("The file changed on disk."); } }, result: false, toasts: [["The file changed on disk.", "error"]] },
    { name: "failure without text", answers: { saveProject: () => { throw new Error(); } }, result: false, toasts: [["Save failed.", "error"]] },
  ];
  for (const { name, answers, result, toasts } of cases) {
    fresh({ dirty: true, answers });
    assert.equal(await s.saveProject(false), result, name);
    assert.equal(s.get("dirty"), true, name);
    assert.deepEqual(rec.toasts, toasts, name);
    assert.equal(recovery.clears, 0, name);
    assert.equal(JSON.stringify(titleStates.at(-1)), JSON.stringify(["saving", false]), name);
  }

  fresh({ dirty: true });
  bridge.answers.saveProject = async () => {
    s.get("project").slides[0].name = "Typed during the save";
    s.commitHistory();
    return { canceled: false, path: "/home/u/deck.tslid" };
  };
  assert.equal(await s.saveProject(false), true);
  assert.equal(JSON.stringify([s.get("dirty"), s.get("savedHistoryIndex"), recovery.clears]), JSON.stringify([true, 0, 0]));

  // Typing folded into the current step while the save runs keeps the step's place but not its content.
  fresh({ dirty: true });
  const typed = (text) => {
    s.get("project").slides[0].name = text;
    s.commitHistory(undefined, { coalesceKey: "typing" });
  };
  typed("Typed before the save");
  const savedIndex = s.get("historyIndex");
  bridge.answers.saveProject = async () => {
    typed("Typed before and during the save");
    return { canceled: false, path: "/home/u/deck.tslid" };
  };
  assert.equal(await s.saveProject(false), true);
  assert.equal(s.get("historyIndex"), savedIndex, "the typing joined the saved step");
  assert.equal(JSON.stringify([s.get("dirty"), recovery.clears]), JSON.stringify([true, 0]));

  fresh({ dirty: true });
  const saveProject = bridge.saveProject;
  delete bridge.saveProject;
  try {
    assert.equal(await s.saveProject(false), false);
    assert.deepEqual(rec.toasts, [["Desktop save API unavailable.", "error"]]);
  } finally {
    bridge.saveProject = saveProject;
  }
});

test("start-up opens the launch project, a launch path, or else offers the recovery copy", async () => {
  fresh({ answers: { getLaunchProject: { canceled: false, data: document("Launched"), path: "/l.tslid" } } });
  assert.equal(await s.openLaunchProjectOrRecovery(), true);
  assert.equal(JSON.stringify([s.get("project").metadata.title, recovery.clears, recent.length]), JSON.stringify(["Launched", 1, 1]));

  fresh({ answers: { getLaunchProject: "/home/u/given.tslid", openProjectPath: { canceled: false, data: document("Given") } } });
  assert.equal(await s.openLaunchProjectOrRecovery(), true);
  assert.equal(s.get("project").metadata.title, "Given");

  fresh();
  recovery.record = { data: document("Recovered"), savedAt: "2026-01-05T08:30:00.000Z" };
  rec.confirmAnswers.push(true);
  assert.equal(await s.openLaunchProjectOrRecovery(), true);
  assert.equal(JSON.stringify([s.get("project").metadata.title, s.get("dirty")]), JSON.stringify(["Recovered", true]));

  fresh();
  s.window.history.replaceState(null, "", "?splashBackground=1");
  try {
    assert.equal(await s.openLaunchProjectOrRecovery(), false);
    assert.equal(bridge.calls.length, 0);
  } finally {
    s.window.history.replaceState(null, "", "?");
  }
});

test("suggested file names are plain lower-case letters and digits joined by single hyphens", () => {
  const cases = [
    ["Čudesni svijet: Priroda!", "cudesni-svijet-priroda"],
    ["  --Ünïcödé --  ", "unicode"],
    ["!!!", "presentation"],
    ["", "presentation"],
    [`${"a".repeat(69)} b`, "a".repeat(69)],
  ];
  for (const [title, slug] of cases) assert.equal(s.slugify(title), slug, title);
});

test("page size presets: pixel sizes, the matching preset, the aspect label and the dialog's choice", () => {
  fresh();
  const cases = [["preset:print:a4", 793.7, 1122.52, "mm"], ["preset:print:letter", 816, 1056, "inch"], ["preset:screen:4k", 3840, 2160, "px"]];
  for (const [value, width, height, unit] of cases) {
    assert.equal(s.applyPageSizePreset(value), true, value);
    const settings = s.get("project").settings;
    assert.equal(JSON.stringify([settings.width.toFixed(2), settings.height.toFixed(2), settings.measurementUnit]),
      JSON.stringify([width.toFixed(2), height.toFixed(2), unit]), value);
    assert.equal(s.currentProjectSizePresetValue(), value);
  }
  assert.equal(s.applyPageSizePreset("preset:print:a7"), false);
  s.get("project").settings.width += 0.1;
  assert.equal(s.currentProjectSizePresetValue(), "custom");
  const aspects = [[1280, 720, "16:9 \u00b7 Landscape"], [1080, 1080, "1:1 \u00b7 Square"], [1000, 999, "1.00:1 \u00b7 Landscape"], [793.7, 1122.52, "0.71:1 \u00b7 Portrait"]];
  for (const [width, height, text] of aspects) assert.equal(s.newProjectAspectText(width, height), text);
  assert.equal(s.selectNewProjectPreset("a5"), true);
  const draft = s.get("newProjectDraft");
  assert.equal(JSON.stringify([Math.round(draft.width), Math.round(draft.height), Math.round(draft.margins.top), Math.round(draft.bleed.left)]), JSON.stringify([559, 794, 57, 11]));
  s.selectNewProjectPreset("full-hd");
  assert.equal(JSON.stringify([s.get("newProjectDraft").width, s.get("newProjectDraft").margins.top, s.get("newProjectDraft").layout.gutter]), JSON.stringify([1920, 0, 24]));
});
