"use strict";
// The recording media helpers: a finished file's type from its first bytes, the extension table, the
// order in which recorder formats are tried, and the raw capture recorder's PCM and steady frame stream
// under a fake clock and a fake audio graph.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");
const { installClock } = require("../support/fake-clock");

const SCRIPT = "editor/assets/js/slidora-recording-media.js";

function openMedia(beforeScripts) {
  const window = loadScripts([SCRIPT], {
    pagePath: "viewer/index.html",
    beforeScripts(window) {
      // jsdom's Blob has no arrayBuffer(); both web views do.
      window.Blob.prototype.arrayBuffer = function () {
        return new Promise((resolve, reject) => {
          const reader = new window.FileReader();
          reader.onload = () => resolve(reader.result);
          reader.onerror = () => reject(reader.error);
          reader.readAsArrayBuffer(this);
        });
      };
      beforeScripts?.(window);
    },
  });
  return { window, media: window.TarvoSlidoraRecordingMedia };
}

const track = (kind) => ({ kind });
const fakeStream = ({ video = false, audio = false } = {}) => ({
  getVideoTracks: () => (video ? [track("video")] : []),
  getAudioTracks: () => (audio ? [track("audio")] : []),
});

const bytes = (...parts) => Uint8Array.from(parts.flatMap((part) => (typeof part === "string" ? [...part].map((c) => c.charCodeAt(0)) : part)));

test("identify names a file by its first bytes and the kind of take, and refuses short or unknown data", async () => {
  const { window, media } = openMedia();
  const cases = [
    ["EBML with a declared video type", bytes([0x1a, 0x45, 0xdf, 0xa3], "\0\0\0\0\0\0\0\0"), { declaredType: "video/webm;codecs=vp8" }, "video/webm", "webm"],
    ["EBML named by the Blob's own type", bytes([0x1a, 0x45, 0xdf, 0xa3], "\0\0\0\0\0\0\0\0"), {}, "audio/webm", "webm"],
    ["ftyp without camera", bytes("\0\0\0\x20ftypisom"), { camera: false, declaredType: "video/mp4" }, "audio/mp4", "m4a"],
    ["ftyp with camera", bytes("\0\0\0\x20ftypisom"), { camera: true }, "video/mp4", "mp4"],
    ["OggS", bytes("OggS\0\0\0\0\0\0\0\0"), { declaredType: "VIDEO/ogg" }, "video/ogg", "ogv"],
    ["RIFF/WAVE with camera", bytes("RIFF\x24\0\0\0WAVEfmt "), { camera: true, declaredType: "video/mp4" }, "audio/wav", "wav"],
  ];
  for (const [name, head, options, type, extension] of cases) {
    const blob = new window.Blob([head, "rest of the file"], { type: name.includes("Blob's own") ? "audio/webm" : "" });
    const found = await media.identify(blob, options);
    assert.deepEqual([found.type, found.extension, found.blob.type, found.blob.size], [type, extension, type, blob.size], name);
  }
  await assert.rejects(media.identify(new window.Blob([bytes("RIFF\0\0\0\0WAV")])), { message: "Recording is empty or incomplete." });
  await assert.rejects(media.identify(new window.Blob([bytes("RIFF\0\0\0\0AVI LIST")])),
    { message: "The recorder did not produce a recognized media format." });
});

test("extensionForMime reads the base type in any case and falls back to webm", () => {
  const { media } = openMedia();
  const cases = [["video/webm;codecs=vp8,opus", "webm"], ["VIDEO/MP4", "mp4"], [" audio/mp4 ; codecs=mp4a.40.2", "m4a"],
    ["video/ogg", "ogv"], ["audio/ogg", "ogg"], ["audio/wav", "wav"], ["video/quicktime", "webm"], ["", "webm"], [undefined, "webm"]];
  for (const [type, extension] of cases) assert.equal(media.extensionForMime(type), extension, String(type));
});

// A MediaRecorder stand-in: supports `supported`, throws for `throwing`, and records what was tried.
function fakeMediaRecorder(window, { supported, playable, throwing = [], samples = {} }) {
  const tried = [];
  window.HTMLMediaElement.prototype.canPlayType = function (type) {
    return playable.includes(type) ? (this.tagName === "VIDEO" ? "maybe" : "probably") : "";
  };
  window.MediaRecorder = class extends window.EventTarget {
    static isTypeSupported(type) { return supported.includes(type); }
    constructor(stream, options) {
      super();
      const type = options ? options.mimeType : "";
      tried.push(type);
      if (throwing.includes(type)) throw new Error("unsupported");
      this.mimeType = type === "" ? "video/x-default" : type;
      this.state = "inactive";
      this.sample = samples[type];
    }
    start() {
      this.state = "recording";
      if (!this.sample) return;
      const event = new window.Event("dataavailable");
      event.data = new window.Blob([this.sample]);
      this.dispatchEvent(event);
    }
    stop() { this.state = "inactive"; this.dispatchEvent(new window.Event("stop")); }
  };
  return tried;
}

test("createRecorder tries playable formats, then the default, then the rest; skips throwing ones and answers null when none works", async () => {
  const { window, media } = openMedia();
  const tried = fakeMediaRecorder(window, {
    supported: ["video/webm;codecs=vp8,opus", "video/webm", "video/mp4;codecs=avc1.42E01E,mp4a.40.2"],
    playable: ["video/webm", "video/mp4;codecs=avc1.42E01E,mp4a.40.2"],
    throwing: ["video/webm", "video/mp4;codecs=avc1.42E01E,mp4a.40.2", "", "video/webm;codecs=vp8,opus"],
  });
  assert.equal(await media.createRecorder(fakeStream({ video: true, audio: true })), null);
  assert.deepEqual(tried, ["video/webm", "video/mp4;codecs=avc1.42E01E,mp4a.40.2", "", "video/webm;codecs=vp8,opus"]);

  tried.length = 0;
  const audioOnly = fakeMediaRecorder(window, {
    supported: ["audio/webm;codecs=opus", "audio/mp4"], playable: ["audio/mp4"], throwing: ["audio/mp4"],
  });
  const made = await media.createRecorder(fakeStream({ audio: true }));
  assert.deepEqual(audioOnly, ["audio/mp4", ""]);
  assert.equal(made.mimeType, "video/x-default");
  assert.equal(made.recorder instanceof window.MediaRecorder, true);
});

test("createRecorder with probe keeps the first candidate whose sample is a recognised file", async () => {
  let clock;
  const { window, media } = openMedia((window) => { clock = installClock(window); });
  const tried = fakeMediaRecorder(window, {
    supported: ["video/webm", "video/mp4"], playable: ["video/webm", "video/mp4"],
    samples: { "video/webm": bytes("not a media file"), "": bytes("\0\0\0\x18ftypmp42xxxx") },
  });
  const pending = media.createRecorder(fakeStream({ video: true }), { probe: true });
  let made;
  pending.then((answer) => { made = answer; });
  for (let step = 0; step < 100 && made === undefined; step += 1) {
    await new Promise((resolve) => setTimeout(resolve, 1));
    clock.advance(100);
  }
  assert.deepEqual(tried, ["video/webm", "video/mp4", ""], "the mp4 candidate records nothing and times out");
  assert.equal(made.mimeType, "video/x-default");
});

// A fake audio graph that records its wiring and lets the test feed buffers to the script processor.
function fakeAudioContext(state = "running") {
  const graph = { connections: [], processor: null, disconnected: 0 };
  const node = (name) => ({
    name,
    connect(target) { graph.connections.push([name, target.name]); },
    disconnect() { graph.disconnected += 1; },
  });
  const context = {
    state,
    sampleRate: 44100,
    destination: { name: "destination" },
    createMediaStreamSource: () => node("source"),
    createScriptProcessor(frames, inputs, outputs) {
      graph.processor = Object.assign(node("processor"), { shape: [frames, inputs, outputs] });
      return graph.processor;
    },
    createGain: () => Object.assign(node("gain"), { gain: { value: 1 } }),
  };
  const feed = (...samples) => graph.processor?.onaudioprocess?.({ inputBuffer: { getChannelData: () => Float32Array.from(samples) } });
  return { context, graph, feed };
}

function recordEvents(recorder) {
  const events = [];
  recorder.addEventListener("dataavailable", (event) => events.push({ track: event.track, data: event.data }));
  recorder.addEventListener("stop", () => events.push({ stop: true }));
  return events;
}

test("the capture recorder turns microphone buffers into 16-bit PCM, four buffers to a Blob, silently", async () => {
  const { window, media } = openMedia((window) => {
    installClock(window);
    window.MediaStream = class { constructor(tracks) { this.tracks = tracks; } };
  });
  const { context, graph, feed } = fakeAudioContext();
  const made = media.createCaptureRecorder(fakeStream({ audio: true }), { audioContext: context });
  assert.equal(made.mimeType, "audio/wav");
  assert.deepEqual({ ...made.capture }, { frameRate: 10, sampleRate: 44100 });
  const events = recordEvents(made.recorder);
  feed(1);
  made.recorder.start();
  assert.deepEqual(graph.processor.shape, [4096, 1, 1]);
  assert.deepEqual(graph.connections, [["source", "processor"], ["processor", "gain"], ["gain", "destination"]]);
  feed(-1, 1, 0, 0.5);
  feed(-2, 3);
  feed(-0.5);
  assert.equal(events.length, 0, "three buffers stay collected");
  feed(0);
  assert.equal(events.length, 1);
  assert.equal(events[0].track, "audio");
  const samples = new Int16Array(await events[0].data.arrayBuffer());
  assert.deepEqual([...samples], [-32768, 32767, 0, 16383, -32768, 32767, -16384, 0]);
  made.recorder.pause();
  feed(0.25);
  made.recorder.resume();
  feed(0.25);
  made.recorder.stop();
  assert.deepEqual(events.slice(1).map((event) => event.stop || event.data.size), [2, true], "a paused buffer is dropped; stop sends the rest");
  assert.equal(graph.disconnected, 3);
  assert.equal(made.recorder.state, "inactive");
});

test("the capture recorder keeps ten frames a second across a pause and sends at most twelve at a time", async () => {
  let clock;
  let pictures = 0;
  const { window, media } = openMedia((window) => {
    clock = installClock(window);
    window.HTMLCanvasElement.prototype.getContext = () => ({ drawImage() {} });
    // Each picture is a distinct one-byte JPEG so that the test can tell fresh frames from copies.
    window.HTMLCanvasElement.prototype.toDataURL = () => `data:image/jpeg;base64,${Buffer.from([++pictures]).toString("base64")}`;
  });
  const camera = { readyState: 0, videoWidth: 0 };
  const made = media.createCaptureRecorder(fakeStream({ video: true }), { cameraVideo: camera });
  assert.equal(made.mimeType, "video/mp4");
  assert.deepEqual({ ...made.capture }, { frameRate: 10, sampleRate: 0 });
  const events = recordEvents(made.recorder);
  const frames = async () => Promise.all(events.filter((event) => event.track === "video")
    .map(async (event) => [...new Uint8Array(await event.data.arrayBuffer())]));

  made.recorder.start();
  clock.advance(250);
  assert.equal(events.length, 0, "nothing is sent before the camera has a picture");
  Object.assign(camera, { readyState: 4, videoWidth: 640 });
  clock.advance(50);
  assert.deepEqual(await frames(), [[1, 1, 1, 1]], "the first picture fills the frames owed since the start");
  clock.advance(200);
  made.recorder.pause();
  clock.advance(10_000);
  made.recorder.resume();
  clock.advance(100);
  assert.deepEqual((await frames()).map((frame) => frame.length), [4, 1, 1, 1], "nothing is owed for the pause");
  clock.jump(2_000);
  clock.advance(1);
  clock.advance(100);
  clock.advance(100);
  const sizes = (await frames()).map((frame) => frame.length);
  assert.deepEqual(sizes.slice(4), [12, 9, 1]);
  made.recorder.stop();
  const all = await frames();
  assert.equal(all.flat().length, 29, "2.8 s of take at ten frames a second, the first frame included");
  assert.equal(events.at(-1).stop, true);
});

test("the capture recorder refuses to start without a running audio context or a drawing context", () => {
  const { window, media } = openMedia((window) => {
    window.HTMLCanvasElement.prototype.getContext = () => null;
  });
  const { context } = fakeAudioContext("suspended");
  assert.throws(() => media.createCaptureRecorder(fakeStream({ audio: true }), { audioContext: context }).recorder.start(),
    { message: "Microphone audio processing could not be started." });
  const camera = media.createCaptureRecorder(fakeStream({ video: true }), { cameraVideo: {} }).recorder;
  assert.throws(() => camera.start(), { message: "Camera frame capture is unavailable." });
  assert.equal(camera.state, "inactive");
  assert.ok(window.TarvoSlidoraRecordingMedia && Object.isFrozen(window.TarvoSlidoraRecordingMedia));
});
