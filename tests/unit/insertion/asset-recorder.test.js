// The "Record media" dialog on the editor's real fragments: its trim, length, name, size and waveform
// arithmetic, and one camera clip from Start to "Add to Slide" over fake devices and a fake host,
// including a Stop that arrives after the dialog was closed and opened again.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "clips", title: "Clips" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects: [] }],
});
const plain = (value) => JSON.parse(JSON.stringify(value));

test("trim bounds, the shortest clip, default names, the size line and the waveform's bins", () => {
  const app = loadEditorApp();
  app.window.TarvoSlidoraRecordingMedia = { extensionForMime: (type) => ({ "video/webm": "webm", "audio/wav": "wav" })[type] || "webm" };
  const trim = (duration, start, end, moved) => {
    const result = plain(app.run("assetRecorderTrim(...value)", [duration, start, end, moved]));
    return [result.start, result.end].map((value) => Math.round(value * 1000) / 1000);
  };
  const cases = [
    [[10, 2, 8, "start"], [2, 8], "inside stays"],
    [[10, -1, 0, "start"], [0, 10], "start below 0, end 0 means the end"],
    [[10, 12, 0, "start"], [9.9, 10], "start clamped below the end, then kept a gap before it"],
    [[10, 5, 5.05, "start"], [4.95, 5.05], "start pushed past end − gap"],
    [[10, 5, 5.05, "end"], [5, 5.1], "end pulled below start + gap"],
    [[10, 3, 20, "end"], [3, 10], "end clamped to the length"],
    [[0.05, 0.04, 0.045, "end"], [0.04, 0.05], "a short clip keeps its ends inside it"],
    [[0.01, 0, 0, undefined], [0, 0.05], "a clip is never shorter than 0.05 s"],
  ];
  for (const [args, expected, why] of cases) assert.deepEqual(trim(...args), expected, why);
  const storedEnd = (duration, start, end) => app.run("assetRecorderStoredTrimEnd(...value)", [duration, start, end]);
  assert.deepEqual([storedEnd(10, 1, 9.96), storedEnd(10, 1, 9.9), storedEnd(10, 1, 10), storedEnd(10, 4, 4)], [0, 9.9, 0, 0]);
  assert.equal(app.run("assetRecorderRecordedSeconds(30)"), 0.05);
  assert.equal(app.run("assetRecorderRecordedSeconds(2500)"), 2.5);

  const when = new app.window.Date(2026, 2, 5, 14, 7, 59);
  assert.equal(app.run("assetRecorderDefaultName(true, 'video/webm', value)", when), "Video recording 2026-03-05 14-07.webm");
  assert.equal(app.run("assetRecorderDefaultName(false, 'audio/wav', value)", when), "Audio recording 2026-03-05 14-07.wav");
  assert.deepEqual([500000, 1048576, 1048577, 5 * 1048576 + 100000].map((bytes) => app.run("assetRecorderSizeText(value)", bytes)),
    ["0.48 MB", "1.00 MB", "1.0 MB", "5.1 MB"]);
  assert.deepEqual([79, 80, 83886080, 83886081, undefined].map((size) => app.run("assetRecorderSizeProblem(value)", size)), [
    "The encoded recording has an invalid size.", "", "", "Recording is larger than the 80 MB media limit.",
    "The encoded recording has an invalid size."]);
  assert.deepEqual([0, 61.25, 3599.9].map((seconds) => app.run("assetRecorderTrimClock(value)", seconds)), ["00:00.0", "01:01.3", "59:59.9"]);

  // 800 samples in 80 bins of 10: each bin's loudest magnitude over both channels.
  const left = Array.from({ length: 800 }, (_, index) => (index % 10 === 3 ? -index / 800 : 0));
  const right = Array.from({ length: 800 }, (_, index) => (index === 15 ? 0.9 : 0));
  const peaks = app.run("assetRecorderWaveformPeaks(value, 200)", [left, right]);
  assert.equal(peaks.length, 80, "at least 80 bins");
  assert.equal(peaks[1], 0.9);
  assert.equal(peaks[79], 793 / 800);
  assert.equal(app.run("assetRecorderWaveformPeaks(value, 600).length", [left]), 200, "one bin per 3 pixels");
});

// Fake camera, fake capture recorder and fake host; answers what the host was asked.
function recorderPage({ encodeAnswer = { mimeType: "video/webm", size: 300000 } } = {}) {
  const app = loadEditorApp({ document: deck(), scripts: ["editor/assets/js/tarvo-office/tarvo-platform.js"] });
  const { window } = app;
  const calls = [];
  const recorders = [];
  const encoded = Buffer.alloc(encodeAnswer.size, 7);
  let releaseEncode = null;
  window.tarvoDesktop = {
    allowRecordingSetup: async (open) => { calls.push(["allowRecordingSetup", open]); return null; },
    beginAssetCapture: async () => { calls.push(["beginAssetCapture"]); return null; },
    appendAssetCaptureChunk: async (track, bytes) => { calls.push(["appendAssetCaptureChunk", track, bytes]); return null; },
    encodeAssetCapture: async (...args) => {
      calls.push(["encodeAssetCapture", ...args]);
      if (releaseEncode) await releaseEncode.promise;
      return encodeAnswer;
    },
    readAssetCaptureChunk: async (offset, length) => {
      calls.push(["readAssetCaptureChunk", offset, length]);
      return encoded.subarray(offset, offset + length).toString("base64");
    },
    discardAssetCapture: async () => { calls.push(["discardAssetCapture"]); return null; },
  };
  const track = (kind) => ({ kind, stop() { this.stopped = true; } });
  Object.defineProperty(window.navigator, "mediaDevices", { value: {
    enumerateDevices: async () => [{ kind: "videoinput", deviceId: "cam-1", label: "Front camera" },
      { kind: "audioinput", deviceId: "mic-1", label: "" }],
    getUserMedia: async (constraints) => {
      calls.push(["getUserMedia", plain(constraints)]);
      const tracks = [...(constraints.video ? [track("video")] : []), ...(constraints.audio ? [track("audio")] : [])];
      return { getTracks: () => tracks, getAudioTracks: () => tracks.filter((t) => t.kind === "audio") };
    },
  } });
  window.HTMLMediaElement.prototype.play = async () => {};
  window.HTMLMediaElement.prototype.pause = () => {};
  window.HTMLCanvasElement.prototype.getContext = () => null;
  window.URL.createObjectURL = () => "blob:clip";
  window.URL.revokeObjectURL = () => {};
  window.TarvoSlidoraRecordingMedia = {
    extensionForMime: () => "webm",
    createCaptureRecorder(stream, options) {
      const recorder = new window.EventTarget();
      recorder.state = "inactive";
      recorder.start = () => { recorder.state = "recording"; };
      recorder.stop = () => { recorder.state = "inactive"; };
      recorder.deliver = (trackName, text) => {
        const event = new window.Event("dataavailable");
        const bytes = Buffer.from(text);
        Object.assign(event, { track: trackName, data: { size: bytes.length, arrayBuffer: async () => new Uint8Array(bytes).buffer } });
        recorder.dispatchEvent(event);
      };
      recorder.options = options;
      recorders.push(recorder);
      return { recorder, mimeType: "video/mp4", capture: { frameRate: 10, sampleRate: stream.getAudioTracks().length ? 48000 : 0 } };
    },
  };
  app.run("bindAssetRecorderDialog()");
  const element = (id) => window.document.getElementById(id);
  return {
    app, calls, recorders, element,
    holdEncode() {
      releaseEncode = {};
      releaseEncode.promise = new Promise((resolve) => { releaseEncode.resolve = resolve; });
      return () => releaseEncode.resolve();
    },
    visibleButtons: () => [...element("assetRecorderDialog").querySelectorAll("footer button")]
      .filter((button) => !button.classList.contains("hidden")).map((button) => button.textContent.trim()),
    status: () => element("assetRecorderStatus").textContent,
    settle: () => new Promise((resolve) => setTimeout(resolve, 20)),
  };
}

test("a camera clip: chunks in order, a 30 ms take asked for 50 ms with no sound, read back, added first and inserted", async () => {
  const page = recorderPage();
  const { app, calls, element } = page;
  element("assetRecorderModeSelect").value = "camera";
  assert.equal(await app.run("openAssetRecorder()"), true);
  assert.deepEqual([...element("assetRecorderCameraSelect").options].map((option) => [option.textContent, option.disabled]),
    [["None", true], ["Front camera", false]]);
  assert.deepEqual([...element("assetRecorderMicrophoneSelect").options].map((option) => option.textContent), ["Microphone 1"]);
  assert.equal(page.status(), "Ready to record.");
  assert.deepEqual(page.visibleButtons(), ["Cancel", "Start recording"]);
  assert.deepEqual(calls.filter(([name]) => name === "getUserMedia").at(-1)[1],
    { video: { width: { ideal: 1280 }, height: { ideal: 720 }, deviceId: { exact: "cam-1" } }, audio: false });

  assert.equal(await app.run("startAssetRecording()"), true);
  assert.deepEqual(page.visibleButtons(), ["Cancel", "Pause", "Stop"]);
  const recorder = page.recorders[0];
  assert.equal(recorder.options.cameraVideo, element("assetRecorderPreview"));
  recorder.deliver("video", "frame-1");
  recorder.deliver(undefined, "pcm");
  recorder.deliver("video", "frame-2");
  app.run("assetRecorderStartedAt = Date.now() - 30");
  app.run("stopAssetRecording()");
  assert.equal(element("stopAssetRecordingButton").disabled, true);
  recorder.dispatchEvent(new app.window.Event("stop"));
  for (let wait = 0; wait < 50 && page.visibleButtons()[0] !== "Discard"; wait += 1) await page.settle();

  const sent = calls.filter(([name]) => name === "appendAssetCaptureChunk").map(([, track, bytes]) => [track, Buffer.from(bytes, "base64").toString()]);
  assert.deepEqual(sent, [["video", "frame-1"], ["audio", "pcm"], ["video", "frame-2"]]);
  assert.deepEqual(calls.find(([name]) => name === "encodeAssetCapture"), ["encodeAssetCapture", 0, 10, 50, true]);
  assert.deepEqual(calls.filter(([name]) => name === "readAssetCaptureChunk").map(([, offset, length]) => [offset, length]),
    [[0, 262144], [262144, 300000 - 262144]]);
  assert.deepEqual(page.visibleButtons(), ["Discard", "Add to Slide"]);
  assert.equal(page.status(), "Recording ready · 0.29 MB");
  assert.match(element("assetRecorderNameInput").value, /^Video recording \d{4}-\d\d-\d\d \d\d-\d\d\.webm$/);
  assert.equal(calls.at(-1)[0], "discardAssetCapture", "the host lets go of the clip once the page holds it");

  element("assetRecorderNameInput").value = "  Greeting  ";
  const historyBefore = app.run("history.length");
  assert.equal(await app.run("saveRecordedAsset()"), true);
  const asset = plain(app.run("handedOutDocument(project.assets[0])"));
  assert.deepEqual([asset.kind, asset.name, asset.size, asset.source, asset.duration, asset.trimStart, asset.trimEnd],
    ["video", "Greeting", 300000, "recording", 0.05, 0, 0]);
  assert.match(asset.dataUrl, /^data:video\/webm;base64,BwcH/);
  assert.equal(asset.id, app.run("assetHash(value)", asset.dataUrl));
  assert.equal(app.run("history.length") - historyBefore, 1);
  assert.equal(element("assetRecorderDialog").classList.contains("hidden"), true);
  const inserted = plain(app.run("handedOutDocument(currentSlide().objects.at(-1))"));
  assert.deepEqual([inserted.type, inserted.content.fileName, inserted.content.src === asset.dataUrl], ["video", "Greeting", true]);
});

test("a Stop of an earlier opening does nothing to the next one; a host start error leaves setup with its sentence", async () => {
  const page = recorderPage();
  const { app, calls, element } = page;
  element("assetRecorderModeSelect").value = "camera";
  await app.run("openAssetRecorder()");
  await app.run("startAssetRecording()");
  const first = page.recorders[0];
  const release = page.holdEncode();
  first.deliver("video", "frame");
  first.dispatchEvent(new app.window.Event("stop"));
  await page.settle();
  assert.equal(calls.filter(([name]) => name === "encodeAssetCapture").length, 1);
  app.run("closeAssetRecorder()");
  assert.deepEqual(calls.at(-1), ["discardAssetCapture"]);
  await app.run("openAssetRecorder()");
  await app.run("startAssetRecording()");
  release();
  first.dispatchEvent(new app.window.Event("stop"));
  await page.settle();
  assert.deepEqual(page.visibleButtons(), ["Cancel", "Pause", "Stop"], "the new recording runs on");
  assert.equal(page.status(), "Recording…");
  assert.equal(calls.filter(([name]) => name === "readAssetCaptureChunk").length, 0, "the cancelled clip is never read");
  assert.equal(calls.filter(([name]) => name === "encodeAssetCapture").length, 1);

  app.run("closeAssetRecorder()");
  app.window.tarvoDesktop.beginAssetCapture = async () => { throw new Error("The Linux recording encoder could not start: No such file or directory"); };
  const assetsBefore = plain(app.run("project.assets || []")).length;
  await app.run("openAssetRecorder()");
  assert.equal(await app.run("startAssetRecording()"), false);
  assert.equal(page.status(), "The Linux recording encoder could not start: No such file or directory");
  assert.equal(element("assetRecorderStatus").classList.contains("error"), true);
  assert.deepEqual(page.visibleButtons(), ["Cancel", "Start recording"]);
  assert.equal(plain(app.run("project.assets || []")).length, assetsBefore);

  element("assetRecorderModeSelect").value = "screen";
  element("assetRecorderModeSelect").dispatchEvent(new app.window.Event("change"));
  await page.settle();
  assert.deepEqual([...element("assetRecorderScreenSelect").options].map((option) => [option.textContent, option.value]),
    [["No screen or window available", ""]]);
  assert.equal(page.status(), "Choose a screen or window to record.");
});

test("a mode change leaves the dialog not ready to record until the new stream has arrived", async () => {
  const page = recorderPage();
  const { app, element } = page;
  element("assetRecorderModeSelect").value = "camera";
  await app.run("openAssetRecorder()");
  assert.equal(page.status(), "Ready to record.");
  element("assetRecorderModeSelect").value = "audio";
  element("assetRecorderModeSelect").dispatchEvent(new app.window.Event("change"));
  assert.equal(page.status(), "Preparing media devices…", "the camera's stream is stopped and the microphone's not there yet");
  await page.settle();
  assert.equal(page.status(), "Ready to record.");
});
