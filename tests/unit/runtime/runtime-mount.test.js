"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadRuntime, coreScripts } = require("../support/runtime-loader");

const deck = () => ({
  metadata: { title: "Trees" },
  settings: { width: 1000, height: 500, projectColor: "#112233", accessibility: { language: "hr" }, startSlideId: "s2" },
  master: {
    id: "m",
    objects: [{ id: "m-low", type: "shape", z: 50 }, { id: "m-replaced", type: "shape", z: 1 }],
    topObjects: [{ id: "m-top", type: "shape", z: 1 }],
  },
  masterPages: [{ id: "m2", objects: [{ id: "other-master", type: "shape" }] }],
  slides: [
    { id: "s1", name: "Intro", objects: [
      { id: "own", type: "shape", z: 1 },
      { id: "note", type: "comment", z: 2 },
      { id: "stand-in", type: "shape", z: 3, masterOverrideOf: "m-replaced", masterOverrideMasterPageId: "m", masterOverrideScope: "master" },
      { id: "stand-in-top", type: "shape", z: 0, masterOverrideOf: "gone", masterOverrideMasterPageId: "m", masterOverrideScope: "masterTop" },
      { id: "orphan-scope", type: "shape", z: 0, masterOverrideOf: "m-low", masterOverrideMasterPageId: "m2", masterOverrideScope: "master" },
    ] },
    { id: "s2", name: "Roots" },
    { id: "intro", masterPageId: "none", objects: [{ id: "scoped", type: "shape", masterOverrideOf: "m-low", masterOverrideMasterPageId: "m", masterOverrideScope: "master" }] },
    { id: "s4", masterPageId: "m2" },
  ],
});

function mountDeck(options = {}, document = deck(), load = {}) {
  const loaded = loadRuntime(load);
  const host = loaded.window.document.createElement("div");
  loaded.window.document.body.appendChild(host);
  const controller = loaded.runtime.mount(host, document, options);
  return { ...loaded, host, controller };
}

const drawnIds = (host) => [...host.querySelectorAll(".tarvo-runtime-object")]
  .map((element) => `${element.dataset.objectId}@${element.style.zIndex}`);

test("the runtime refuses to load without the document core and to mount without a host", () => {
  assert.throws(() => loadRuntime({ scripts: [] }), /^Error: Tarvo Presentation Core is not loaded\.$/);
  const { runtime } = loadRuntime();
  assert.throws(() => runtime.mount(null, {}), /^Error: Runtime host is required\.$/);
});

test("mount builds the player markup in the host and starts on the start slide", () => {
  const { host, controller } = mountDeck();
  assert.equal(host.getAttribute("lang"), "hr");
  assert.equal(host.style.getPropertyValue("--green"), "#112233");
  const root = host.firstElementChild;
  assert.equal(host.children.length, 1);
  assert.deepEqual([root.className, root.getAttribute("role"), root.getAttribute("aria-label"), root.tabIndex],
    ["tarvo-runtime", "application", "Trees", 0]);
  assert.ok(root.querySelector(":scope > .sr-only[aria-live='polite'][aria-atomic='true']"));
  const stage = root.querySelector(".tarvo-runtime-stage-wrap > .tarvo-runtime-stage-scale > .tarvo-runtime-stage");
  assert.equal(stage.style.width, "1000px");
  assert.deepEqual([...root.querySelectorAll(".runtime-nav > *")].map((element) => element.dataset.nav || element.className),
    ["prev", "runtime-counter", "next"]);
  assert.equal(controller.currentIndex, 1);
  assert.equal(root.querySelector(".runtime-counter").textContent, "2 / 4");
  assert.deepEqual([stage.getAttribute("role"), stage.getAttribute("aria-label"), root.querySelector(".sr-only").textContent],
    ["region", "Roots", "Roots"]);
  assert.notEqual(controller.project, null);
  assert.equal(controller.project.slides[0].objects.some((object) => object.type === "sticker"), false);
});

test("master, stand-in, slide and top objects stack in five passes; comments and foreign stand-ins are not drawn", () => {
  const { host, controller } = mountDeck();
  controller.goToSlide("s1");
  assert.deepEqual(drawnIds(host), ["m-low@50", "stand-in@3", "own@10001", "stand-in-top@20000", "m-top@20001"]);
  const visual = host.querySelector("[data-object-id='own'] > .runtime-object-visual > .runtime-inner");
  assert.ok(visual, "each object has its visual and inner element");
  controller.goToSlide("intro");
  assert.deepEqual(drawnIds(host), [], "no master: neither master objects nor master-scoped objects");
  controller.goToSlide(4);
  assert.deepEqual(drawnIds(host), ["other-master@1"]);
});

test("goToSlide understands positions, names, ids and words, and ignores what names no slide", () => {
  const { controller } = mountDeck();
  const cases = [["3", 2], [3, 2], [0, 2], ["first", 0], ["last", 3], ["prev", 2], ["previous", 1], ["next", 2],
    ["intro", 2], ["Intro", 0], ["99", 0], ["nowhere", 0], [2.5, 0], ["next", 1]];
  for (const [target, expected] of cases) {
    controller.goToSlide(target);
    assert.equal(controller.currentIndex, expected, `goToSlide(${JSON.stringify(target)})`);
  }
});

test("the state is told once after quick changes, at once on restart, and restored from a snapshot", () => {
  const states = [];
  const { controller, clock } = mountDeck({ onStateChange: (state) => states.push(JSON.stringify(state)) });
  clock.tick(100);
  states.length = 0;
  controller.goToSlide(1);
  controller.goToSlide(3);
  clock.tick(39);
  assert.equal(states.length, 0);
  clock.tick(1);
  assert.deepEqual(states, [JSON.stringify({ version: 1, currentSlideId: "intro", visitedSlides: ["s2", "s1", "intro"] })]);
  controller.restart();
  assert.deepEqual(states.slice(1), [JSON.stringify({ version: 1, currentSlideId: "s2", visitedSlides: ["s2"] })]);

  const restored = mountDeck({ initialState: { currentSlideId: "s4", visitedSlides: ["s1", 5, "s1"] } }).controller;
  assert.equal(restored.currentIndex, 3);
  assert.equal(JSON.stringify(restored.exportState().visitedSlides), JSON.stringify(["s1", "s4"]));
  const unknown = mountDeck({ initialState: { currentSlideId: "missing", visitedSlides: ["s1"] } }).controller;
  assert.equal(JSON.stringify([unknown.currentIndex, unknown.exportState().visitedSlides]), JSON.stringify([1, ["s1", "s2"]]));
  assert.equal(mountDeck({ initialState: [{ currentSlideId: "s4" }] }).controller.currentIndex, 1);
});

test("a failing state callback is logged and the player goes on", () => {
  const errors = [];
  const { controller, clock } = mountDeck({ onStateChange: () => { throw new Error("boom"); } }, deck(), {
    beforeScripts(window) { window.console.error = (...args) => errors.push(args[0]); },
  });
  clock.tick(100);
  controller.goToSlide(1);
  clock.tick(100);
  assert.equal(controller.currentIndex, 0);
  assert.deepEqual(errors, ["Tarvo Slidora runtime: progress state callback failed", "Tarvo Slidora runtime: progress state callback failed"]);
});

test("keys, stage clicks and the navigation bar move between slides; interactive content keeps its keys", () => {
  const { window, host, controller } = mountDeck();
  const root = host.firstElementChild;
  const key = (name, target = root) => target.dispatchEvent(new window.KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }));
  key("ArrowRight");
  assert.equal(controller.currentIndex, 2);
  key("Home");
  assert.equal(controller.currentIndex, 0);
  assert.equal(root.querySelector("[data-nav='prev']").disabled, true);
  key("ArrowLeft");
  assert.equal(controller.currentIndex, 0);
  key("End");
  assert.equal(controller.currentIndex, 3);
  assert.equal(root.querySelector("[data-nav='next']").disabled, true);
  key(" ");
  assert.equal(controller.currentIndex, 3, "no move past the last slide without looping");
  root.querySelector("[data-nav='prev']").click();
  assert.equal(controller.currentIndex, 2);
  root.querySelector(".tarvo-runtime-stage").click();
  assert.equal(controller.currentIndex, 3);
  controller.goToSlide(1);
  const field = window.document.createElement("input");
  root.querySelector(".tarvo-runtime-object").appendChild(field);
  key("ArrowRight", field);
  field.click();
  assert.equal(controller.currentIndex, 0);
});

test("looping wraps both ways and the end behaviour restart returns to the start slide", () => {
  const looping = deck();
  looping.settings.loop = true;
  const { controller } = mountDeck({}, looping);
  controller.goToSlide(1);
  controller.previous();
  assert.equal(controller.currentIndex, 3);
  controller.next();
  assert.equal(controller.currentIndex, 0);
  const restarting = deck();
  restarting.settings.startup = { endBehavior: "restart" };
  const other = mountDeck({}, restarting).controller;
  other.goToSlide("last");
  other.next();
  assert.equal(other.currentIndex, 1);
});

test("automatic advance moves on after the slide's seconds and is cancelled by any render", () => {
  const timed = deck();
  timed.slides[1].autoAdvance = 2;
  const { controller, clock } = mountDeck({}, timed);
  clock.tick(1999);
  assert.equal(controller.currentIndex, 1);
  clock.tick(1);
  assert.equal(controller.currentIndex, 2);
  controller.goToSlide(2);
  controller.goToSlide(1);
  clock.tick(1000);
  controller.goToSlide(4);
  clock.tick(5000);
  assert.equal(controller.currentIndex, 3);
});

test("the cursor hides after 3 s without activity and comes back with the next", () => {
  const { window, host, clock } = mountDeck();
  const root = host.firstElementChild;
  clock.tick(2999);
  assert.equal(root.classList.contains("runtime-cursor-hidden"), false);
  clock.tick(1);
  assert.equal(root.classList.contains("runtime-cursor-hidden"), true);
  root.dispatchEvent(new window.MouseEvent("mousemove", { bubbles: true }));
  assert.equal(root.classList.contains("runtime-cursor-hidden"), false);
  clock.tick(2000);
  root.dispatchEvent(new window.KeyboardEvent("keydown", { key: "a", bubbles: true }));
  clock.tick(2999);
  assert.equal(root.classList.contains("runtime-cursor-hidden"), false);
  clock.tick(1);
  assert.equal(root.classList.contains("runtime-cursor-hidden"), true);
});

test("the stage scales to fit the host unless the document asks for 100% and the caller respects it", () => {
  const fixed = deck();
  fixed.settings.viewerDoNotScale = true;
  const cases = [[{}, deck(), "scale(0.5)", "500px"], [{}, fixed, "scale(1)", "1000px"], [{ respectViewerSizing: false }, fixed, "scale(0.5)", "500px"]];
  for (const [options, document, transform, wrapWidth] of cases) {
    const { host, clock, controller } = mountDeck(options, document, {
      beforeScripts(window) {
        window.HTMLDivElement.prototype.getBoundingClientRect = function () {
          return this.className === "tarvo-runtime" ? { width: 0, height: 0 } : { width: 600, height: 250 };
        };
      },
    });
    clock.tick(200);
    controller.refreshLayout();
    assert.equal(host.querySelector(".tarvo-runtime-stage-scale").style.transform, transform);
    assert.equal(host.querySelector(".tarvo-runtime-stage-wrap").style.width, wrapWidth);
  }
});

test("a host without a size fails fitting quietly and retries a bounded number of frames", () => {
  const { clock, host } = mountDeck();
  clock.tick(1000);
  assert.equal(clock.pending, 1, "only the idle-cursor timer is left");
  assert.equal(host.querySelector(".tarvo-runtime-stage-scale").style.transform, "");
});

test("destroy cancels every timer, frame and listener and empties the host", () => {
  const added = [];
  const removed = [];
  const states = [];
  const timed = deck();
  timed.slides[1].autoAdvance = 1;
  const { window, host, controller, clock } = mountDeck({ onStateChange: (state) => states.push(state) }, timed, {
    beforeScripts(win) {
      for (const target of [win, win.document]) {
        const add = target.addEventListener.bind(target);
        const remove = target.removeEventListener.bind(target);
        target.addEventListener = (type, handler, options) => { added.push([target, type, handler]); add(type, handler, options); };
        target.removeEventListener = (type, handler, options) => { removed.push([target, type, handler]); remove(type, handler, options); };
      }
    },
  });
  const root = host.firstElementChild;
  controller.goToSlide(1);
  assert.ok(clock.pending > 0);
  controller.destroy();
  assert.equal(clock.pending, 0);
  assert.equal(host.childNodes.length, 0);
  assert.ok(added.length >= 2);
  for (const [target, type, handler] of added) {
    assert.ok(removed.some((entry) => entry[0] === target && entry[1] === type && entry[2] === handler), `${type} listener removed`);
  }
  root.dispatchEvent(new window.KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
  controller.goToSlide(3);
  controller.restart();
  clock.tick(10000);
  assert.deepEqual([controller.currentIndex, states.length, root.classList.contains("runtime-cursor-hidden")], [0, 0, false]);
  assert.equal(host.childNodes.length, 0);
});

test("an object that cannot be built is logged and skipped while the others render", () => {
  const errors = [];
  const broken = deck();
  broken.slides[1].objects = [{ id: "bad", type: "shape" }, { name: "worse", type: "shape" }, { id: "good", type: "shape" }];
  // A core whose stacking rule fails for two objects stands in for any object that cannot be built.
  const failingCore = {
    name: "failing-core",
    inline: `window.TarvoPresentationCore = Object.freeze({ ...window.TarvoPresentationCore, objectStackZ(object, base) {
      if (object.id === "bad" || object.name === "worse") throw new Error("no frame");
      return base + object.z;
    } });`,
  };
  const { host, controller } = mountDeck({}, broken, {
    scripts: [...coreScripts, failingCore],
    beforeScripts(window) { window.console.error = (...args) => errors.push(args.slice(0, 2).join(" ")); },
  });
  assert.equal(controller.currentIndex, 1);
  assert.deepEqual(drawnIds(host), ["m-replaced@1", "m-low@50", "good@10003", "m-top@20001"]);
  assert.deepEqual(errors, ["Tarvo Slidora runtime: object render failed bad", "Tarvo Slidora runtime: object render failed object-2"]);
});

test("slide transitions set the stage class; an older transition's timer never clears a newer one", () => {
  const moving = deck();
  moving.slides[0].transition = { type: "fade", duration: 1 };
  moving.slides[2].transition = { type: "push-left", duration: 1 };
  const { host, controller, clock } = mountDeck({}, moving);
  const stage = host.querySelector(".tarvo-runtime-stage");
  assert.equal(stage.className, "tarvo-runtime-stage", "the first render has no transition");
  controller.goToSlide(1);
  assert.deepEqual([stage.className, stage.style.animationDuration], ["tarvo-runtime-stage runtime-slide-fade", "1s"]);
  clock.tick(500);
  controller.goToSlide(3);
  clock.tick(600);
  assert.equal(stage.className, "tarvo-runtime-stage runtime-slide-push-left");
  clock.tick(500);
  assert.deepEqual([stage.className, stage.style.animationDuration], ["tarvo-runtime-stage", ""]);

  const reduced = mountDeck({}, moving, {
    beforeScripts(window) { window.matchMedia = (query) => ({ matches: query === "(prefers-reduced-motion: reduce)" }); },
  });
  reduced.controller.goToSlide(1);
  assert.equal(reduced.host.querySelector(".tarvo-runtime-stage").className, "tarvo-runtime-stage");
});

test("an embedded film is decoded once per mount and keeps one element, let go by its slide and emptied at destroy", async () => {
  const src = `data:video/mp4;base64,${Buffer.from("film bytes").toString("base64")}`;
  const film = (id) => ({ id, type: "video", x: 0, y: 0, width: 100, height: 60, content: { src } });
  const made = [];
  const revoked = [];
  const emptied = [];
  let loads = 0;
  const listening = new Map();
  const { host, controller } = mountDeck({ customVideoPlayer: true }, { settings: { width: 1000, height: 500 }, slides: [
    { id: "a", objects: [film("first")] }, { id: "b" }, { id: "c", objects: [film("again")] },
  ] }, { beforeScripts(win) {
    win.URL.createObjectURL = (blob) => { made.push(blob.type); return `blob:film-${made.length}`; };
    win.URL.revokeObjectURL = (url) => revoked.push(url);
    const media = win.HTMLMediaElement.prototype;
    const { addEventListener: add, removeEventListener: remove } = win.EventTarget.prototype;
    const live = (element) => listening.get(element) || listening.set(element, new Set()).get(element);
    media.addEventListener = function (type, handler, options) { live(this).add(handler); add.call(this, type, handler, options); };
    media.removeEventListener = function (type, handler, options) { live(this).delete(handler); remove.call(this, type, handler, options); };
    media.pause = function () {};
    media.load = function () {
      if (this.hasAttribute("src")) loads += 1;
      else emptied.push(this.dataset.film);
    };
  } });
  const shown = () => host.querySelector("video");
  const turns = async (count, until = () => false) => {
    for (let turn = 0; turn < count && !until(); turn += 1) await new Promise((resolve) => setImmediate(resolve));
  };
  const loaded = async () => {
    await turns(20, () => shown().getAttribute("src"));
    return shown().getAttribute("src");
  };
  assert.equal(await loaded(), "blob:film-1");
  const first = shown();
  first.dataset.film = "first";
  const handlers = listening.get(first).size;
  controller.goToSlide("b");
  assert.deepEqual([listening.get(first).size, emptied], [0, []], "leaving lets go of the film's listeners and keeps what it loaded");
  controller.goToSlide("c");
  assert.equal(await loaded(), "blob:film-1", "the same source reuses its address");
  shown().dataset.film = "again";
  controller.goToSlide("a");
  await turns(5);
  assert.equal(shown(), first, "the film's next showing plays the element it loaded");
  assert.deepEqual([first.getAttribute("src"), listening.get(first).size], ["blob:film-1", handlers]);
  assert.deepEqual([made, revoked, loads], [["video/mp4"], [], 2], "one decode, and one load for each of the two films");
  controller.destroy();
  await Promise.resolve();
  assert.deepEqual([emptied.sort(), revoked], [["again", "first"], ["blob:film-1"]]);
});

test("a player showing slides on a screen asks for each photo at the pixels its box is seen at, again once fitted larger; one painting slide pictures at its scale; one drawing for paper keeps the photo", async () => {
  // The photo's bytes are read before its job goes to a worker.
  const read = () => new Promise((resolve) => setImmediate(resolve));
  const photoDeck = { settings: { width: 1000, height: 500 }, slides: [{ id: "s", objects: [
    { id: "photo", type: "image", x: 0, y: 0, width: 400, height: 300, content: { src: "blob:photo", naturalWidth: 4000, naturalHeight: 3000 } }] }] };
  // Slides painted into pictures at 200 % take their pictures at that scale, however the stage is fitted.
  for (const [options, widths] of [[{ picturesAsSeen: true }, [200, 400]], [{ pictureScale: 2 }, [800]], [{}, []]]) {
    const jobs = [];
    let rootWidth = 500;
    const { host, clock, controller } = mountDeck(options, photoDeck, {
      beforeScripts(window) {
        Object.defineProperty(window.document, "currentScript", { value: { src: "https://tarvo.localhost/editor/assets/js/presentation-core.js" } });
        window.Worker = class { postMessage(message) { jobs.push(message); } };
        window.TarvoSlidoraMediaStore = { blobOf: () => ({ type: "image/jpeg", arrayBuffer: async () => new ArrayBuffer(8) }) };
        window.HTMLDivElement.prototype.getBoundingClientRect = function () {
          return { width: rootWidth, height: rootWidth / 2 };
        };
      },
    });
    clock.tick(200);
    await read();
    rootWidth = 1000;
    controller.refreshLayout();
    clock.tick(200);
    await read();
    assert.deepEqual(jobs.map((job) => Math.round(job.target.width)), widths, JSON.stringify(options));
    const image = host.querySelector(".image-picture");
    assert.equal(image.getAttribute("src") === "blob:photo", widths.length === 0, "the photo itself is shown only where no copy is asked for");
  }
});
