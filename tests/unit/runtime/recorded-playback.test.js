"use strict";
// Recorded playback in the editor's frame: the slides follow the take's timeline as the media time moves
// (forward, back, from a start time, by the range), another mode plays one plain video, a failed decode
// locks the controls, and a playback that was left does nothing when its media answers late.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadPage, webRoot } = require("../support/page-loader");
const { spyOnRuntimeMount } = require("../support/runtime-mount-spy");

const deck = () => ({
  projectType: "presentation",
  metadata: { title: "Rivers" },
  slides: [{ id: "one", name: "One" }, { id: "two", name: "Two" }, { id: "three", name: "Three" }],
});
const timeline = [{ elapsedMs: 12000, slideId: "three" }, { elapsedMs: 0, slideId: "one" }, { elapsedMs: 5000, slideId: "two" }];

// A media element whose clock the test sets; setting the time while seeking fires "seeked".
function fakeMedia(window, element, { duration = 20, readyState = 1 } = {}) {
  const state = { time: 0, paused: true, readyState, error: null, plays: 0 };
  const fire = (name) => element.dispatchEvent(new window.Event(name));
  Object.defineProperties(element, {
    currentTime: { get: () => state.time, set: (value) => { state.time = value; fire("seeked"); }, configurable: true },
    duration: { get: () => duration, configurable: true },
    paused: { get: () => state.paused, configurable: true },
    ended: { get: () => false, configurable: true },
    seeking: { get: () => false, configurable: true },
    readyState: { get: () => state.readyState, configurable: true },
    error: { get: () => state.error, configurable: true },
  });
  element.play = async () => { state.plays += 1; state.paused = false; fire("play"); };
  element.pause = () => { state.paused = true; };
  element.load = () => {};
  return {
    state,
    // The media clock moves as it plays: only "timeupdate" reports it.
    playTo(seconds) { state.time = seconds; fire("timeupdate"); },
    fire,
  };
}

async function openPlayback(recording) {
  const shown = [];
  const closes = [];
  const english = JSON.parse(fs.readFileSync(path.join(webRoot, "assets/i18n/en.json"), "utf8"));
  const opener = { TarvoSlidoraEmbeddedPlayback: { payload: { project: deck(), recording }, close: () => closes.push(1) } };
  const window = loadPage("viewer/index.html", {
    query: "?playback=1&embedded=1",
    beforeScripts(window) {
      window.alert = () => {};
      window.fetch = async (url) => ({ ok: url.endsWith("/en.json"), json: async () => english });
      Object.defineProperty(window, "parent", { value: opener, configurable: true });
      spyOnRuntimeMount(window, (mount, host, project, options) => {
        const player = mount(host, project, options);
        return Object.freeze({
          ...player,
          get currentIndex() { return player.currentIndex; },
          restart: () => { shown.push("restart"); player.restart(); },
          goToSlide: (id) => { shown.push(id); player.goToSlide(id); },
          destroy: () => player.destroy(),
        });
      });
    },
  });
  await new Promise((resolve) => setTimeout(resolve, 60));
  const byId = (id) => window.document.getElementById(id);
  const camera = fakeMedia(window, byId("recordedCameraPlayback"), { readyState: recording.readyState ?? 1 });
  const audio = fakeMedia(window, byId("recordedAudioPlayback"));
  const plain = fakeMedia(window, byId("recordResultVideo"));
  return { window, byId, shown, closes, camera, audio, plain };
}

const take = (extra = {}) => ({ mode: "camera-overlay", camera: true, microphone: true, durationMs: 20000, size: 3 * 1024 * 1024,
  sourceUrl: "blob:take", timeline, startAtMs: 0, ...extra });
const settle = () => new Promise((resolve) => setImmediate(resolve));

test("the start card, then slides that change where they changed: ahead by 30 ms, back on a jump, by the range", async () => {
  const page = await openPlayback(take());
  assert.equal(page.byId("playbackStartCard").hidden, false);
  assert.equal(page.byId("playbackStartDetails").textContent, "00:20 · camera · microphone");
  assert.equal(page.window.document.activeElement, page.byId("playbackStartButton"));
  assert.equal(page.byId("playbackShield").hidden, false, "clicks on the stage never reach the player");

  page.byId("playbackStartButton").click();
  await settle();
  assert.equal(page.byId("recordedCameraPlayback").getAttribute("src"), "blob:take");
  assert.equal(page.byId("recordedCameraPlayback").hidden, false);
  assert.equal(page.byId("playbackControls").hidden, false);
  assert.equal(page.byId("playbackClose").hidden, false);
  assert.deepEqual(page.shown, ["restart", "one"]);

  page.camera.playTo(4.969);
  assert.deepEqual(page.shown, ["restart", "one"]);
  page.camera.playTo(4.97);
  page.camera.playTo(11.969);
  assert.deepEqual(page.shown, ["restart", "one", "two"]);
  page.camera.playTo(11.97);
  assert.deepEqual(page.shown, ["restart", "one", "two", "three"]);
  page.camera.playTo(15);
  assert.equal(page.byId("playbackTime").textContent, "00:15 / 00:20");
  assert.equal(page.byId("playbackRange").value, "750");

  page.shown.length = 0;
  page.camera.playTo(7);
  assert.deepEqual(page.shown, ["restart", "two"], "a jump back restarts and shows the slide of that time");

  page.shown.length = 0;
  page.byId("playbackRange").value = "0";
  page.byId("playbackRange").dispatchEvent(new page.window.Event("input"));
  assert.deepEqual(page.shown.slice(-2), ["restart", "one"], "the range at 0 shows the start slide");

  const root = page.byId("viewerHost").firstElementChild;
  const reached = [];
  root.addEventListener("keydown", (event) => reached.push(event.key));
  root.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
  page.byId("playbackToggle").dispatchEvent(new page.window.KeyboardEvent("keydown", { key: " ", bubbles: true }));
  assert.deepEqual(reached, [], "the player never sees a key");
  page.window.document.body.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  assert.deepEqual(page.closes, [1]);
  assert.equal(page.byId("playbackControls").hidden, true);
});

test("a start time and a take without camera: the audio element plays and the slides begin at that time", async () => {
  const page = await openPlayback(take({ camera: false, startAtMs: 6000 }));
  page.byId("playbackStartButton").click();
  await settle();
  assert.equal(page.byId("recordedAudioPlayback").getAttribute("src"), "blob:take");
  assert.equal(page.byId("recordedAudioPlayback").hidden, true);
  assert.equal(page.audio.state.time, 6);
  assert.equal(page.audio.state.plays, 1);
  assert.deepEqual(page.shown.slice(-2), ["restart", "two"]);
});

test("another mode plays one plain video; a failed decode locks the controls", async () => {
  const page = await openPlayback(take({ mode: "presentation-video" }));
  page.byId("playbackStartButton").click();
  await settle();
  assert.equal(page.byId("recordResultCard").hidden, false);
  assert.equal(page.byId("recordResultTitle").textContent, "Recorded presentation");
  assert.equal(page.byId("recordResultMeta").textContent, "00:20 · 3 MB");
  assert.equal(page.byId("recordAgainButton").hidden, true);
  assert.equal(page.byId("recordResultVideo").getAttribute("src"), "blob:take");
  page.plain.playTo(13);
  assert.deepEqual(page.shown, [], "no slide changes");

  page.plain.state.error = { code: 3 };
  page.plain.fire("error");
  assert.equal(page.byId("playbackNotice").textContent, "Recording cannot be decoded or loaded. Check the recording file.");
  assert.equal(page.byId("playbackToggle").disabled, true);
  assert.equal(page.byId("playbackRange").disabled, true);
});

test("a playback that was left does nothing when its media's metadata arrives late", async () => {
  const page = await openPlayback(take({ startAtMs: 6000, readyState: 0 }));
  page.byId("playbackStartButton").click();
  await settle();
  const before = [...page.shown];
  page.window.document.body.dispatchEvent(new page.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  page.camera.fire("loadedmetadata");
  await settle();
  assert.deepEqual(page.shown, before);
  assert.equal(page.camera.state.plays, 0);
  assert.equal(page.camera.state.time, 0);
});
