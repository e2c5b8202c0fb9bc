"use strict";
// The editor's keys with real key presses on the served editor page in Chromium: nudge, undo and
// redo, Escape, zoom keys, protection, an open dialog holding Mod+S, paste into a field through the
// clipboard, and Ctrl+wheel zoom taking one step per mouse notch.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

// One mouse notch as each engine reports it, measured with a real wheel on Linux under X11: the pixel
// delta differs (WebKitGTK gives a tenth of the view's height), the legacy delta is 120 in both.
const NOTCHES = [{ engine: "WebKitGTK in a 900 px window", deltaY: 93, wheelDeltaY: 120 },
  { engine: "WebKitGTK maximised", deltaY: 104, wheelDeltaY: 120 }, { engine: "Chromium", deltaY: 120, wheelDeltaY: 120 }];

// Wheel events as an engine sends them, with the legacy delta a constructed event cannot carry.
function wheelOverCanvas(movements) {
  const box = document.getElementById("canvasFrame").getBoundingClientRect();
  for (const { deltaY, wheelDeltaY } of movements) {
    const event = new WheelEvent("wheel", { deltaY, ctrlKey: true, bubbles: true, cancelable: true,
      clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 });
    Object.defineProperty(event, "wheelDeltaY", { value: wheelDeltaY });
    document.getElementById("canvasFrame").dispatchEvent(event);
  }
}

test("editor keys on the served page", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e");
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: browser.base });
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  const load = (protectedDeck = false) => page.evaluate((locked) => {
    const api = window.TarvoSlidoraDeepAuditTestApi;
    const data = api.project();
    data.settings.protection = { enabled: locked, passwordHash: "" };
    data.slides[0].objects = [{ ...api.defaultObject("shape"), id: "box", x: 100, y: 100 }];
    api.loadProject(data);
    api.selectIds(["box"]);
    document.body.focus();
  }, protectedDeck);
  const box = () => page.evaluate(() => {
    const object = window.TarvoSlidoraDeepAuditTestApi.project().slides[0].objects.find((entry) => entry.id === "box");
    return object ? [object.x, object.y] : null;
  });
  const zoom = () => page.evaluate(() => Number(document.getElementById("zoomRange").value) / 100);
  const selection = () => page.evaluate(() => window.TarvoSlidesEditor.getState().selectionCount);

  await t.test("arrows nudge, Mod+Z and Mod+Y step through them, Escape clears the selection", async () => {
    await load();
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Shift+ArrowDown");
    assert.deepEqual(await box(), [101, 110]);
    await page.keyboard.press("Control+z");
    assert.deepEqual(await box(), [101, 100]);
    await page.keyboard.press("Control+y");
    assert.deepEqual(await box(), [101, 110]);
    await page.keyboard.press("Escape");
    assert.equal(await selection(), 0);
  });

  await t.test("object keys: duplicate, copy and paste, select all and group, ungroup, cut, delete", async () => {
    await load();
    const objects = () => page.evaluate(() => window.TarvoSlidoraDeepAuditTestApi.project().slides[0].objects
      .map((object) => ({ x: object.x, grouped: Boolean(object.groupId) })));
    // Pasting reads the system clipboard first, so its objects arrive a moment later.
    const settled = (count) => page.waitForFunction((n) => window.TarvoSlidoraDeepAuditTestApi.project().slides[0].objects.length === n, count);
    await page.keyboard.press("Control+d");
    assert.deepEqual((await objects()).map((object) => object.x), [100, 118]);
    await page.keyboard.press("Control+c");
    await page.keyboard.press("Control+v");
    await settled(3);
    assert.deepEqual((await objects()).map((object) => object.x), [100, 118, 136]);
    await page.keyboard.press("Control+a");
    assert.equal(await selection(), 3);
    await page.keyboard.press("Control+g");
    assert.deepEqual((await objects()).map((object) => object.grouped), [true, true, true]);
    await page.keyboard.press("Control+Shift+g");
    assert.deepEqual((await objects()).map((object) => object.grouped), [false, false, false]);
    await page.evaluate(() => window.TarvoSlidoraDeepAuditTestApi.selectIds(["box"]));
    await page.keyboard.press("Control+x");
    assert.equal((await objects()).length, 2);
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Delete");
    assert.deepEqual(await objects(), []);
    await page.keyboard.press("Control+Shift+v");
    await settled(1);
    assert.deepEqual((await objects()).map((object) => object.x), [100], "the cut object pastes in place");
  });

  await t.test("zoom keys", async () => {
    for (const [key, expected] of [["Control+0", 1], ["Control+Equal", 1.1], ["Control+Minus", 1], ["Control+Minus", 0.9]]) {
      await page.keyboard.press(key);
      assert.equal(await zoom(), expected, key);
    }
  });

  await t.test("a protected deck refuses Delete and arrows from the keyboard", async () => {
    await load(true);
    await page.keyboard.press("Delete");
    await page.keyboard.press("ArrowLeft");
    await page.waitForFunction(() => document.getElementById("toastRegion").textContent.includes("Presentation is protected."));
    assert.deepEqual(await box(), [100, 100]);
  });

  await t.test("an open export dialog keeps Mod+S from saving", async () => {
    await load();
    const saves = await page.evaluate(() => {
      window.__saves = 0;
      window.tarvoDesktop.saveProject = async () => { window.__saves += 1; return { canceled: true }; };
      window.tarvoDesktop.saveProjectAs = window.tarvoDesktop.saveProject;
      window.TarvoSlidesEditor.execute("file-export");
      return window.__saves;
    });
    await page.waitForFunction(() => document.getElementById("exportDialog").contains(document.activeElement));
    await page.keyboard.press("Control+s");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.getElementById("exportDialog").classList.contains("hidden"));
    assert.equal(await page.evaluate(() => window.__saves), saves);
    await page.keyboard.press("Control+s");
    await page.waitForFunction(() => window.__saves === 1);
  });

  await t.test("Mod+V in a field pastes the clipboard's plain text at the selection", async () => {
    await page.evaluate(() => navigator.clipboard.writeText("there"));
    const field = page.locator("#pagesSearchInput");
    await field.fill("Hello world");
    await field.evaluate((input) => input.setSelectionRange(6, 11));
    await page.keyboard.press("Control+v");
    await page.waitForFunction(() => document.getElementById("pagesSearchInput").value === "Hello there");
  });

  await t.test("Ctrl+wheel over the canvas: one step per notch, touchpad movements summed to a notch", async () => {
    await load();
    await page.keyboard.press("Control+0");
    const frame = await page.locator("#canvasFrame").boundingBox();
    await page.mouse.move(frame.x + frame.width / 2, frame.y + frame.height / 2);
    await page.keyboard.down("Control");
    for (const notch of NOTCHES) {
      const before = await zoom();
      await page.evaluate(wheelOverCanvas, [{ deltaY: -notch.deltaY, wheelDeltaY: notch.wheelDeltaY }]);
      assert.equal(await zoom(), Math.round(before * 1.12 * 100) / 100, `one ${notch.engine} notch is one step`);
    }
    let before = await zoom();
    await page.mouse.wheel(0, 120);
    await page.waitForFunction((value) => Number(document.getElementById("zoomRange").value) / 100 !== value, before);
    assert.equal(await zoom(), Math.round((before / 1.12) * 100) / 100, "Chromium's own wheel event");
    before = await zoom();
    const burst = Array.from({ length: 3 }, () => ({ deltaY: 30, wheelDeltaY: -30 }));
    await page.evaluate(wheelOverCanvas, burst);
    assert.equal(await zoom(), before, "90 pixels of touchpad movement are less than a notch");
    await page.evaluate(wheelOverCanvas, [{ deltaY: 30, wheelDeltaY: -30 }]);
    assert.equal(await zoom(), Math.round((before / 1.12) * 100) / 100, "the fourth movement completes the notch");
    await page.keyboard.up("Control");
  });
  assert.deepEqual(page.problems, []);
});
