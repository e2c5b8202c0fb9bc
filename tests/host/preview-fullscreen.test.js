// The preview window under a real window manager (openbox on the test's display), so that full screen
// can happen: the editor's preview opens on the first slide, the arrow keys move through the slides,
// full screen is entered and reported, and Escape closes the window.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");
const { until: waitUntil } = require("./support/waits");
const { startWindowManager, press } = require("./support/window-manager");

const until = (check, what) => waitUntil(check, { timeout: 15000, every: 50, what });

// The name of the slide the preview shows, once its runtime is mounted and focused.
const shownSlide = `
  const stage = document.querySelector("#previewWindowHost .tarvo-runtime-stage[aria-label]");
  const root = document.querySelector("#previewWindowHost > *");
  return stage && root && document.activeElement === root ? stage.getAttribute("aria-label") : null;`;

test("the preview window under a window manager navigates with the arrow keys, goes full screen and closes on Escape", async (t) => {
  const manager = startWindowManager();
  t.after(() => manager.stop());
  await manager.ready;
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  await waitUntil(() => host.evaluate("return Boolean(window.TarvoSlidesEditor);"), { timeout: 30000, what: "the editor start-up" });
  const names = await host.evaluate(`
    await TarvoSlidesEditor.execute("page-add");
    await TarvoSlidesEditor.execute("page-add");
    return TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.name);`);
  assert.equal(names.length, 3);
  assert.equal(new Set(names).size, 3, "the slides can be told apart by name");

  assert.equal(await host.evaluate(`return (await TarvoSlidesEditor.execute("preview", { fromCurrent: false })) ?? null;`), null);
  await host.waitForPage("slidora-preview");
  const slide = () => host.evaluate(shownSlide, "slidora-preview");
  assert.equal(await until(slide, "the preview shows a focused slide"), names[0], "the preview starts at slide 1");

  for (const [key, expected] of [["Right", 1], ["Right", 2], ["Left", 1]]) {
    press(key);
    assert.equal(await until(async () => (await slide()) === names[expected] && names[expected], `${key} shows ${names[expected]}`),
      names[expected]);
  }

  const control = (action) => host.evaluate(`return TarvoHostInterface.invoke("control_preview", { action: "${action}" });`, "slidora-preview");
  assert.equal(await control("fullscreen"), false);
  assert.equal(await control("enter"), true);
  assert.equal(await until(() => control("fullscreen"), "the window manager made the preview full screen"), true);
  await until(() => host.evaluate(`return innerWidth === screen.width && innerHeight === screen.height;`, "slidora-preview"),
    "the page fills the screen");
  assert.equal(await host.evaluate(`return TarvoHostInterface.invoke("control_preview", { action: "fullscreen" }).then(String, (e) => e.message);`),
    "Wrong window.", "the editor window is not the preview");

  press("Escape");
  await until(() => host.evaluate("return false;", "slidora-preview").catch(() => true), "Escape closed the preview window");
  assert.equal(await host.evaluate("return TarvoHostInterface.currentWindow().label;"), "main", "the editor window stays");
});
