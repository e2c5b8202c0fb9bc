"use strict";
// Pointer gestures on the served editor page in Chromium, with the browser's own mouse: clicks that
// wobble, Shift, Ctrl and Alt clicks, marquees both ways, Shift rotation, connector gluing, line ends,
// the second press of a formula, guides dragged out of both rulers and clamped to the page, and the
// companion page of a facing spread. One page load; each case starts from the fixture again, and a
// release makes at most one history step.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");

const shape = (id, x, y, width, height, extra = {}) => ({ id, type: "shape", x, y, width, height, rotation: 0, content: { shapeType: "rectangle" }, ...extra });

// Snapping is off, so every pointer offset reaches the document unchanged.
const fixture = () => ({
  projectType: "presentation",
  metadata: { title: "Gestures" },
  settings: { width: 1280, height: 720 },
  editor: { snapEnabled: false },
  slides: [{ id: "s1", name: "One", objects: [
    shape("a", 100, 100, 200, 120),
    shape("b", 400, 100, 200, 120),
    shape("g1", 100, 400, 120, 100, { groupId: "g" }),
    shape("g2", 260, 400, 120, 100, { groupId: "g" }),
    { id: "c", type: "connector", x: 700, y: 120, width: 200, height: 40, rotation: 0,
      content: { routing: "straight", startX: 0, startY: 50, endX: 100, endY: 50 } },
    shape("d", 1000, 80, 150, 120),
    { id: "l", type: "line", x: 700, y: 300, width: 200, height: 12, rotation: 0 },
    { id: "f", type: "formula", x: 700, y: 450, width: 200, height: 100, content: { latex: "x" } },
    { id: "t", type: "text", x: 1000, y: 450, width: 200, height: 100, content: { html: "<p>Text</p>" } },
  ].map((object, index) => ({ z: index + 1, ...object })) }],
});

const facingFixture = () => ({
  ...fixture(),
  settings: { width: 1280, height: 720, pageLayout: { facingPages: true, firstPageSide: "right" } },
  slides: ["p1", "p2", "p3"].map((id) => ({ id, name: id, objects: [] })),
});

const frames = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

test("canvas gestures with the mouse in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, fixture(), { objects: 9, init: "window.__TARVO_E2E__ = true;" });
  t.after(() => page.close());

  // Loads a fixture, fits the canvas and answers the page-to-window mapping.
  async function stage(deck = fixture()) {
    await page.evaluate((data) => window.TarvoSlidesClipboardTestApi.loadProject(data), deck);
    await page.evaluate(() => document.getElementById("fitZoomButton").click());
    await frames(page);
    const box = await page.evaluate(() => {
      const rect = document.getElementById("canvas").getBoundingClientRect();
      return { left: rect.left, top: rect.top, zoom: rect.width / 1280 };
    });
    return { ...box, at: (x, y) => [box.left + x * box.zoom, box.top + y * box.zoom] };
  }
  const objects = () => page.evaluate(() => Object.fromEntries(window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.map((entry) => [entry.id, entry])));
  const selected = () => page.evaluate(() => [...document.querySelectorAll("#canvas .canvas-object.selected")].map((node) => node.dataset.objectId).sort());
  const canUndo = () => page.evaluate(() => window.TarvoSlidesEditor.getState().canUndo);
  const undo = () => page.evaluate(() => window.TarvoSlidesEditor.execute("undo"));
  const centreOf = (selector) => page.evaluate((query) => {
    const rect = document.querySelector(query).getBoundingClientRect();
    return [rect.left + rect.width / 2, rect.top + rect.height / 2];
  }, selector);
  async function dragPath(points, { keys = [] } = {}) {
    for (const key of keys) await page.keyboard.down(key);
    await page.mouse.move(...points[0]);
    await page.mouse.down();
    for (const point of points.slice(1)) await page.mouse.move(...point, { steps: 4 });
    await page.mouse.up();
    for (const key of keys) await page.keyboard.up(key);
    await frames(page);
  }
  async function click(point, keys = []) {
    for (const key of keys) await page.keyboard.down(key);
    await page.mouse.click(...point);
    for (const key of keys) await page.keyboard.up(key);
    await frames(page);
  }

  await t.test("selection and moving: a wobble is no move, Shift drags the selection, Ctrl and Alt pick groups and members", async () => {
    const { at } = await stage();
    await dragPath([at(200, 160), at(201.5, 161.5)]);
    assert.deepEqual([(await objects()).a.x, (await objects()).a.y, await canUndo()], [100, 100, false], "a 2 px wobble moves nothing and adds no step");
    assert.deepEqual(await selected(), ["a"]);

    await click(at(500, 160), ["Shift"]);
    assert.deepEqual(await selected(), ["a", "b"]);
    await dragPath([at(200, 160), at(260, 200)], { keys: ["Shift"] });
    const moved = await objects();
    assert.deepEqual([moved.a.x, moved.a.y, moved.b.x, moved.b.y], [160, 100, 460, 100], "Shift on a selected object drags the selection, along one axis");
    await undo();
    const back = await objects();
    assert.deepEqual([back.a.x, back.b.x, await canUndo()], [100, 400, false], "one step for the drag");

    await click(at(160, 450), ["Control"]);
    assert.deepEqual(await selected(), ["a", "b", "g1", "g2"], "Ctrl adds the whole group");
    await click(at(320, 450), ["Control"]);
    assert.deepEqual(await selected(), ["a", "b"], "Ctrl on a member removes its group");
    await click(at(320, 450), ["Alt"]);
    assert.deepEqual(await selected(), ["g2"], "Alt selects the member alone");
  });

  await t.test("marquees select the same both ways; a 3 by 3 marquee selects nothing", async () => {
    const { at } = await stage();
    await dragPath([at(50, 50), at(450, 250)]);
    const forward = await selected();
    assert.deepEqual(forward, ["a", "b"]);
    await dragPath([at(450, 250), at(50, 50)]);
    assert.deepEqual(await selected(), forward);
    await dragPath([at(60, 600), at(63, 603)]);
    assert.deepEqual(await selected(), []);
    assert.equal(await canUndo(), false);
  });

  await t.test("Shift rotation turns in 15 degree steps", async () => {
    const { at } = await stage();
    await click(at(200, 160));
    const handle = await centreOf(".blend-selection-box [data-rotate-handle]");
    const [cx, cy] = at(200, 160);
    await dragPath([handle, [cx + 100, cy - 37], [cx + 140, cy - 20]], { keys: ["Shift"] });
    const rotation = (await objects()).a.rotation;
    assert.ok(rotation !== 0 && Math.abs(rotation / 15 - Math.round(rotation / 15)) < 1e-9, `rotation ${rotation}`);
    await undo();
    assert.equal((await objects()).a.rotation, 0);
  });

  await t.test("a connector end glues within 14 screen pixels, stays free with Shift; line ends meeting keep length 10", async () => {
    const { at, zoom } = await stage();
    await click(at(800, 140));
    const end = await centreOf('.blend-selection-box [data-line-endpoint="end"]');
    const near = at(1000, 140);
    await dragPath([end, [near[0] - 10, near[1] + 8]], { keys: ["Shift"] });
    assert.equal((await objects()).c.content.toId || "", "", "Shift keeps the end free");
    const free = await centreOf('.blend-selection-box [data-line-endpoint="end"]');
    await dragPath([free, [near[0] - 10, near[1] + 8]]);
    const glued = (await objects()).c;
    assert.equal(glued.content.toId, "d", `glued at zoom ${zoom}`);

    await click(at(800, 306));
    assert.deepEqual(await selected(), ["l"]);
    const lineEnd = await centreOf('.blend-selection-box [data-line-endpoint="end"]');
    await dragPath([lineEnd, at(700, 306)]);
    assert.equal((await objects()).l.width, 10);
  });

  await t.test("presses 510 ms apart open a formula's editor, not a text frame's", async () => {
    const { at } = await stage();
    // The page's clock is held, so the presses are exactly 510 ms apart however slow the machine is.
    const clock = (now) => page.evaluate((value) => { Date.now = () => value; }, now);
    for (const point of [at(1100, 500), at(800, 500)]) {
      await clock(10000);
      await click(point);
      await clock(10510);
      await click(point);
      await clock(20000);
    }
    const state = await page.evaluate(() => ({
      formula: document.querySelector(".formula-editor-dialog")?.dataset.objectId || "",
      textEditing: Boolean(document.querySelector("#canvas .inline-text-editing")),
    }));
    assert.deepEqual(state, { formula: "f", textEditing: false });
    await page.keyboard.press("Escape");
    await frames(page);
    assert.equal(await page.evaluate(() => document.querySelector(".formula-editor-dialog")), null);
  });

  await t.test("each ruler makes the crossing guide, and a guide stops at the page edge", async () => {
    const { at } = await stage();
    const top = await centreOf("#horizontalRuler");
    await dragPath([[at(640, 0)[0], top[1]], at(640, 300)]);
    const side = await centreOf("#verticalRuler");
    await dragPath([[side[0], at(0, 360)[1]], at(900, 360)]);
    const guides = await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().editor.guides.items.map((entry) => [entry.axis, Math.round(entry.position)]));
    assert.deepEqual(guides, [["x", 640], ["y", 360]]);
    await dragPath([at(640, 650), at(1500, 650)]);
    const clamped = await page.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().editor.guides.items[0].position);
    assert.equal(clamped, 1280);
  });

  await t.test("clicking the companion page makes it the page being edited", async () => {
    await stage(facingFixture());
    await page.evaluate(() => document.querySelector('#slidesList .slide-card[data-slide-id="p2"]').click());
    await page.waitForFunction(() => Boolean(document.querySelector(".spread-companion-frame.spread-page-right")));
    await click(await centreOf(".spread-companion-frame.spread-page-right"));
    await page.waitForFunction(() => document.querySelector("#slidesList .slide-card.active")?.dataset.slideId === "p3"
      && Boolean(document.querySelector(".spread-companion-frame.spread-page-left")));
  });

  assert.deepEqual(page.problems, []);
});
