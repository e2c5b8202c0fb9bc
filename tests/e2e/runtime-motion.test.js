"use strict";
// The player's motion in Chromium on the page's own clock: an entrance step waits for its click, clicks
// during a running group are swallowed, automatic advance moves on at its time; reduced motion drops
// transitions and an object's own entrance but still runs sequence steps; the audio preference "OFF"
// mutes every medium.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const shape = (id, extra = {}) => ({ id, type: "shape", x: 10, y: 20, width: 100, height: 50, ...extra });
const SILENT_WAV = `data:audio/wav;base64,${(() => {
  const bytes = Buffer.alloc(44 + 8000, 128);
  bytes.write("RIFF", 0); bytes.writeUInt32LE(36 + 8000, 4); bytes.write("WAVEfmt ", 8);
  bytes.writeUInt32LE(16, 16); bytes.writeUInt16LE(1, 20); bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(8000, 24); bytes.writeUInt32LE(8000, 28); bytes.writeUInt16LE(1, 32); bytes.writeUInt16LE(8, 34);
  bytes.write("data", 36); bytes.writeUInt32LE(8000, 40);
  return bytes.toString("base64");
})()}`;

const clickDeck = { settings: { accessibility: { respectReducedMotion: false } }, slides: [
  { id: "s1", objects: [shape("a"), shape("b")], animationSequence: [
    { objectId: "a", trigger: "on-click", duration: 1 },
    { objectId: "b", trigger: "on-click", duration: 1 },
  ] },
  { id: "s2", autoAdvance: 5, objects: [shape("p")], animationSequence: [{ objectId: "p", trigger: "on-click" }] },
  { id: "s3", objects: [] },
] };

const reducedDeck = { slides: [
  { id: "s1", objects: [] },
  { id: "s2", transition: { type: "push-left", duration: 1 },
    objects: [shape("own", { animation: { enter: { type: "fade", duration: 1 } } }), shape("step")],
    animationSequence: [{ objectId: "step", trigger: "on-click", duration: 0.5 }] },
] };

const mediaDeck = { slides: [{ id: "s1", objects: [
  { id: "sound", type: "audio", x: 0, y: 0, width: 300, height: 48, content: { src: SILENT_WAV } },
  { id: "film", type: "video", x: 0, y: 100, width: 300, height: 200, content: { src: SILENT_WAV, muted: false } },
] }] };

test("player motion on the page's clock in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.clock.install();
  await page.waitForLoadState("load");
  // Held still: a clock that runs on with real time lets a busy machine end a group between two clicks.
  await page.clock.pauseAt(Date.now() + 1000);
  const mount = (deck, options = {}) => page.evaluate(([project, mountOptions]) => {
    if (window.testRuntime) window.testRuntime.destroy();
    let host = document.getElementById("runtime-host");
    if (!host) {
      host = document.createElement("div");
      host.id = "runtime-host";
      host.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 400px; z-index: 100000;";
      document.body.appendChild(host);
    }
    window.testRuntime = window.TarvoPresentationRuntime.mount(host, project, mountOptions);
    return true;
  }, [deck, options]);
  const hidden = (id) => page.evaluate((objectId) => document.querySelector(`#runtime-host [data-object-id='${objectId}']`).style.visibility === "hidden", id);
  const next = () => page.evaluate(() => window.testRuntime.next());
  const index = () => page.evaluate(() => window.testRuntime.currentIndex);

  await t.test("click groups wait for their click, swallow clicks while running, and automatic advance moves on", async () => {
    await mount(clickDeck);
    await page.clock.runFor(50);
    assert.deepEqual([await hidden("a"), await hidden("b")], [true, true]);
    await next();
    await page.clock.runFor(20);
    assert.deepEqual([await hidden("a"), await hidden("b")], [false, true]);
    await next();
    await page.clock.runFor(20);
    assert.equal(await hidden("b"), true, "the click during the running group is swallowed");
    await page.clock.runFor(1100);
    await next();
    await page.clock.runFor(20);
    assert.equal(await hidden("b"), false);
    await page.clock.runFor(1100);
    await next();
    await page.clock.runFor(50);
    assert.equal(await index(), 1);
    await page.clock.runFor(4800);
    assert.equal(await index(), 1);
    await page.clock.runFor(300);
    assert.equal(await index(), 2, "five seconds on, without the slide's click group");
  });

  await t.test("reduced motion drops transitions and an object's own entrance, and still runs sequence steps", async () => {
    await page.emulateMedia({ reducedMotion: "reduce" });
    await mount(reducedDeck);
    await next();
    await page.clock.runFor(20);
    const shown = await page.evaluate(() => ({
      index: window.testRuntime.currentIndex,
      stage: document.querySelector("#runtime-host .tarvo-runtime-stage").className,
      own: document.querySelector("#runtime-host [data-object-id='own'] .runtime-object-visual").className,
    }));
    assert.deepEqual(shown, { index: 1, stage: "tarvo-runtime-stage", own: "runtime-object-visual" });
    assert.equal(await hidden("step"), true);
    await next();
    await page.clock.runFor(20);
    assert.equal(await hidden("step"), false, "the step makes its object appear");
    await page.emulateMedia({ reducedMotion: "no-preference" });
  });

  await t.test("the audio preference OFF mutes sound and video", async () => {
    await mount(mediaDeck, { audioPreference: "OFF" });
    await page.clock.runFor(50);
    const muted = () => page.evaluate(() => [...document.querySelectorAll("#runtime-host audio, #runtime-host video")].map((media) => media.muted));
    assert.deepEqual(await muted(), [true, true]);
    await mount(mediaDeck, { audioPreference: "on" });
    await page.clock.runFor(50);
    assert.deepEqual(await muted(), [false, false]);
  });

  assert.deepEqual(page.problems, []);
});
