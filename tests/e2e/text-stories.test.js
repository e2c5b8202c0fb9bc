"use strict";
// Text styles, linked frames and story editing on the served editor page in Chromium.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { linkedStoryDeck } = require("../unit/fixtures/linked-story-deck");

const snapshot = (page) => page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot());
const objectOf = (page, id) => page.evaluate((objectId) => window.TarvoSlidesEditor.getProjectSnapshot().slides
  .flatMap((slide) => slide.objects).find((item) => item.id === objectId), id);
// Ports and labels on the canvas now: [kind, overset, title] and [frame, edge, text].
const overlays = (page) => page.evaluate(() => ({
  ports: [...document.querySelectorAll(".dtp-text-flow-overlay-port")].map((port) => [port.dataset.dtpFlowKind, port.classList.contains("overset"), port.title]),
  labels: [...document.querySelectorAll(".dtp-text-flow-frame-label")].map((label) => [label.dataset.dtpFlowFrame, label.dataset.dtpFlowEdge, label.textContent]),
  lines: document.querySelectorAll(".dtp-text-flow-links-overlay .dtp-text-flow-link-line").length,
}));
const select = async (page, id) => {
  await page.locator(`#canvas .canvas-object[data-object-id="${id}"]`).click({ position: { x: 5, y: 5 } });
  await page.waitForFunction((objectId) => document.querySelector(`#canvas .canvas-object.selected[data-object-id="${objectId}"]`), id);
};

test("text stories in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, linkedStoryDeck(), { objects: 4 });

  await t.test("the Text Styles dialog edits live and Cancel leaves the document as it was", async () => {
    const before = await snapshot(page);
    await page.locator('#canvas .canvas-object[data-object-id="solo"]').click();
    await page.evaluate(() => window.TarvoSlidesEditor.execute("text-styles-manage"));
    await page.locator("#textStylesDialog:not(.hidden)").waitFor();
    await page.locator('#textStylesList [data-text-style-id="normal"]').click();
    await page.locator('#textStyleEditor [data-text-style-field="fontSize"]').fill("60");
    await page.locator('#textStyleEditor [data-text-style-field="fontSize"]').press("Tab");
    await page.locator("#newTextStyleButton").click();
    assert.equal(await page.locator("#textStylesList [data-text-style-id]").count(), 6);
    assert.equal(await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().paragraphStyles[0].style.fontSize), 60, "live");
    await page.locator("#cancelTextStylesDialogButton").click();
    await page.locator("#textStylesDialog.hidden").waitFor({ state: "attached" });
    const after = await snapshot(page);
    assert.deepEqual(after.paragraphStyles, before.paragraphStyles);
    assert.deepEqual(after.slides, before.slides);
    assert.deepEqual(page.problems, []);
  });

  await t.test("ports and labels: out only without a next frame (overset marked), in only with a previous one", async () => {
    const labels = [["one", "next", "Middle →"], ["two", "prev", "→ Lead"], ["two", "next", "Last →"]];
    await select(page, "one");
    assert.deepEqual(await overlays(page), { ports: [], labels, lines: 1 }, "every shown frame of the story is labelled");
    await select(page, "two");
    assert.deepEqual(await overlays(page), { ports: [["in", false, "Break text flow before this frame"]], labels, lines: 1 });
    await select(page, "solo");
    assert.deepEqual(await overlays(page), { ports: [["out", false, "Add linked text frame"]], labels: [], lines: 0 });
    // A frame of its own is measured once the page is drawn: made too low for its word, its port then
    // marks the overset text, and again when it is made high enough.
    for (const [height, overset] of [["1", true], ["40", false]]) {
      // The properties tab is not open here; the field takes the value as a change would.
      await page.evaluate((value) => {
        const field = document.getElementById("objectHeightInput");
        field.value = value;
        field.dispatchEvent(new Event("change", { bubbles: true }));
      }, height);
      await page.waitForFunction((wanted) => {
        const port = document.querySelector(".dtp-text-flow-overlay-port.dtp-text-flow-out");
        return port && port.classList.contains("overset") === wanted;
      }, overset);
      assert.deepEqual((await overlays(page)).ports, [["out", overset, overset ? "Add frame for overset text" : "Add linked text frame"]]);
    }
    await page.evaluate(() => window.TarvoSlidesEditor.execute("linked-text-frames"));
    await select(page, "two");
    assert.deepEqual(await overlays(page), { ports: [], labels: [], lines: 0 }, "hidden with the option off");
    await page.evaluate(() => window.TarvoSlidesEditor.execute("linked-text-frames"));
  });

  await t.test("the out port links a new frame; the overset story flows into it; the in port breaks it again", async () => {
    await page.locator('.slide-card[data-slide-id="s2"]').click();
    await page.waitForFunction(() => document.querySelector('#canvas .canvas-object[data-object-id="three"]'));
    await select(page, "three");
    assert.deepEqual((await overlays(page)).ports, [["out", true, "Add frame for overset text"], ["in", false, "Break text flow before this frame"]]);
    await page.locator(".dtp-text-flow-out").dispatchEvent("pointerdown", { button: 0, pointerId: 1, isPrimary: true });
    await page.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[1].objects.length === 2);
    const three = await objectOf(page, "three");
    const added = (await snapshot(page)).slides[1].objects.find((item) => item.id !== "three");
    assert.equal(three.content.nextFrameId, added.id);
    assert.deepEqual([added.x, added.y, added.content.storyRootId], [476, 40, "one"]);
    await page.waitForFunction((id) => {
      const view = document.querySelector(`#canvas .canvas-object[data-object-id="${id}"]`);
      return view && /word\d/.test(view.textContent);
    }, added.id);
    assert.deepEqual((await overlays(page)).ports.map(([kind]) => kind), ["out", "in"], "the new frame is selected");
    await page.locator(".dtp-text-flow-in").dispatchEvent("pointerdown", { button: 0, pointerId: 1, isPrimary: true });
    await page.waitForFunction((id) => window.TarvoSlidesEditor.getProjectSnapshot().slides[1].objects.find((item) => item.id === id).content.storyRootId === id, added.id);
    assert.deepEqual(page.problems, []);
  });
});
