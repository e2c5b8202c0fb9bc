#!/usr/bin/env node
// A 20-minute raw take in the host (WebKitGTK), as the recording window's raw capture path sends it:
// 320 × 180 JPEG frames at ten a second and 48 kHz mono sound, appended in 2 MiB pieces. Printed: the
// page's main-thread time per append (encoding and handing it to the channel) and the whole round trip,
// the host's encoding beside ffmpeg run by hand on the same raw files with the same settings, and the
// editor's read of the committed take beside reading and hashing its bytes from disk. Needs make build
// and ffmpeg. First, on both roads between page and host (Base64 inside the command, and bytes over the
// asset origin), a take of 200 MiB on the web view's own recorder path (no encoding): the main-thread
// time per 2 MiB append, and the editor's read_recording_take of it beside sha256sum of a file of those
// bytes in the same run, with the whole process tree's peak while it is read.
"use strict";

require("./support/display").runWithDisplay(__filename);

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const { startHost } = require("../tests/host/support/host");
const { treeKb, sampleTreePeak, mb } = require("./support/memory");
const { recordRow, recordTimeRow, formatSeconds, formatMiB, median } = require("./support/summary");

const MINUTES = 20;
const FRAME_RATE = 10;
const SAMPLE_RATE = 48000;
const PIECE = 2 * 1024 * 1024;
const LARGE_PIECES = 100;
const RUNS = 3;
const ROADS = { base64: "Base64 in the command", bytes: "bytes over the asset origin" };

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
// stream on one road (Base64 inside the command, or bytes posted over the asset origin), then committed;
// answers the committed take and each append's main-thread time and round trip.
const sendLargeTake = (road) => `
  const base64 = (bytes) => { let text = ""; for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)); return btoa(text); };
  const piece = new Uint8Array(${PIECE});
  for (let at = 0; at < piece.length; at += 65536) crypto.getRandomValues(piece.subarray(at, at + 65536));
  await TarvoHostInterface.invoke("begin_recording_take");
  const sync = [];
  const trips = [];
  for (let index = 0; index < ${LARGE_PIECES}; index += 1) {
    const began = performance.now();
    const answer = ${road === "bytes"}
      ? TarvoHostInterface.sendBytes(piece).then((bytesToken) => TarvoHostInterface.invoke("append_recording_chunk", { bytes: "", bytesToken }))
      : TarvoHostInterface.invoke("append_recording_chunk", { bytes: base64(piece) });
    sync.push(performance.now() - began);
    if ((await answer) !== true) throw new Error("an append was refused");
    trips.push(performance.now() - began);
  }
  const take = await TarvoHostInterface.invoke("commit_recording_take", { details: { mode: "camera-overlay", mimeType: "video/webm" } });
  return { take, sync, trips };`;

// Reads the committed take into the editor's page as bytes on one road, as the bridge does; answers
// the seconds and the length.
const READ_TAKE = (id, road) => `
  const started = performance.now();
  const bytes = ${road === "bytes"}
    ? await TarvoHostInterface.receiveBytes((await TarvoHostInterface.invoke("read_recording_take", { id: ${JSON.stringify(id)}, bytesByToken: true })).takeToken)
    : TarvoOfficePlatform.base64Bytes(await TarvoHostInterface.invoke("read_recording_take", { id: ${JSON.stringify(id)} }));
  return { seconds: (performance.now() - started) / 1000, length: bytes.length };`;

async function measureLargeTake(host, folder, road) {
  const sent = await host.evaluate(sendLargeTake(road), "slidora-recording", { timeout: 900000 });
  const { take } = sent;
  const label = ROADS[road];
  recordRow({ measure: `WebKitGTK: main-thread time per 2 MiB append, ${label}`, figure: `${median(sent.sync).toFixed(1)} ms`,
    anchor: `whole round trip: ${median(sent.trips).toFixed(1)} ms` });
  const file = path.join(folder, "large-take.bin");
  fs.writeFileSync(file, Buffer.alloc(take.size, 0x5a));
  const floor = median(Array.from({ length: RUNS }, () => hashSeconds(file)));
  fs.rmSync(file);
  const idleKb = treeKb(host.pid);
  const sampler = sampleTreePeak(host.pid);
  const reads = [];
  for (let run = 0; run < RUNS; run += 1) {
    const read = await host.evaluate(READ_TAKE(take.id, road), "main", { timeout: 900000 });
    if (read.length !== take.size) throw new Error(`read ${read.length} of ${take.size} bytes`);
    reads.push(read.seconds);
  }
  const peakKb = sampler.stop();
  const measure = `read_recording_take of ${formatMiB(take.size)} to the editor's bytes, ${label}`;
  recordTimeRow({ measure: `WebKitGTK: ${measure}`, seconds: median(reads), anchorName: "sha256sum of that many bytes", anchorSeconds: floor, maxRatio: 3 });
  const aboveIdle = (peakKb - idleKb) * 1024;
  recordRow({
    measure: `WebKitGTK: whole process tree during ${measure}`,
    figure: `${formatMiB(peakKb * 1024)} (idle ${formatMiB(idleKb * 1024)})`,
    anchor: `the take: ${formatMiB(take.size)}`,
    ratio: aboveIdle / take.size,
    target: "≤ idle + 3 × the take",
    holds: aboveIdle <= 3 * take.size,
  });
}

function hashSeconds(file) {
  const began = process.hrtime.bigint();
  execFileSync("sha256sum", [file]);
  return Number(process.hrtime.bigint() - began) / 1e9;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-bench-take-"));
  const host = await startHost({ env: { TARVO_TEST_MOCK_CAPTURE: "1" } });
  try {
    await host.waitForPage();
    await host.evaluate(`await tarvoDesktop.allowRecordingSetup(true);
      return tarvoDesktop.startPresentationRecording({ metadata: { id: "bench", title: "Bench" }, slides: [{ id: "s1", objects: [] }] },
        { cameraDeviceId: "default", microphoneDeviceId: "default", camera: true, microphone: true });`);
    await host.waitForPage("slidora-recording");
    for (const road of Object.keys(ROADS)) await measureLargeTake(host, folder, road);
    const idle = treeKb(host.pid);
    const sent = await host.evaluate(sendTake, "slidora-recording", { timeout: 1800000 });
    const peak = treeKb(host.pid);
    const readBegan = process.hrtime.bigint();
    const editorRead = await host.evaluate(`const text = await TarvoHostInterface.invoke("read_recording_take", { id: ${JSON.stringify(sent.take.id)} });
      return atob(text).length;`);
    const editorReadSeconds = Number(process.hrtime.bigint() - readBegan) / 1e9;
    const hand = handEncode(folder, sent.frames);
    report(sent, editorRead, editorReadSeconds, hand, idle, peak);
  } finally {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function report(sent, editorRead, editorReadSeconds, hand, idle, peak) {
  const mib = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
  console.log(`WebKitGTK: a ${MINUTES}-minute raw take of ${mib(sent.rawBytes)} in ${sent.sync.length} appends; encoded ${mib(sent.encoded.size)}`);
  recordRow({ measure: "WebKitGTK: main-thread time per 2 MiB append of the raw capture take, bytes over the asset origin", figure: `${median(sent.sync).toFixed(1)} ms`,
    anchor: `whole round trip: ${median(sent.trips).toFixed(1)} ms` });
  const timeRow = (measure, seconds, anchorName, anchorSeconds) => recordRow({ measure, figure: formatSeconds(seconds),
    anchor: `${anchorName}: ${formatSeconds(anchorSeconds)}`, ratio: seconds / anchorSeconds });
  timeRow(`WebKitGTK: host encoding of the ${MINUTES}-minute take`, sent.encodeMs / 1000, "ffmpeg by hand, same files and settings", hand.seconds);
  const floor = hashSeconds(hand.target);
  timeRow(`WebKitGTK: read_recording_take of ${mib(editorRead)}`, editorReadSeconds, "sha256sum of a take that size",
    floor * editorRead / fs.statSync(hand.target).size);
  recordRow({ measure: "WebKitGTK: process tree after the take was sent", figure: mb(peak), anchor: `before: ${mb(idle)}` });
  console.log(`  the recording window's own read-back of the take: ${(sent.readBackMs / 1000).toFixed(2)} s`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
