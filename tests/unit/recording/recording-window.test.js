"use strict";
// The recording window's page under a fake clock with a stand-in host, camera and canvas: the adapter's
// slicing and toolbar, a whole take on the raw capture path (countdown, timeline across a pause, Stop,
// read-back, result card, Done) with Escape in each state, and a host that refuses an append.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadPage, webRoot } = require("../support/page-loader");
const { installClock } = require("../support/fake-clock");
const { spyOnRuntimeMount } = require("../support/runtime-mount-spy");

const MiB = 1024 * 1024;
const EBML = Buffer.from([0x1a, 0x45, 0xdf, 0xa3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
const deck = () => ({
  projectType: "presentation",
  metadata: { id: "deck", title: "Rivers" },
  slides: [{ id: "one", name: "One" }, { id: "two", name: "" }, { id: "three", name: "Three" }],
});

// The recording page with `answer(command, args)` as the host; every command lands in `calls`. On the
// "bytes" road the host also takes posted bytes and offers bytes by token: an answer of bytes to a call
// that asked for them by token is offered under `tokenKey`.
function openRecordingWindow({ answer = () => true, config = { cameraDeviceId: "default", camera: true, microphone: false }, road = "base64" } = {}) {
  const calls = [];
  const posted = new Map();
  const offered = new Map();
  const byToken = (command, args, answered) => {
    if (!args.bytesByToken || !Buffer.isBuffer(answered)) return Buffer.isBuffer(answered) ? answered.toString("base64") : answered;
    const token = `offered-${offered.size}`;
    offered.set(token, answered);
    return { [{ read_active_recording_chunk: "chunkToken" }[command]]: token };
  };
  const bytesRoad = road === "bytes" && {
    async sendBytes(bytes) {
      const token = `posted-${posted.size}`;
      posted.set(token, Buffer.from(bytes));
      return token;
    },
    async receiveBytes(token) {
      const bytes = offered.get(token);
      offered.delete(token);
      return new Uint8Array(bytes);
    },
  };
  const alerts = [];
  const slideChanges = [];
  let clock;
  const english = JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n/en.json"), "utf8"));
  const window = loadPage("viewer/index.html", {
    query: "?record=1",
    beforeScripts(window) {
      clock = installClock(window);
      window.alert = (text) => alerts.push(text);
      window.fetch = async (url) => ({ ok: url.endsWith("/en.json"), json: async () => english });
      window.URL.createObjectURL = () => "blob:take";
      window.URL.revokeObjectURL = () => {};
      window.Blob.prototype.arrayBuffer = function () {
        return new Promise((resolve) => {
          const reader = new window.FileReader();
          reader.onload = () => resolve(reader.result);
          reader.readAsArrayBuffer(this);
        });
      };
      Object.assign(window.HTMLMediaElement.prototype, { play: async () => {}, pause() {}, load() {} });
      window.HTMLCanvasElement.prototype.getContext = () => ({ drawImage() {} });
      window.HTMLCanvasElement.prototype.toDataURL = () => `data:image/jpeg;base64,${Buffer.from("JPEG-FRAME").toString("base64")}`;
      window.MediaStream = class {
        constructor(tracks = []) { this.tracks = [...tracks]; }
        addTrack(track) { this.tracks.push(track); }
        getTracks() { return this.tracks; }
        getVideoTracks() { return this.tracks.filter((track) => track.kind === "video"); }
        getAudioTracks() { return this.tracks.filter((track) => track.kind === "audio"); }
      };
      Object.defineProperty(window.navigator, "mediaDevices", {
        value: { getUserMedia: async (constraints) => new window.MediaStream([{ kind: constraints.video ? "video" : "audio", stop() {}, enabled: true }]) },
      });
      window.TarvoHostInterface = Object.freeze({
        invoke: async (command, args) => {
          calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
          if (command === "recording_payload") return { project: deck(), config };
          return byToken(command, args, await answer(command, args));
        },
        ...bytesRoad,
      });
      // The page's slide-change callback, to show a slide again without the runtime.
      spyOnRuntimeMount(window, (mount, host, project, options) => {
        slideChanges.push(options.onSlideChange);
        return mount(host, project, options);
      });
    },
  });
  const camera = window.document.getElementById("recordCameraOverlay");
  Object.defineProperty(camera, "readyState", { value: 4 });
  Object.defineProperty(camera, "videoWidth", { value: 320 });
  const run = async (ms, step = 50) => {
    for (let passed = 0; passed < ms; passed += step) {
      clock.advance(Math.min(step, ms - passed));
      for (let round = 0; round < 6; round += 1) await new Promise((resolve) => setImmediate(resolve));
    }
  };
  const byId = (id) => window.document.getElementById(id);
  const escape = () => window.document.body.dispatchEvent(new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  const toolbar = (command) => window.document.querySelector(`#hostRecordingToolbar [data-recording-command="${command}"]`).click();
  // The bytes an append carried, on either road.
  const appended = (call) => (call.args.bytesToken ? posted.get(call.args.bytesToken) : Buffer.from(call.args.bytes, "base64"));
  return { window, calls, alerts, run, byId, escape, toolbar, appended, slideChange: (...args) => slideChanges[0](...args),
    commands: (name) => calls.filter((call) => call.command === name) };
}

for (const road of ["base64", "bytes"]) {
  test(`the adapter sends 2 MiB slices on the ${road} road and stops at the first refusal`, async () => {
    let refuseAt = Infinity;
    let appended = 0;
    const page = openRecordingWindow({ road, answer: (command) => (command === "append_recording_chunk" ? (appended += 1) < refuseAt : true) });
    await page.run(200);
    const desktop = page.window.tarvoDesktop;
    const take = Buffer.from(Array.from({ length: 5 * MiB }, (_, index) => (index * 7 + (index >> 16)) & 0xff));
    assert.equal(await desktop.appendRecordingChunk(new Uint8Array(take).buffer, "video"), true);
    const slices = page.commands("append_recording_chunk").map(page.appended);
    assert.deepEqual(slices.map((slice) => slice.length), [2 * MiB, 2 * MiB, MiB]);
    assert.ok(Buffer.concat(slices).equals(take), "byte for byte");
    assert.equal(page.commands("append_recording_chunk")[0].args.track, "video");
    assert.equal(page.commands("append_recording_chunk").every((call) => "bytesToken" in call.args), road === "bytes");

    page.calls.length = 0;
    appended = 0;
    refuseAt = 2;
    assert.equal(await desktop.appendRecordingChunk(new Uint8Array(5 * MiB).buffer, "audio"), false);
    assert.equal(page.commands("append_recording_chunk").length, 2);
  });
}

test("the adapter draws the toolbar", async () => {
  const page = openRecordingWindow();
  await page.run(200);
  const desktop = page.window.tarvoDesktop;
  desktop.notifyRecordingState({ state: "recording", elapsedMs: 3725 * 1000, hasMicrophone: false, micMuted: false });
  const bar = page.byId("hostRecordingToolbar");
  assert.equal(bar.hidden, false);
  assert.equal(bar.querySelector(".host-recording-time").textContent, "01:02:05");
  assert.equal(bar.querySelector('[data-recording-command="mute"]').disabled, true);
  desktop.notifyRecordingState({ state: "paused", elapsedMs: 0, hasMicrophone: true, micMuted: true });
  assert.equal(bar.querySelector('[data-recording-command="resume"]').textContent, "Resume");
  assert.equal(bar.querySelector('[data-recording-command="mute"]').getAttribute("aria-pressed"), "true");
  desktop.notifyRecordingState({ state: "finalizing", elapsedMs: 0 });
  assert.equal(bar.hidden, true);
});

for (const road of ["base64", "bytes"]) {
  test(`a take on the raw capture path (${road} road): timeline across a pause, Escape by state, read-back, result card and Done`, async () => {
    const page = openRecordingWindow({
      road,
      answer(command, args) {
        if (command === "encode_recording_capture") return { mimeType: "video/webm", size: EBML.length };
        if (command === "read_active_recording_chunk") return EBML.subarray(args.offset, args.offset + args.length);
        if (command === "commit_recording_take") return { ...args.details, id: "take-1", size: EBML.length };
        return true;
      },
    });
    await page.run(200);
    assert.equal(page.byId("recordingSetupControls").hidden, false);
    page.byId("viewerStartRecording").click();
    await page.run(1000);
    assert.equal(page.byId("recordCountdown").hidden, false, "the countdown runs");
    assert.equal(page.commands("begin_recording_take").length, 1);
    // Millisecond steps until the take starts, so that the take's clock starts on a step.
    for (let waited = 0; !page.byId("recordingSetupControls").hidden && waited < 3000; waited += 1) await page.run(1, 1);
    assert.equal(page.byId("recordCountdown").hidden, true);
    assert.equal(page.byId("recordingSetupControls").hidden, true);

    await page.run(20_000);
    page.toolbar("pause");
    await page.run(10_000);
    page.toolbar("resume");
    await page.run(5_000);
    const slides = deck().slides;
    page.slideChange(1, slides[1]);
    page.slideChange(1, slides[1]);
    assert.ok(page.commands("append_recording_chunk").every((call) => call.args.track === "video"));

    page.escape();
    assert.equal(page.byId("hostRecordingToolbar").hidden, true, "finalizing hides the toolbar");
    page.escape();
    await page.run(2_000);
    assert.equal(page.commands("control_preview").filter((call) => call.args.action === "close").length, 0, "Escape while finishing does nothing");
    assert.deepEqual(page.commands("encode_recording_capture")[0].args, { sampleRate: 0, frameRate: 10, durationMs: 25_000, camera: true });
    const frames = page.commands("append_recording_chunk").reduce((sum, call) => sum + page.appended(call).length, 0);
    assert.equal(frames / "JPEG-FRAME".length, 253, "ten frames a second until the recorder stops 250 ms after Stop, the first included");

    assert.equal(page.byId("recordResultCard").hidden, false);
    assert.equal(page.byId("recordResultTitle").textContent, "Recording complete");
    assert.equal(page.byId("recordResultMeta").textContent, "00:25 · 1 MB");
    assert.equal(page.byId("recordedCameraPlayback").getAttribute("src"), "blob:take", "the take preview plays");

    page.byId("recordDoneButton").click();
    await page.run(200);
    const details = page.commands("commit_recording_take")[0].args.details;
    assert.equal(details.mimeType, "video/webm");
    assert.equal(details.mode, "camera-overlay");
    assert.equal(details.durationMs, 25_000);
    assert.deepEqual(details.timeline.map((entry) => [entry.elapsedMs, entry.index, entry.slideId, entry.slideName]),
      [[0, 0, "one", "One"], [25_000, 1, "two", "Slide 2"]]);
    assert.deepEqual(details.events.map((event) => [event.type, event.elapsedMs]),
      [["started", 0], ["paused", 20_000], ["resumed", 20_000], ["stopped", 25_000], ["completed", 25_000]]);
    assert.equal(details.summary.pauseCount, 1);
    assert.equal(page.calls.at(-1).command, "control_preview");
    assert.equal(page.calls.at(-1).args.action, "close");
  });
}

test("Escape before Start closes the window; a refused append ends the take at once with the error on the card", async () => {
  const idle = openRecordingWindow();
  await idle.run(200);
  idle.escape();
  await idle.run(50);
  assert.deepEqual(idle.commands("control_preview").map((call) => call.args.action), ["enter", "close"]);

  const page = openRecordingWindow({ answer: (command) => command !== "append_recording_chunk" });
  await page.run(200);
  page.byId("viewerStartRecording").click();
  await page.run(3_000);
  await page.run(500);
  assert.equal(page.commands("append_recording_chunk").length, 1, "nothing more is sent after the refusal");
  assert.equal(page.commands("encode_recording_capture").length, 0);
  assert.equal(page.byId("recordResultCard").hidden, false);
  assert.equal(page.byId("recordResultTitle").textContent, "Recording finalization failed.");
  assert.equal(page.byId("recordResultMeta").textContent, "Could not write a recording segment.");
  assert.equal(page.byId("recordDoneButton").disabled, true);
  assert.equal(page.byId("hostRecordingToolbar").hidden, true);

  // Record Again begins a new take on the devices still open.
  page.byId("recordAgainButton").click();
  await page.run(500);
  assert.equal(page.commands("begin_recording_take").length, 2);
  assert.equal(page.byId("recordResultCard").hidden, true);
  assert.equal(page.byId("recordCountdown").hidden, false);
});
