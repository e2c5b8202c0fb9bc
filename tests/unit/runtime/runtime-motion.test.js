"use strict";
// The player's motion and interaction on a manual clock: motion paths, sequence grouping and timing,
// click groups, exits before a relative move, automatic advance, transitions, action links, teardown in
// the middle of it all, and the media helpers that need no playback.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadRuntime } = require("../support/runtime-loader");

const internals = ["parseMotionPoints", "sampleMotionPath", "groupSequence", "stepTotalMs", "resolveActionLink", "attachCaptions"];

function mountDeck(document, options = {}) {
  const loaded = loadRuntime({ internals });
  const host = loaded.window.document.createElement("div");
  loaded.window.document.body.appendChild(host);
  const controller = loaded.runtime.mount(host, document, options);
  const key = (name) => host.firstElementChild.dispatchEvent(new loaded.window.KeyboardEvent("keydown", { key: name, bubbles: true }));
  const outer = (id) => host.querySelector(`[data-object-id='${id}']`);
  return { ...loaded, host, controller, key, outer };
}

const shape = (id, extra = {}) => ({ id, type: "shape", x: 10, y: 20, width: 100, height: 50, ...extra });

test("motion points, smooth sampling, sequence grouping and step time", () => {
  const { parseMotionPoints, sampleMotionPath, groupSequence, stepTotalMs } = loadRuntime({ internals });
  assert.equal(JSON.stringify(parseMotionPoints("10, 20\n\n30,x; 5 ;7, 8, 9\r\n")), "[[10,20],[30,0],[7,8]]");

  const smooth = sampleMotionPath([[100, 0], [100, 100]], "smooth");
  assert.equal(smooth.length, 29, "the start and 28 samples");
  const passes = (x, y) => smooth.some(([px, py]) => Math.abs(px - x) < 1e-9 && Math.abs(py - y) < 1e-9);
  assert.ok(passes(0, 0) && passes(100, 0) && passes(100, 100));
  assert.equal(JSON.stringify(sampleMotionPath([[100, 0], [100, 100]], "linear")), "[[0,0],[100,0],[100,100]]");
  assert.equal(JSON.stringify(sampleMotionPath([[5, 5]], "smooth")), "[[0,0],[5,5]]");

  const steps = [["A", "with-previous"], ["B", "on-click"], ["C", "after-previous"], ["D", "with-previous"]]
    .map(([objectId, trigger]) => ({ objectId, trigger }));
  const { automatic, clicks } = groupSequence(steps);
  assert.equal(JSON.stringify([automatic.map((step) => step.objectId), clicks.map((group) => group.map((step) => step.objectId))]),
    JSON.stringify([["A"], [["B", "C", "D"]]]));
  assert.equal(stepTotalMs({ duration: 2, repeat: 3, autoReverse: true, delay: 1 }), 13000);
  assert.equal(stepTotalMs({ duration: 0.01, repeat: 1, autoReverse: false, delay: 0 }), 50);
});

test("an action link acts only with a command or a target its kind accepts", () => {
  const { resolveActionLink } = loadRuntime({ internals });
  const cases = [
    [{ type: "email", target: "mailto:ana@example.com" }, "show"],
    [{ type: "email", target: "mailto:ana@example.com\nbcc:x@y.z" }, null],
    [{ type: "email", target: "mailto:ana.example.com" }, null],
    [{ type: "web", target: "ftp://example.com/file" }, null],
    [{ type: "WEB", target: "https://example.com" }, "show"],
    [{ type: "file", target: "notes/plan.pdf" }, "show"],
    [{ type: "file", target: "https://example.com" }, null],
    [{ type: "slide", target: "  " }, null],
    [{ type: "slide", target: "s2", action: "Show" }, "show"],
    [{ type: "web", target: "", action: "next-page" }, "next-page"],
    [{ type: "web", target: "https://example.com", action: "" }, "show"],
    [{ type: "other", target: "x" }, null],
  ];
  for (const [actionLink, expected] of cases) {
    const link = resolveActionLink({ content: { actionLink } });
    assert.equal(link ? link.action : null, expected, JSON.stringify(actionLink));
  }
});

test("an entrance sequence: hidden until its click, swallowed clicks while a group runs, then the next slide", () => {
  const deck = { slides: [
    { id: "s1", objects: [shape("a"), shape("b"), shape("c")], animationSequence: [
      { objectId: "a", trigger: "with-previous", duration: 0.5 },
      { objectId: "b", trigger: "on-click", duration: 1 },
      { objectId: "c", trigger: "on-click", duration: 1, autoReverse: true },
      { objectId: "master-only", trigger: "on-click" },
    ] },
    { id: "s2", objects: [] },
  ] };
  const { controller, clock, outer } = mountDeck(deck);
  const hidden = (id) => outer(id).style.visibility === "hidden";
  assert.deepEqual(["a", "b", "c"].map(hidden), [true, true, true]);
  clock.tick(1);
  assert.equal(hidden("a"), false, "the automatic group starts at once");
  clock.tick(600);
  controller.next();
  clock.tick(1);
  assert.deepEqual([hidden("b"), hidden("c")], [false, true]);
  controller.next();
  assert.equal(controller.currentIndex, 0);
  assert.equal(hidden("c"), true, "the click during the running group is swallowed");
  clock.tick(1100);
  controller.next();
  clock.tick(1);
  assert.equal(hidden("c"), false);
  clock.tick(2100);
  assert.equal(hidden("c"), true, "an entrance played back and forth ends hidden");
  controller.next();
  assert.equal(controller.currentIndex, 1, "no click group left: the next slide");
});

test("exits before a relative move: one move for two presses, automatic advance skips click groups", () => {
  const deck = { settings: { accessibility: { respectReducedMotion: false } }, slides: [
    { id: "s1", objects: [shape("leaving", { animation: { exit: { type: "fade", duration: 1 } } }), shape("still")] },
    { id: "s2", autoAdvance: 5, objects: [shape("p"), shape("q")], animationSequence: [
      { objectId: "p", trigger: "on-click" }, { objectId: "q", trigger: "on-click" }, { objectId: "p", phase: "exit", trigger: "on-click" }] },
    { id: "s3", objects: [] },
  ] };
  const changes = [];
  const { controller, clock, key, outer } = mountDeck(deck, { onSlideChange: (index) => changes.push(index) });
  key("ArrowRight");
  key("ArrowRight");
  const visual = outer("leaving").querySelector(".runtime-object-visual");
  assert.deepEqual([visual.className, visual.style.animationDuration], ["runtime-object-visual runtime-exit-fade", "1s"]);
  assert.equal(outer("still").querySelector(".runtime-object-visual").className, "runtime-object-visual");
  clock.tick(999);
  assert.equal(controller.currentIndex, 0);
  clock.tick(1);
  assert.equal(controller.currentIndex, 1, "one slide on, after the exit");
  clock.tick(4999);
  assert.equal(controller.currentIndex, 1);
  clock.tick(1);
  assert.equal(controller.currentIndex, 2, "automatic advance without running the click groups");
  assert.deepEqual(changes, [0, 1, 2]);
});

test("teardown during an exit wait renders nothing more; a quick second transition keeps its class", () => {
  const deck = { slides: [
    { id: "s1", objects: [shape("leaving", { animation: { exit: { type: "zoom", duration: 1 } } })] },
    { id: "s2", transition: { type: "push-left", duration: 1 }, objects: [] },
    { id: "s3", transition: { type: "wipe-up", duration: 2 }, objects: [] },
  ] };
  const changes = [];
  const first = mountDeck(deck, { onSlideChange: (index) => changes.push(index) });
  first.controller.next();
  first.controller.destroy();
  first.clock.tick(5000);
  assert.deepEqual([first.host.children.length, changes], [0, [0]]);

  const { controller, clock, host } = mountDeck(deck);
  const stage = host.querySelector(".tarvo-runtime-stage");
  controller.goToSlide(2);
  assert.equal(stage.className, "tarvo-runtime-stage runtime-slide-push-left");
  clock.tick(300);
  controller.goToSlide(3);
  clock.tick(900);
  assert.deepEqual([stage.className, stage.style.animationDuration], ["tarvo-runtime-stage runtime-slide-wipe-up", "2s"],
    "the first transition's fallback leaves the second alone");
  clock.tick(1200);
  assert.equal(stage.className, "tarvo-runtime-stage");
});

test("link actions jump, go back to the last visited slide, hide and stop, and keep the click from the slide", () => {
  const link = (id, actionLink) => shape(id, { content: { actionLink } });
  const deck = { slides: [
    { id: "s1", objects: [link("jump", { type: "slide", target: "s3" }), link("gone", { action: "hide" }),
      link("stop", { action: "stop" }), link("dead", { type: "web", target: "ftp://example.com" })] },
    { id: "s2", objects: [] },
    { id: "s3", objects: [link("back", { action: "last-visited-page" })] },
  ] };
  let stopped = 0;
  const { controller, outer, window } = mountDeck(deck, { onStop: () => { stopped += 1; } });
  assert.deepEqual([outer("jump").getAttribute("role"), outer("jump").tabIndex, outer("jump").classList.contains("runtime-linked-object")],
    ["link", 0, true]);
  assert.deepEqual([outer("gone").getAttribute("role"), outer("dead").getAttribute("role"), outer("dead").style.cursor], ["button", null, ""]);
  outer("gone").click();
  assert.equal(outer("gone").style.visibility, "hidden");
  outer("stop").dispatchEvent(new window.KeyboardEvent("keydown", { key: " ", bubbles: true }));
  assert.equal(stopped, 1, "Space acts as a click");
  assert.equal(controller.currentIndex, 0, "and does not step the slide");
  outer("jump").click();
  assert.equal(controller.currentIndex, 2);
  outer("back").dispatchEvent(new window.KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
  assert.equal(controller.currentIndex, 0);
});

test("a clicked sound is held while it plays and stopped by destroy, an ended one is let go", () => {
  const deck = { slides: [{ id: "s1", objects: [shape("bell", { content: { actionLink: { type: "slide", action: "sound",
    target: "s1", soundSrc: "data:audio/wav;base64,AAAA" } } })] }] };
  const { controller, outer, window } = mountDeck(deck);
  const sounds = [];
  window.Audio = class extends window.EventTarget {
    constructor(src) {
      super();
      this.src = src;
      this.pauses = 0;
      sounds.push(this);
    }
    play() { return Promise.resolve(); }
    pause() { this.pauses += 1; }
  };
  for (let click = 0; click < 3; click += 1) outer("bell").click();
  assert.equal(sounds.length, 3);
  sounds[0].dispatchEvent(new window.Event("ended"));
  sounds[1].dispatchEvent(new window.Event("ended"));
  controller.destroy();
  assert.deepEqual(sounds.map((sound) => sound.pauses), [0, 0, 1]);
});

test("captions that need a cue timing line", () => {
  const { attachCaptions, window } = loadRuntime({ internals });
  const captions = (captionsVtt, extra = {}) => {
    const video = window.document.createElement("video");
    attachCaptions(video, { accessibility: { captionsVtt, ...extra } }, "hr");
    const track = video.querySelector("track");
    return track && [track.srclang, track.label, track.default, track.src.startsWith("data:text/vtt;charset=utf-8,WEBVTT")];
  };
  assert.deepEqual(captions("\uFEFFWEBVTT\n\n00:01.000 --> 00:02.500\nHello"), ["hr", "Captions", true, true]);
  assert.deepEqual(captions("WEBVTT\n\n01:00:01.000 --> 01:00:02.000\nHi", { captionsLanguage: "sl", captionsLabel: "Podnapisi", captionsDefault: false }),
    ["sl", "Podnapisi", false, true]);
  for (const invalid of ["WEBVTT\n\nHello only", "WEBVTTX\n\n00:01.000 --> 00:02.000", "WEBVTT\n\n00:01 --> 00:02"]) {
    assert.equal(captions(invalid), null, invalid);
  }
});
