"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fixture = require("../unit/fixtures/runtime-deck.json");
const { startHost } = require("./support/host");

test("the runtime mounts and navigates the fixture deck in WebKitGTK", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const shown = await host.evaluate(`
    const box = document.createElement("div");
    box.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 400px; z-index: 100000;";
    document.body.append(box);
    const states = [];
    const runtime = TarvoPresentationRuntime.mount(box, ${JSON.stringify(fixture)}, { onStateChange: (state) => states.push(state) });
    const label = () => box.querySelector(".tarvo-runtime-stage").getAttribute("aria-label");
    const frame = () => new Promise((resolve) => setTimeout(resolve, 120));
    await frame();
    const seen = [label()];
    runtime.goToSlide("intro");
    await frame();
    seen.push(label());
    box.querySelector(".tarvo-runtime").dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowLeft", bubbles: true }));
    await frame();
    seen.push(label(), box.querySelector(".runtime-counter").textContent);
    const stage = box.querySelector(".tarvo-runtime-stage").getBoundingClientRect();
    runtime.destroy();
    return { seen, fitsBox: stage.width <= 640 && stage.height <= 400 && stage.width > 0, states: states.length > 0 };`);
  assert.deepEqual(shown, { seen: ["One", "Intro", "Three", "3 / 4"], fitsBox: true, states: true });
});
