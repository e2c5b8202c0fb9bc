"use strict";
// The editor's web host API (`tarvoDesktop` in a plain browser) and how the page globals are installed.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");
const { version: PACKAGE_VERSION } = require("../../../package.json");

const PLATFORM = "editor/assets/js/tarvo-office/tarvo-platform.js";
const CONFIG = "editor/assets/js/slidora-platform-config.js";
const WEB_PLATFORM = "editor/assets/js/tarvo-web-platform.js";
const json = (value) => JSON.parse(JSON.stringify(value));

// Archive and schema modules that record how they are called.
function fakeRuntimes(window, log) {
  window.TarvoZundaPackageBrowser = {
    async inspect(bytes, options) {
      log.push(["inspect", Array.from(bytes), options.schema, options.contentPath]);
      return { manifest: { title: "Pond life" }, content: { title: "Pond life", slides: [] },
        authorship: { events: 1 }, verification: { status: "unsigned" } };
    },
    async build(content, options) {
      log.push(["build", { ...options, previousBytes: options.previousBytes ? Array.from(options.previousBytes) : null }]);
      return { buffer: new Uint8Array([9, log.length]), manifest: { title: options.title }, authorship: { events: 2 },
        verification: { status: "verified" } };
    },
  };
  window.TarvoZundaSchema = {
    migrate: (key, content) => ({ content: { ...content, migratedFor: key } }),
    normalize: (key, content) => ({ ...content, normalizedFor: key }),
  };
}

function loadWebHost({ query = "", runtimes = true, log = [], before } = {}) {
  return loadScripts([PLATFORM, CONFIG, WEB_PLATFORM], {
    query,
    beforeScripts(window) {
      if (runtimes) fakeRuntimes(window, log);
      if (before) before(window);
    },
  });
}

function withSavePicker(asked) {
  return (window) => {
    Object.defineProperty(window, "isSecureContext", { value: true });
    window.showOpenFilePicker = async () => { throw Object.assign(new Error("closed"), { name: "AbortError" }); };
    window.showSaveFilePicker = async ({ suggestedName }) => {
      asked.push(suggestedName);
      return { name: suggestedName, createWritable: async () => ({ write: async () => {}, close: async () => {} }) };
    };
  };
}

function withDownloads(downloads) {
  return (window) => {
    window.URL.createObjectURL = () => "blob:fake";
    window.URL.revokeObjectURL = () => {};
    window.HTMLAnchorElement.prototype.click = function click() { downloads.push(this.download); };
  };
}

function storeHandoff(window, key, name) {
  window.localStorage.setItem(`tarvo-zunda:suite:${key}`, JSON.stringify({
    version: 1, name, type: "application/vnd.tarvo.slidora+zip", format: "tslid", appId: "tarvo-files",
    createdAt: "2024-05-01T10:00:00.000Z", size: 3, base64: Buffer.from([80, 75, 3]).toString("base64"),
  }));
}

test("load fails without the platform core; missing archive and schema runtimes are reported at use", async () => {
  let bare;
  assert.throws(() => loadScripts([CONFIG, WEB_PLATFORM], { beforeScripts(window) { bare = window; } }),
    /^Error: Tarvo Platform runtime is unavailable\.$/);
  assert.equal(bare.tarvoDesktop, undefined);
  assert.equal(bare.TarvoPlatform, undefined);

  const noPackage = loadWebHost({ runtimes: false, before(window) { window.TarvoZundaSchema = { migrate() {}, normalize() {} }; } });
  assert.equal(noPackage.TarvoPlatform.mode, "web");
  storeHandoff(noPackage, "web-open:kept", "Kept.tslid");
  for (const call of [() => noPackage.tarvoDesktop.openProject(), () => noPackage.tarvoDesktop.saveProject({ slides: [] }),
    () => noPackage.tarvoDesktop.openWebPayload("web-open:kept")]) {
    await assert.rejects(call(), { message: "Tarvo Zunda browser package runtime is unavailable." });
  }
  assert.ok(noPackage.localStorage.getItem("tarvo-zunda:suite:web-open:kept"), "the hand-off is not consumed");

  const noSchema = loadWebHost({ runtimes: false, before(window) { window.TarvoZundaPackageBrowser = { inspect() {}, build() {} }; } });
  for (const call of [() => noSchema.tarvoDesktop.openProject(), () => noSchema.tarvoDesktop.saveProjectAs({ slides: [] })]) {
    await assert.rejects(call(), { message: "Tarvo Zunda schema migration runtime is unavailable." });
  }
});

test("the web variant is installed with the page configuration", () => {
  const window = loadWebHost();
  const { tarvoDesktop, TarvoPlatform } = window;
  for (const [name, member] of Object.entries(tarvoDesktop)) assert.equal(typeof member, "function", name);
  assert.equal(typeof tarvoDesktop.booleanPolygons, "function");
  assert.deepEqual([TarvoPlatform.mode, TarvoPlatform.config.appName, TarvoPlatform.config.version, TarvoPlatform.primaryFormat,
    TarvoPlatform.config.mime], ["web", "Tarvo Slidora", PACKAGE_VERSION, "tslid", "application/vnd.tarvo.slidora+zip"]);
  assert.equal(window.document.documentElement.getAttribute("data-platform"), "web");
});

test("saving cleans the name, reuses the file handle and asks again on save as", async () => {
  const asked = [];
  const log = [];
  const window = loadWebHost({ log, before: withSavePicker(asked) });
  const api = window.tarvoDesktop;
  await assert.rejects(api.saveProject(null), { message: "Presentation payload is missing." });

  const first = await api.saveProject({ title: "Ignored" }, "Class 7/B: Plants", [{ type: "paste" }]);
  assert.deepEqual([first.canceled, first.name, first.format, first.web, first.manifest.title],
    [false, "Class 7-B- Plants.tslid", "tslid", true, "Class 7/B: Plants"]);
  await api.saveProject({ title: "Ignored" });
  await api.saveProjectAs({ metadata: { title: "Copy" } });
  assert.deepEqual(asked, ["Class 7-B- Plants.tslid", "Class 7-B- Plants.tslid"], "the second save wrote over the first file");

  const builds = log.filter(([kind]) => kind === "build").map(([, options]) => options);
  assert.deepEqual(builds.map((options) => [options.eventType, options.title, options.previousBytes && options.previousBytes[0]]),
    [["create-and-save", "Class 7/B: Plants", null], ["save", "Ignored", 9], ["save-as", "Copy", 9]]);
  assert.deepEqual(json(builds[0].extraEvidenceEvents), [{ type: "paste" }]);
  assert.deepEqual([builds[0].schema, builds[0].version, builds[0].app, builds[0].kind, builds[0].contentPath],
    ["tarvo.slidora", 1, "Tarvo Slidora", "presentation", "presentation.json"]);
  assert.equal(await api.getProjectPath(), "Class 7-B- Plants.tslid");
  assert.equal(json(await api.getCurrentEvidence()).verification.status, "verified");
  assert.deepEqual(json(await api.getRecentProjects()).map((row) => row.path), ["Class 7-B- Plants.tslid"]);
});

test("without file handles every save downloads a new file", async () => {
  const downloads = [];
  const window = loadWebHost({ before: withDownloads(downloads) });
  const api = window.tarvoDesktop;
  const first = await api.saveProject({ metadata: { title: "Pond: life?" } });
  assert.deepEqual([first.downloaded, first.name, first.path], [true, "Pond- life-.tslid", "Pond- life-.tslid"]);
  await api.saveProject({ title: "Other" });
  await api.adoptProjectPath("Lesson.TSLID");
  await api.saveProject({});
  assert.deepEqual(downloads, ["Pond- life-.tslid", "Pond- life-.tslid", "Lesson.tslid"]);
  await api.clearProjectPath();
  await api.saveProject({});
  assert.equal(downloads.at(-1), "presentation.tslid");
});

test("a cancelled save keeps the project state", async () => {
  const window = loadWebHost({
    before(w) {
      Object.defineProperty(w, "isSecureContext", { value: true });
      w.showOpenFilePicker = async () => [];
      w.showSaveFilePicker = async () => { throw Object.assign(new Error("closed"), { name: "AbortError" }); };
    },
  });
  const api = window.tarvoDesktop;
  api.setDirtyState(true);
  const result = await api.saveProject({ title: "x" }, "Lesson");
  assert.deepEqual([result.canceled, result.format], [true, "tslid"]);
  assert.equal(await api.getProjectPath(), "");
  assert.equal(json(await api.getCurrentEvidence()).available, false);
  assert.deepEqual(json(await api.getRecentProjects()), []);
});

test("the launch hand-off opens once and leaves the address", async () => {
  const log = [];
  const window = loadWebHost({ log, query: "?webPayloadKey=web-open:abc&lang=hr" });
  storeHandoff(window, "web-open:abc", "Pond life.tslid");
  const api = window.tarvoDesktop;
  const opened = await api.getLaunchProject();
  assert.deepEqual([opened.canceled, opened.name, opened.path, opened.format, opened.web, opened.data.migratedFor],
    [false, "Pond life.tslid", "Pond life.tslid", "tslid", true, "slidora"]);
  assert.deepEqual(log[0], ["inspect", [80, 75, 3], "tarvo.slidora", "presentation.json"]);
  assert.equal(window.localStorage.getItem("tarvo-zunda:suite:web-open:abc"), null);
  assert.equal(window.location.search, "?lang=hr");
  assert.equal(await api.getLaunchProject(), null);
  assert.deepEqual(json(await api.getCurrentEvidence()),
    { available: true, app: "Tarvo Slidora", path: "Pond life.tslid", manifest: { title: "Pond life" },
      authorship: { events: 1 }, verification: { status: "unsigned" }, dirty: false });

  const splash = loadWebHost({ query: "?webPayloadKey=web-open:abc&splashBackground=1" });
  storeHandoff(splash, "web-open:abc", "Pond life.tslid");
  assert.equal(await splash.tarvoDesktop.getLaunchProject(), null);
  assert.ok(splash.localStorage.getItem("tarvo-zunda:suite:web-open:abc"));

  const missing = loadWebHost({ query: "?webPayloadKey=web-open:gone" });
  assert.deepEqual(json(await missing.tarvoDesktop.getLaunchProject()), { canceled: true, missing: true });
  assert.equal(missing.location.search, "?webPayloadKey=web-open:gone");

  // A persistent hand-off is only read; a nameless one is called "presentation".
  const persistent = loadWebHost();
  storeHandoff(persistent, "web-open:p", "");
  assert.equal((await persistent.tarvoDesktop.openWebPayload("web-open:p", true)).name, "presentation.tslid");
  assert.ok(persistent.localStorage.getItem("tarvo-zunda:suite:web-open:p"));
});

test("openMedia offers the filter of its kind and returns the file as a data address", async () => {
  const window = loadWebHost();
  const api = window.tarvoDesktop;
  const cases = [
    ["icon", "image/png,.png,image/jpeg,.jpg,.jpeg,image/webp,.webp,image/svg+xml,.svg"],
    ["audio", "audio/mpeg,.mp3,audio/wav,.wav,audio/ogg,.ogg,audio/mp4,.m4a,video/webm,.webm"],
    ["video", "video/mp4,.mp4,video/webm,.webm,video/quicktime,.mov,video/x-m4v,.m4v"],
    ["anything", "application/pdf,.pdf,text/plain,.txt,text/html,.html"],
  ];
  for (const [kind, accept] of cases) {
    const picking = api.openMedia(kind);
    const input = window.document.querySelector("input[type=file]");
    assert.equal(input.accept, accept, kind);
    input.dispatchEvent(new window.Event("cancel"));
    assert.deepEqual(json(await picking), { canceled: true });
  }
  const picking = window.TarvoPlatform.pickMedia("image");
  const input = window.document.querySelector("input[type=file]");
  Object.defineProperty(input, "files", { value: [new window.File(["<svg/>"], "dot.svg", { type: "image/svg+xml" })] });
  input.dispatchEvent(new window.Event("change"));
  const media = json(await picking);
  assert.deepEqual(media, { canceled: false, name: "dot.svg", fileName: "dot.svg", path: "", url: media.dataUrl,
    dataUrl: "data:image/svg+xml;base64,PHN2Zy8+", mime: "image/svg+xml", size: 6, web: true });
});

test("confirmReplace awaits the host's asynchronous confirm, or asks the settings dialog", async () => {
  const cases = [[[true], "save"], [[false, true], "discard"], [[false, false], "cancel"]];
  for (const [answers, expected] of cases) {
    const questions = [];
    const window = loadWebHost({
      before(w) { w.confirm = (question) => { questions.push(question); return Promise.resolve(answers[questions.length - 1]); }; },
    });
    assert.equal(await window.tarvoDesktop.confirmReplace(), expected);
    assert.deepEqual(questions, ["Save changes before continuing?", "Discard unsaved changes?"].slice(0, answers.length));
  }
  const window = loadWebHost({ before(w) { w.confirm = () => { throw new Error("not asked"); }; } });
  window.TarvoSettings = { confirmUnsavedChanges: async () => "discard" };
  assert.equal(await window.tarvoDesktop.confirmReplace(), "discard");
});

test("recovery copy, project path and dirty state", async () => {
  const window = loadWebHost();
  const api = window.tarvoDesktop;
  assert.equal(await api.adoptProjectPath("Week 3/notes.tslid"), "Week 3-notes.tslid");
  assert.deepEqual(json(await api.saveRecovery({ data: { slides: [1] } })), { ok: true });
  const stored = JSON.parse(window.localStorage.getItem("tarvo-zunda:platform:tarvo-slidora:recovery"));
  assert.deepEqual([stored.data, stored.projectPath], [{ slides: [1] }, "Week 3-notes.tslid"]);
  assert.ok(!Number.isNaN(Date.parse(stored.savedAt)));
  await window.TarvoPlatform.recovery.save({ data: 1, projectPath: "/home/ana/a.tslid" });
  assert.equal(json(await api.getRecovery()).projectPath, "/home/ana/a.tslid");
  await api.saveRecovery({ slides: 2 });
  assert.deepEqual(json(await window.TarvoPlatform.recovery.get()).data, { slides: 2 });
  assert.equal(await window.TarvoPlatform.recovery.clear(), true);
  assert.equal(await api.getRecovery(), null);

  const leave = (w) => {
    const event = new w.Event("beforeunload", { cancelable: true });
    w.dispatchEvent(event);
    return event.defaultPrevented;
  };
  assert.equal(leave(window), false);
  api.setDirtyState(true);
  assert.equal(leave(window), true);
  api.setDirtyState("yes");
  assert.equal(leave(window), false);
});

test("the desktop bridge takes the web variant; an injected host API keeps its own", async () => {
  const suiteCalls = [];
  const suite = (w) => {
    w.TarvoOfficeSuiteServices = { install(target, options) { suiteCalls.push([target === w, options]); target.TarvoSuite = { ok: true }; } };
  };
  let handed;
  const bridged = loadWebHost({
    before(w) {
      suite(w);
      w.TarvoSlidoraHost = { bridge(webApi) { handed = webApi; return { ...webApi, openMedia: async (kind) => ({ bridged: kind }) }; } };
    },
  });
  assert.deepEqual(Object.keys(handed), Object.keys(loadWebHost().tarvoDesktop), "the bridge is handed the whole web variant");
  assert.notEqual(bridged.tarvoDesktop, handed);
  assert.equal(bridged.TarvoPlatform.mode, "desktop");
  assert.deepEqual(json(await bridged.TarvoPlatform.pickMedia("video")), { bridged: "video" });
  assert.equal(bridged.TarvoSuite.ok, true);
  assert.equal(suiteCalls[0][0], true);
  assert.equal(suiteCalls[0][1].platform, bridged.TarvoPlatform);
  assert.deepEqual([suiteCalls[0][1].appId, suiteCalls[0][1].version], ["tarvo-slidora", PACKAGE_VERSION]);
  assert.equal(bridged.document.documentElement.getAttribute("data-platform"), "desktop");

  const injectedApi = { printDocument: async () => "host print" };
  const injected = loadWebHost({ runtimes: false, before(w) { suite(w); w.tarvoDesktop = injectedApi; } });
  assert.equal(injected.tarvoDesktop, injectedApi);
  assert.equal(injected.TarvoPlatform.mode, "desktop");
  assert.equal(await injected.TarvoPlatform.print(), "host print");
  assert.equal(injected.TarvoSuite.ok, true);
});
