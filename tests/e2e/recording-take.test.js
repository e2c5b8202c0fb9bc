"use strict";
// The recording window's page in Chromium with its fake camera and microphone against a stand-in host:
// with a WebKit-like Linux user agent the take goes the raw capture path (JPEG frames and PCM sent by
// track, then encoded, read back and committed); with Chromium's own it goes the probe path, where the
// web view's recorder writes a real file that the page identifies.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const WEBKIT_LINUX = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15";
const ENCODED = [0x1a, 0x45, 0xdf, 0xa3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12];

// The host's side, in the page: every command lands in window.hostCalls (Base64 bytes as their length).
function stubHost(encoded) {
  window.hostCalls = [];
  const deck = { projectType: "presentation", metadata: { id: "deck", title: "Deck" },
    slides: [{ id: "one", name: "One" }, { id: "two", name: "Two" }] };
  window.TarvoHostInterface = Object.freeze({
    async invoke(command, args) {
      const noted = { ...args };
      if (typeof noted.bytes === "string") noted.bytes = atob(noted.bytes).length;
      window.hostCalls.push({ command, args: noted });
      if (command === "recording_payload") {
        return { project: deck, config: { cameraDeviceId: "default", microphoneDeviceId: "default", camera: true, microphone: true } };
      }
      if (command === "encode_recording_capture") return { mimeType: "video/webm", size: encoded.length };
      if (command === "read_active_recording_chunk") return btoa(String.fromCharCode(...encoded.slice(args.offset, args.offset + args.length)));
      if (command === "commit_recording_take") return { ...args.details, id: "take-1", size: 1 };
      return true;
    },
  });
}

// Chromium asks a top-level page for /favicon.ico, which the served set has no use for.
const problemsOf = (page) => page.problems.filter((text) => !/status of 404/.test(text));

async function recordTake(page) {
  await page.waitForFunction(() => !document.getElementById("recordingSetupControls").hidden);
  await page.click("#viewerStartRecording");
  await page.waitForFunction(() => document.querySelector("#hostRecordingToolbar .host-recording-time")?.textContent === "00:00:01",
    null, { timeout: 15000 });
  await page.click('#hostRecordingToolbar [data-recording-command="stop"]');
  await page.waitForFunction(() => !document.getElementById("recordResultCard").hidden, null, { timeout: 15000 });
  const card = await page.evaluate(() => [document.getElementById("recordResultTitle").textContent,
    document.getElementById("recordResultMeta").textContent]);
  await page.click("#recordDoneButton");
  await page.waitForFunction(() => window.hostCalls.some((call) => call.command === "control_preview" && call.args.action === "close"));
  return { card, calls: await page.evaluate(() => window.hostCalls) };
}

test("a take in Chromium: the raw capture path under a WebKit-like agent, the probe path under its own", async (t) => {
  const browser = await startBrowser({ args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
    "--autoplay-policy=no-user-gesture-required"] });
  t.after(() => browser.close());

  await t.test("raw capture path", async () => {
    const page = await browser.open("viewer/index.html?record=1", { userAgent: WEBKIT_LINUX, initScript: [stubHost, ENCODED] });
    const { card, calls } = await recordTake(page);
    assert.equal(card[0], "Recording complete", card[1]);
    const names = calls.map((call) => call.command);
    const appends = calls.filter((call) => call.command === "append_recording_chunk");
    assert.deepEqual([...new Set(appends.map((call) => call.args.track))].sort(), ["audio", "video"]);
    assert.ok(appends.every((call) => call.args.bytes > 0 && call.args.bytes <= 2 * 1024 * 1024));
    const firstAppend = names.indexOf("append_recording_chunk");
    const encode = names.indexOf("encode_recording_capture");
    assert.ok(names.indexOf("begin_recording_take") < firstAppend && names.lastIndexOf("append_recording_chunk") < encode);
    assert.ok(encode < names.indexOf("read_active_recording_chunk") && names.indexOf("read_active_recording_chunk") < names.indexOf("commit_recording_take"));
    const encoded = calls[encode].args;
    assert.equal(encoded.frameRate, 10);
    assert.ok(encoded.sampleRate > 0 && encoded.camera === true && encoded.durationMs >= 1000, JSON.stringify(encoded));
    assert.equal(calls[names.indexOf("commit_recording_take")].args.details.mimeType, "video/webm");
    assert.deepEqual(problemsOf(page), []);
  });

  await t.test("probe path", async () => {
    const page = await browser.open("viewer/index.html?record=1", { initScript: [stubHost, ENCODED] });
    assert.match(await page.evaluate(() => navigator.userAgent), /Linux.*Chrome/);
    const { card, calls } = await recordTake(page);
    assert.equal(card[0], "Recording complete", card[1]);
    const appends = calls.filter((call) => call.command === "append_recording_chunk");
    assert.ok(appends.length >= 1 && appends.every((call) => call.args.track === undefined));
    assert.equal(calls.some((call) => call.command === "encode_recording_capture"), false);
    assert.match(calls.find((call) => call.command === "commit_recording_take").args.details.mimeType, /^video\/(webm|mp4)$/);
    assert.deepEqual(problemsOf(page), []);
  });
});

test("a generated WAV take with three slides in its timeline changes the slides on time in the editor's frame", async (t) => {
  const browser = await startBrowser({ args: ["--autoplay-policy=no-user-gesture-required"] });
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");
  await page.evaluate(() => {
    // Four seconds of quiet 8 kHz mono sound.
    const samples = 4 * 8000;
    const view = new DataView(new ArrayBuffer(44 + samples * 2));
    const text = (offset, value) => [...value].forEach((c, i) => view.setUint8(offset + i, c.charCodeAt(0)));
    text(0, "RIFF"); view.setUint32(4, 36 + samples * 2, true); text(8, "WAVE"); text(12, "fmt ");
    view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, 1, true); view.setUint32(24, 8000, true);
    view.setUint32(28, 16000, true); view.setUint16(32, 2, true); view.setUint16(34, 16, true); text(36, "data");
    view.setUint32(40, samples * 2, true);
    const project = { projectType: "presentation", metadata: { title: "Timed" },
      slides: ["First", "Second", "Third"].map((name, index) => ({ id: `s${index + 1}`, name })) };
    window.TarvoSlidoraEmbeddedPlayback = {
      payload: { project, recording: { mode: "camera-overlay", camera: false, microphone: true, durationMs: 4000, size: view.byteLength,
        startAtMs: 0, sourceUrl: URL.createObjectURL(new Blob([view.buffer], { type: "audio/wav" })),
        timeline: [{ elapsedMs: 0, slideId: "s1" }, { elapsedMs: 1000, slideId: "s2" }, { elapsedMs: 2000, slideId: "s3" }] } },
      close() {},
    };
    const frame = document.createElement("iframe");
    frame.id = "test-playback-frame";
    frame.style.cssText = "position: fixed; inset: 0; width: 800px; height: 450px; z-index: 100000; border: 0;";
    frame.src = "/viewer/index.html?playback=1&embedded=1";
    document.body.appendChild(frame);
  });
  const frame = await (await page.waitForSelector("#test-playback-frame")).contentFrame();
  await frame.waitForSelector("#playbackStartButton:not([hidden])");
  await frame.click("#playbackStartButton");
  const samples = await frame.evaluate(async () => {
    const media = document.getElementById("recordedAudioPlayback");
    const seen = [];
    while (!media.ended && seen.length < 400) {
      seen.push([Math.round(media.currentTime * 1000), document.querySelector(".tarvo-runtime [role=region]").getAttribute("aria-label")]);
      await new Promise((resolve) => setTimeout(resolve, 15));
    }
    return seen;
  });
  const firstShown = (name) => samples.find(([, label]) => label === name)?.[0];
  for (const [name, at] of [["Second", 1000], ["Third", 2000]]) {
    const shown = firstShown(name);
    assert.ok(shown >= at - 30 - 60 && shown <= at + 120, `${name} at ${shown} ms (timeline ${at} ms)`);
  }
  assert.equal(samples.at(-1)[1], "Third");
});
