"use strict";
// Motion and interaction in the real preview window with real key presses: a click group reveals its
// object, the arrow key then moves on with the slide's transition playing, and a linked object jumps to
// its slide on Enter, where another fades itself out on Enter.
const test = require("node:test");
const assert = require("node:assert/strict");
const { until } = require("./support/waits");
const { press } = require("./support/window-manager");
const { startPreview } = require("./support/preview");

const box = (id, extra = {}) => ({ id, type: "shape", x: 100, y: 100, width: 200, height: 120, style: { fill: "#3366cc" }, ...extra });
const deck = {
  settings: { width: 1280, height: 720, accessibility: { respectReducedMotion: false } },
  slides: [
    { id: "s1", name: "Opening", objects: [box("reveal")],
      animationSequence: [{ objectId: "reveal", phase: "enter", type: "zoom", trigger: "on-click", duration: 0.4 }] },
    { id: "s2", name: "Pushed", transition: { type: "push-left", duration: 1.5 },
      objects: [box("jump", { content: { actionLink: { type: "slide", target: "s3" } } })] },
    { id: "s3", name: "Target", objects: [box("fading", { content: { actionLink: { type: "web", target: "", action: "fade-out" } } })] },
  ],
};

test("the preview window plays a click group, a transition on the arrow key, a slide link and a fade-out link", async (t) => {
  const { page } = await startPreview(t, deck, { title: "Motion", keys: true });
  const slideName = `return document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label");`;
  await until(() => page(`return document.hasFocus() && document.activeElement === document.querySelector("#previewWindowHost > *");`),
    { what: "the focused preview" });
  assert.equal(await page(`return getComputedStyle(document.querySelector("[data-object-id='reveal']")).visibility;`), "hidden");

  press("Right");
  const revealed = await until(() => page(`const outer = document.querySelector("[data-object-id='reveal']");
    const animations = outer.querySelector(".runtime-object-visual").getAnimations().length;
    return getComputedStyle(outer).visibility === "visible" && [animations, document.querySelector(".tarvo-runtime-stage").getAttribute("aria-label")];`),
  { what: "the click group to reveal its object" });
  assert.deepEqual(revealed, [1, "Opening"], "the first press runs the click group and stays on the slide");

  // A press while the click group still runs is consumed, and the group runs until 40 ms after its last
  // step ends: the next press waits for that on the page's own clock, then for one more turn of its timers.
  await page(`const [entrance] = document.querySelector("[data-object-id='reveal'] .runtime-object-visual").getAnimations();
    await entrance.finished;
    const groupEnds = entrance.startTime + entrance.effect.getComputedTiming().endTime + 40;
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, groupEnds - document.timeline.currentTime) + 1));
    return null;`);
  press("Right");
  const moving = await until(() => page(`const stage = document.querySelector(".tarvo-runtime-stage");
    return stage.getAttribute("aria-label") === "Pushed" && [getComputedStyle(stage).animationName, stage.getAnimations().length];`),
  { what: "the next slide" });
  assert.deepEqual(moving, ["runtime-slide-push-left", 1], "the transition plays on the stage");
  await until(() => page(`return document.querySelector(".tarvo-runtime-stage").className === "tarvo-runtime-stage";`),
    { what: "the transition class to be removed" });

  await page(`document.querySelector("[data-object-id='jump']").focus(); return null;`);
  press("Return");
  assert.equal(await until(async () => { const name = await page(slideName); return name === "Target" && name; }, { what: "the link to jump" }), "Target");

  await page(`document.querySelector("[data-object-id='fading']").focus(); return null;`);
  press("Return");
  await until(() => page(`const visual = document.querySelector("[data-object-id='fading'] .runtime-object-visual");
    return getComputedStyle(visual).opacity === "0" && visual.getAnimations().every((animation) => animation.playState === "finished");`),
  { what: "the linked object to fade out" });
  assert.equal(await page(slideName), "Target", "fading out stays on the slide");
});
