#!/usr/bin/env node
// Takes in the host (WebKitGTK). Once, a take of 200 MiB on the web view's own recorder path (no
// encoding), appended in 2 MiB pieces over the asset origin; then rounds of the editor's
// read_recording_take of it beside `sha256sum` + `cp` of as many bytes, with the whole process tree's
// peak, and rounds of a raw take of a few minutes as the recording window's raw capture path sends it (320 × 180
// JPEG frames at ten a second and 48 kHz mono sound, in 2 MiB pieces): the page's main-thread time per
// append beside its whole round trip, and the host's encoding beside ffmpeg run by hand on the same raw
// files with the same settings. Needs make build and ffmpeg.
"use strict";

require("./support/display").runWithDisplay(__filename);

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const { startHost } = require("../tests/host/support/host");
const { floorOf } = require("./support/anchors");
const { benchmark, median } = require("./support/runner");
const { formatMiB } = require("./support/summary");

// Each round's raw take; five rounds make the twenty minutes of a long lesson.
const MINUTES = 4;
const FRAME_RATE = 10;
const SAMPLE_RATE = 48000;
const PIECE = 2 * 1024 * 1024;
const LARGE_PIECES = 100;
// Seconds at full speed before a take's step counts as slow (scaled by TARVO_TEST_WAIT_SCALE).
const DEADLINE = 1200;
const LONG_CALL = { timeout: (DEADLINE + 60) * 1000 };

// Runs in the recording window: four frames with a patch of noise cycled (so the film does not compress to
// nothing while the raw take stays about 250 MB) and a
// tone, sent piece by piece; answers the timings and the raw bytes' shapes for the hand-run anchor.
const sendTake = `
  const invoke = (command, args = {}) => TarvoHostInterface.invoke(command, args);
  const base64 = (bytes) => { let text = ""; for (let i = 0; i < bytes.length; i += 32768) text += String.fromCharCode(...bytes.subarray(i, i + 32768)); return btoa(text); };
  const canvas = document.createElement("canvas");
  canvas.width = 320; canvas.height = 180;
  const context = canvas.getContext("2d");
  const frames = [];
  for (let index = 0; index < 4; index += 1) {
    const image = context.createImageData(320, 180);
    for (let i = 0; i < image.data.length; i += 4) {
      const x = (i / 4) % 320;
      const y = Math.floor(i / 4 / 320);
      const noisy = x < 120 && y < 60;
      image.data.set([noisy ? Math.random() * 256 : x * 0.8, noisy ? Math.random() * 256 : y * 1.4, noisy ? Math.random() * 256 : 128 + index * 20, 255], i);
    }
    context.putImageData(image, 0, 0);
    frames.push(new Uint8Array(await (await new Promise((resolve) => canvas.toBlob(resolve, "image/jpeg", 0.8))).arrayBuffer()));
  }
  const frameCount = ${MINUTES * 60 * FRAME_RATE};
  const video = [];
  let piece = [];
  let pieceBytes = 0;
  for (let index = 0; index < frameCount; index += 1) {
    const frame = frames[index % 4];
    if (pieceBytes + frame.length > ${PIECE}) { video.push(piece); piece = []; pieceBytes = 0; }
    piece.push(frame);
    pieceBytes += frame.length;
  }
  video.push(piece);
  const join = (parts) => { const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0)); let at = 0; for (const p of parts) { out.set(p, at); at += p.length; } return out; };
  const sampleCount = ${MINUTES * 60 * SAMPLE_RATE};
  const tone = new Int16Array(${PIECE / 2}).map((_, i) => Math.round(8000 * Math.sin(i * 2 * Math.PI * 440 / ${SAMPLE_RATE})));
  const audioPieces = Math.ceil(sampleCount * 2 / ${PIECE});
  if (frames.some((frame) => frame.length > 14000)) throw new Error("frames of " + frames.map((frame) => frame.length) + " bytes would pass the take's limit");
  await invoke("begin_recording_take");
  const sync = [];
  const trips = [];
  const send = async (bytes, track) => {
    const began = performance.now();
    const answer = TarvoHostInterface.sendBytes(bytes).then((bytesToken) => invoke("append_recording_chunk", { bytes: "", bytesToken, track }));
    sync.push(performance.now() - began);
    await answer;
    trips.push(performance.now() - began);
  };
  let rawBytes = 0;
  for (const parts of video) { const bytes = join(parts); rawBytes += bytes.length; await send(bytes, "video"); }
  for (let index = 0; index < audioPieces; index += 1) {
    const bytes = new Uint8Array(tone.buffer, 0, Math.min(${PIECE}, sampleCount * 2 - index * ${PIECE}));
    rawBytes += bytes.length;
    await send(bytes, "audio");
  }
  const encodeBegan = performance.now();
  const encoded = await invoke("encode_recording_capture", { sampleRate: ${SAMPLE_RATE}, frameRate: ${FRAME_RATE}, durationMs: ${MINUTES * 60000}, camera: true });
  const encodeMs = performance.now() - encodeBegan;
  const readBegan = performance.now();
  let read = 0;
  for (let offset = 0; offset < encoded.size; offset += ${PIECE}) read += atob(await invoke("read_active_recording_chunk", { offset, length: ${PIECE} })).length;
  const readBackMs = performance.now() - readBegan;
  const take = await invoke("commit_recording_take", { details: { mode: "camera-overlay", durationMs: ${MINUTES * 60000}, camera: true,
    microphone: true, mimeType: encoded.mimeType } });
  return { sync, trips, rawBytes, encodeMs, encoded, read, readBackMs, take, frames: frames.map((frame) => base64(frame)) };`;

function handEncode(folder, frames) {
  const video = path.join(folder, "video.mjpeg");
  const audio = path.join(folder, "audio.pcm");
  const frameBytes = frames.map((text) => Buffer.from(text, "base64"));
  const out = fs.openSync(video, "w");
  for (let index = 0; index < MINUTES * 60 * FRAME_RATE; index += 1) fs.writeSync(out, frameBytes[index % 4]);
  fs.closeSync(out);
  const samples = MINUTES * 60 * SAMPLE_RATE;
  const tone = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i += 1) tone.writeInt16LE(Math.round(8000 * Math.sin((i % (PIECE / 2)) * 2 * Math.PI * 440 / SAMPLE_RATE)), i * 2);
  fs.writeFileSync(audio, tone);
  const target = path.join(folder, "take.webm");
  const began = process.hrtime.bigint();
  execFileSync("ffmpeg", ["-nostdin", "-hide_banner", "-loglevel", "error", "-y",
    "-f", "image2pipe", "-framerate", String(FRAME_RATE), "-vcodec", "mjpeg", "-i", video,
    "-f", "s16le", "-ar", String(SAMPLE_RATE), "-ac", "1", "-i", audio,
    "-vf", "format=yuv420p", "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "5",
    "-af", "apad", "-c:a", "libopus", "-b:a", "48k", "-t", String(MINUTES * 60), "-f", "webm", target]);
  return { seconds: Number(process.hrtime.bigint() - began) / 1e9, target };
}

// Runs in the recording window: LARGE_PIECES pieces of 2 MiB of varied bytes appended to a new take's
// stream over the asset origin, then committed; answers the committed take.
const sendLargeTake = `
  const piece = new Uint8Array(${PIECE});
  for (let at = 0; at < piece.length; at += 65536) crypto.getRandomValues(piece.subarray(at, at + 65536));
  await TarvoHostInterface.invoke("begin_recording_take");
  const sync = [];
  const trips = [];
  for (let index = 0; index < ${LARGE_PIECES}; index += 1) {
    const began = performance.now();
    const answer = TarvoHostInterface.sendBytes(piece).then((bytesToken) => TarvoHostInterface.invoke("append_recording_chunk", { bytes: "", bytesToken }));
    sync.push(performance.now() - began);
    if ((await answer) !== true) throw new Error("an append was refused");
    trips.push(performance.now() - began);
  }
  const take = await TarvoHostInterface.invoke("commit_recording_take", { details: { mode: "camera-overlay", mimeType: "video/webm" } });
  return { take, sync, trips };`;

// Reads the committed take into the editor's page as bytes, as the bridge does; answers the seconds and
// the length.
const READ_TAKE = (id) => `
  const started = performance.now();
  const bytes = await TarvoHostInterface.receiveBytes((await TarvoHostInterface.invoke("read_recording_take", { id: ${JSON.stringify(id)}, bytesByToken: true })).takeToken);
  return { seconds: (performance.now() - started) / 1000, length: bytes.length };`;

benchmark("recording-take", async (bench) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-take-"));
  const host = await startHost({ env: { TARVO_TEST_MOCK_CAPTURE: "1" } });
  try {
    await host.waitForPage("main", { timeout: 120000 });
    await host.evaluate(`await tarvoDesktop.allowRecordingSetup(true);
      return tarvoDesktop.startPresentationRecording({ metadata: { id: "bench", title: "Bench" }, slides: [{ id: "s1", objects: [] }] },
        { cameraDeviceId: "default", microphoneDeviceId: "default", camera: true, microphone: true });`);
    await host.waitForPage("slidora-recording", { timeout: 120000 });
    const large = await host.evaluate(sendLargeTake, "slidora-recording", LONG_CALL);
    const largeFile = path.join(folder, "large-take.bin");
    fs.writeFileSync(largeFile, Buffer.alloc(large.take.size, 0x5a));
    // The reads come first, all of them: each raw take committed below replaces the large one, whose
    // id the host then no longer knows.
    const reads = await bench.rounds(async (take) => {
      const read = await take.time("read whole", () => host.evaluate(READ_TAKE(large.take.id), "main", LONG_CALL), { tree: host.pid, deadline: DEADLINE });
      if (read.length !== large.take.size) throw new Error(`read ${read.length} of ${large.take.size} bytes`);
      take.value("read", read.seconds);
      await take.time("read floor", () => floorOf(largeFile));
    });
    const takes = await bench.rounds(async (take) => {
      const sent = await take.time("take", () => host.evaluate(sendTake, "slidora-recording", LONG_CALL), { deadline: DEADLINE });
      take.value("append", median(sent.sync));
      take.value("append trip", median(sent.trips));
      take.value("encode", sent.encodeMs / 1000);
      take.value("hand encode", handEncode(folder, sent.frames).seconds);
    });
    const size = formatMiB(large.take.size);
    bench.row({ measure: `WebKitGTK: read_recording_take of ${size} to the editor's bytes`, series: reads, key: "read", anchorKey: "read floor",
      anchorName: "sha256sum + cp of that many bytes", unit: "s", maxRatio: 3 });
    bench.memoryRow({ measure: `WebKitGTK: process tree during that read`, series: reads, peakKey: "read whole peak", idleKey: "read whole idle",
      allowanceBytes: 3 * large.take.size, allowanceText: "3 × the take" });
    bench.row({ measure: "WebKitGTK: main-thread time per 2 MiB append of the raw capture take (diagnosis)", series: takes, key: "append",
      anchorKey: "append trip", anchorName: "its whole round trip", unit: "ms" });
    bench.row({ measure: `WebKitGTK: host encoding of a ${MINUTES}-minute raw take (diagnosis)`, series: takes, key: "encode", anchorKey: "hand encode",
      anchorName: "ffmpeg by hand, same files and settings", unit: "s" });
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
