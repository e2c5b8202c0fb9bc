"use strict";
// Play Recording through the desktop bridge: the take's media comes from the pending take or from the
// saved archive, is typed by its first bytes, and plays in one overlay over the editor that Escape or
// its close button removes with everything it published.
const test = require("node:test");
const assert = require("node:assert/strict");
const { BRIDGE_SCRIPTS, bridgePage, createFakeHost, presentation } = require("../support/host-bridge-env");

const MEDIA = "editor/assets/js/slidora-recording-media.js";
const WEBM = Buffer.concat([Buffer.from([0x1a, 0x45, 0xdf, 0xa3]), Buffer.from("a narrated take")]);

function playbackPage() {
  let presentationId = "presentation-1";
  let recording;
  const editor = {
    getPresentationId: () => presentationId,
    getPresentationRecording: () => recording,
    setPresentationRecording: (value) => { recording = value; },
    clearPresentationRecording: () => { recording = null; },
  };
  const scripts = [...BRIDGE_SCRIPTS];
  scripts.splice(scripts.indexOf("editor/assets/js/tarvo-slidora-host.js"), 0, MEDIA);
  const host = createFakeHost();
  const page = bridgePage({ host, editor, scripts });
  const urls = { made: [], revoked: [] };
  const { window } = page;
  window.URL.createObjectURL = (blob) => { urls.made.push(blob); return `blob:take-${urls.made.length}`; };
  window.URL.revokeObjectURL = (url) => urls.revoked.push(url);
  window.Blob.prototype.arrayBuffer = function () {
    return new Promise((resolve) => {
      const reader = new window.FileReader();
      reader.onload = () => resolve(reader.result);
      reader.readAsArrayBuffer(this);
    });
  };
  return { ...page, urls, setPresentation: (id) => { presentationId = id; } };
}

const overlay = (page) => page.window.document.getElementById("tarvoSynchronizedPlayback");

test("the pending take plays in one overlay; Escape removes it, its global and its address", async () => {
  const page = playbackPage();
  assert.equal(await page.desktop.playRecording(presentation(), { startAtMs: 0 }), false, "no recording: nothing opens");
  assert.equal(overlay(page), null);

  page.host.takes.set("take-7", WEBM);
  await page.desktop.startPresentationRecording(presentation(), { camera: true, microphone: true });
  page.host.emit("tarvo-recording-committed", { id: "take-7", mode: "camera-overlay", camera: true, microphone: true,
    mimeType: "video/webm", durationMs: 4000, size: WEBM.length, timeline: [{ elapsedMs: 0, slideId: "slide-1" }] });

  assert.equal(await page.desktop.playRecording(presentation(), { startAtMs: 1500 }), true);
  assert.equal(await page.desktop.playRecording(presentation(), {}), true, "a second play replaces the first overlay");
  assert.equal(page.window.document.querySelectorAll("#tarvoSynchronizedPlayback").length, 1);
  assert.deepEqual(page.urls.revoked, ["blob:take-1"]);

  const shown = overlay(page);
  assert.equal(shown.getAttribute("role"), "dialog");
  assert.equal(shown.getAttribute("aria-label"), "Play recorded presentation");
  const frame = shown.querySelector("iframe");
  assert.equal(frame.title, "Recorded presentation and camera playback");
  assert.match(frame.src, /\/viewer\/index\.html\?playback=1&embedded=1$/);
  assert.equal(page.window.document.activeElement.getAttribute("aria-label"), "Close recording playback");

  const playback = page.window.TarvoSlidoraEmbeddedPlayback;
  assert.equal(playback.overlay, shown);
  const { recording } = playback.payload;
  assert.deepEqual([recording.id, recording.sourceUrl, recording.startAtMs, recording.size, recording.timeline.length],
    ["take-7", "blob:take-2", 0, WEBM.length, 1]);
  assert.equal(page.urls.made[1].type, "video/webm", "typed by its first bytes");
  assert.equal(page.host.callsOf("read_recording_take").length, 2);

  const others = [];
  page.window.document.addEventListener("keydown", () => others.push("editor"));
  page.window.document.body.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  assert.deepEqual(others, [], "the editor never sees that Escape");
  assert.equal(overlay(page), null);
  assert.equal(page.window.TarvoSlidoraEmbeddedPlayback, undefined);
  assert.deepEqual(page.urls.revoked, ["blob:take-1", "blob:take-2"]);
});

test("a saved take plays from the archive's bytes; a take of another kind is refused", async () => {
  const page = playbackPage();
  page.host.takes.set("take-9", WEBM);
  await page.desktop.startPresentationRecording(presentation(), { camera: false, microphone: true });
  page.host.emit("tarvo-recording-committed", { id: "take-9", mode: "camera-overlay", camera: false, microphone: true,
    mimeType: "video/webm", durationMs: 1000, size: WEBM.length });
  page.host.saveAnswers.push("/school/volcanoes.tslid");
  await page.desktop.saveProjectAs(presentation(), "volcanoes", []);
  page.host.takes.clear();

  assert.equal(await page.desktop.playRecording(presentation(), { startAtMs: 0 }), true);
  assert.equal(page.urls.made[0].type, "audio/webm", "a take without camera is sound");
  assert.equal(page.window.TarvoSlidoraEmbeddedPlayback.payload.recording.path, "recording/presentation.webm");
  overlay(page).querySelector("button").click();
  assert.equal(overlay(page), null);

  page.host.takes.set("take-10", Buffer.from("not a media file at all"));
  page.host.emit("tarvo-recording-committed", { id: "take-10", mode: "camera-overlay", camera: true, mimeType: "video/webm" });
  await assert.rejects(page.desktop.playRecording(presentation(), {}), { message: "The recorder did not produce a recognized media format." });
  assert.equal(overlay(page), null);
});
