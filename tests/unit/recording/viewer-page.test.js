"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadPage, webRoot } = require("../support/page-loader");
const { spyOnRuntimeMount } = require("../support/runtime-mount-spy");

const deck = () => ({
  projectType: "presentation",
  metadata: { title: "Rivers" },
  settings: {
    viewerBackground: "#223344",
    startup: { autoFullscreen: true, showLoading: true, rememberProgress: true },
    navigation: { show: true, showCounter: true, keyboard: true, clickAdvance: true, hideCursor: true },
  },
  slides: [{ id: "one", name: "One" }, { id: "two", name: "Two" }],
});

// Opens the viewer page. `opener` stands for the window whose frame the page runs in; `invoke` answers the
// host's commands (a host interface exists only when it is given). Every command and every mount lands in
// `calls` in order, and the runtime's mount sees a copy of what it was given (or fails with `mountError`).
function openViewer({ query, opener, invoke, desktop, mountError } = {}) {
  const calls = [];
  const alerts = [];
  const catalogue = (url) => path.join(webRoot, "assets/i18n", (/[a-z]{2}\.json$/.exec(String(url)) || ["none"])[0]);
  const window = loadPage("viewer/index.html", {
    query,
    beforeScripts(window) {
      window.alert = (message) => alerts.push(message);
      window.fetch = async (url) => ({ ok: fs.existsSync(catalogue(url)), json: async () => JSON.parse(fs.readFileSync(catalogue(url), "utf8")) });
      if (opener) Object.defineProperty(window, "parent", { value: opener, configurable: true });
      if (desktop) window.tarvoDesktop = desktop(calls);
      if (invoke) {
        window.TarvoHostInterface = Object.freeze({
          invoke: async (command, args) => {
            calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
            return invoke(command, args);
          },
        });
      }
      spyOnRuntimeMount(window, (mount, host, project, options) => {
        calls.push({ mount: JSON.parse(JSON.stringify(project)), options });
        if (mountError) throw new Error(mountError);
        return mount(host, project, options);
      });
    },
  });
  return { window, calls, alerts, mounts: () => calls.filter((call) => call.mount) };
}

function settle(window) {
  return new Promise((resolve) => setTimeout(resolve, 40)).then(() =>
    new Promise((resolve) => window.requestAnimationFrame(() => window.requestAnimationFrame(resolve))));
}

const byId = (window, id) => window.document.getElementById(id);
const escape = (window) => {
  const event = new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
  window.document.body.dispatchEvent(event);
  return event;
};

test("playback in the editor's frame plays a mode-adapted copy and Escape closes the opener's overlay", async () => {
  const project = deck();
  const before = JSON.stringify(project);
  const closes = [];
  const opener = { TarvoSlidoraEmbeddedPlayback: { payload: { project, recording: { durationMs: 1000 } }, close: () => closes.push(1) } };
  // A host interface in this frame must not turn into the recording window's adapter.
  const { window, calls, alerts, mounts } = openViewer({ query: "?playback=1&embedded=1", opener, invoke: () => true });
  await settle(window);

  assert.deepEqual(alerts, []);
  assert.equal(window.tarvoDesktop, undefined);
  assert.equal(mounts().length, 1);
  const { mount: played, options } = mounts()[0];
  assert.equal(JSON.stringify(played.settings.startup),
    JSON.stringify({ autoFullscreen: false, showLoading: false, rememberProgress: true, showStartScreen: false }));
  assert.equal(JSON.stringify(played.settings.navigation),
    JSON.stringify({ show: false, showCounter: false, keyboard: false, clickAdvance: false, hideCursor: true }));
  assert.equal(JSON.stringify(project), before, "the opener's document is unchanged");
  assert.equal(options.initialState, null);
  assert.equal(options.onSlideChange, undefined);
  assert.equal(typeof options.onStateChange, "function");
  assert.equal(calls.filter((call) => call.command).length, 0, "no full screen and no host command");

  const document = window.document;
  assert.ok(document.documentElement.classList.contains("viewer-playback-mode"));
  assert.equal(document.title, "Rivers");
  assert.equal(document.documentElement.style.getPropertyValue("--viewer-screen-bg"), "#223344");
  assert.equal(document.documentElement.style.getPropertyValue("--viewer-project-color"), "#f5840b");
  assert.deepEqual(["viewerEmpty", "viewerHost", "viewerOpenButton", "openButton", "viewerFullscreenButton", "recordingSetupControls"]
    .map((id) => byId(window, id).hidden), [true, false, true, true, true, true]);
  assert.ok(byId(window, "viewerHost").querySelector(".tarvo-runtime"));
  assert.equal(byId(window, "viewerHost").querySelector(".runtime-nav").style.display, "none");

  const event = escape(window);
  assert.equal(event.defaultPrevented, true);
  assert.deepEqual(closes, [1]);
});

test("playback in a window of its own asks its adapter for the payload and Escape closes that window", async () => {
  const desktop = (calls) => ({
    getRecordingPlaybackData: async () => ({ project: { ...deck(), metadata: {} }, recording: {} }),
    closeWindow: async () => calls.push({ command: "closeWindow" }),
  });
  const { window, calls, alerts, mounts } = openViewer({ query: "?playback=1", desktop });
  await settle(window);
  assert.deepEqual(alerts, []);
  assert.equal(mounts().length, 1);
  assert.equal(window.document.title, "Presentation");
  escape(window);
  assert.deepEqual(calls.filter((call) => call.command).map((call) => call.command), ["closeWindow"]);
});

test("the recording window goes full screen before mounting, focuses Start, and Escape or Cancel closes it", async () => {
  const project = deck();
  const payload = { project, config: { camera: "default" } };
  const { window, calls, alerts } = openViewer({
    query: "?record=1",
    invoke: (command) => (command === "recording_payload" ? payload : true),
  });
  await settle(window);

  assert.deepEqual(alerts, []);
  assert.deepEqual(calls.map((call) => call.command ?? "mount"), ["recording_payload", "control_preview", "mount"]);
  assert.deepEqual(calls[1].args, { action: "enter" });
  const { mount: played, options } = calls[2];
  assert.equal(JSON.stringify(played.settings.startup),
    JSON.stringify({ autoFullscreen: true, showLoading: false, rememberProgress: true, showStartScreen: false }));
  assert.equal(JSON.stringify(played.settings.navigation),
    JSON.stringify({ show: false, showCounter: false, keyboard: true, clickAdvance: true, hideCursor: true }));
  assert.equal(typeof options.onSlideChange, "function");

  const document = window.document;
  assert.ok(document.documentElement.classList.contains("viewer-recording-mode"));
  assert.equal(byId(window, "recordingSetupControls").hidden, false);
  assert.equal(document.activeElement, byId(window, "viewerStartRecording"), "Start keeps the focus after the runtime's frame");

  escape(window);
  byId(window, "viewerCancelRecording").click();
  await settle(window);
  assert.deepEqual(calls.slice(3).map((call) => call.args), [{ action: "close" }, { action: "close" }]);
});

test("a failed start alerts once and leaves the empty screen", async (t) => {
  const inFrame = (embedded) => ({ query: "?playback=1&embedded=1", opener: embedded === undefined ? {} : { TarvoSlidoraEmbeddedPlayback: embedded } });
  const recording = (answer) => ({ query: "?record=1", invoke: (command) => (command === "recording_payload" ? answer() : true) });
  const cases = [
    ["playback without a recording", inFrame({ payload: { project: deck() } }), "Recorded presentation data is unavailable."],
    ["playback without a project", inFrame({ payload: { recording: {} } }), "Recorded presentation data is unavailable."],
    ["playback when the opener published nothing", inFrame(undefined), "Recorded presentation data is unavailable."],
    ["playback in a Croatian editor's frame that published nothing", { query: "?playback=1&embedded=1", opener: { TarvoI18n: { locale: "hr" } } },
      "Podaci snimljene prezentacije nisu dostupni."],
    ["playback in its own window without an adapter", { query: "?playback=1" }, "Recorded presentation data is unavailable."],
    ["recording without a project", recording(() => ({ config: {} })), "Recording presentation data is unavailable."],
    ["recording outside the host", { query: "?record=1" }, "Recording presentation data is unavailable."],
    ["recording when the payload command fails", recording(() => { throw new Error("This feature is not available yet."); }),
      "This feature is not available yet."],
    ["recording when the failure has no text", recording(() => { throw null; }), "Project could not be opened."],
    ["a document that is not a presentation", inFrame({ payload: { project: { ...deck(), projectType: "document" }, recording: {} } }),
      "Unsupported project type."],
    ["a mount that fails after the screens were switched", { ...inFrame({ payload: { project: deck(), recording: {} } }),
      mountError: "Runtime host is required." }, "Runtime host is required."],
  ];
  for (const [name, options, message] of cases) {
    await t.test(name, async () => {
      const { window, alerts } = openViewer(options);
      await settle(window);
      assert.deepEqual(alerts, [message]);
      assert.deepEqual(["viewerEmpty", "viewerHost", "recordingSetupControls"].map((id) => byId(window, id).hidden),
        [false, true, true]);
      assert.equal(byId(window, "viewerHost").children.length, 0);
    });
  }
});
