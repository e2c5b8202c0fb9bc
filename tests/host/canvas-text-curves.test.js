"use strict";
// Text to curves in the real host window: "Hello" at 48 px, converted through the object menu with the
// real mouse, becomes a path whose box is the box of the glyphs the canvas drew (within 2 px); a frame
// of a linked story is refused and stays.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { startEditorWithFolder, until, writeProjectThroughHost } = require("./support/editor");
const { xdotool, screenPoint, clickAt, centreOf } = require("./support/pointer");

const frame = (id, y, content, style = {}) => ({
  id, type: "text", name: id, x: 100, y, width: 420, height: 110, rotation: 0, z: 1,
  content: { storyRootId: id, prevFrameId: "", nextFrameId: "", textPathTargetId: "", ...content },
  style: { fontSize: 48, lineHeight: 1.2, ...style },
});
const deck = {
  projectType: "presentation",
  metadata: { title: "Curves" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "First", objects: [
    frame("Greeting", 80, { html: "<p>Hello</p>" }, { fontFamily: "Inter", color: "#c0392b" }),
    frame("lead", 300, { html: "<p>Linked story</p>", nextFrameId: "next" }, { fontSize: 24 }),
    { ...frame("next", 450, { html: "", prevFrameId: "lead", storyRootId: "lead" }, { fontSize: 24 }), x: 700 },
  ] }],
};
const objectsScript = `return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects
  .map((entry) => ({ id: entry.id, type: entry.type, name: entry.name, x: entry.x, y: entry.y, width: entry.width, height: entry.height,
    fill: entry.style.fill }));`;

// Right-clicks the frame's view and picks Convert to Curves from the object menu.
async function convertThroughMenu(host, id) {
  const [x, y] = screenPoint(await centreOf(host, `#canvas .canvas-object[data-object-id="${id}"]`));
  xdotool("mousemove", "--sync", x, y);
  xdotool("click", "3");
  const item = '#objectContextMenu [data-context-action="convertTextToCurves"]';
  await until(() => host.evaluate(`const item = document.querySelector(${JSON.stringify(item)});
    return Boolean(item) && !item.closest(".hidden") && !item.classList.contains("hidden") && item.getBoundingClientRect().width > 0;`),
  { what: "the object menu's Convert to Curves" });
  clickAt(await centreOf(host, item));
}

test("text to curves in the host window", async (t) => {
  const { host } = await startEditorWithFolder(t, "tarvo-host-curves-", async (folder) => {
    const file = path.join(folder, "curves.tslid");
    await writeProjectThroughHost(file, deck);
    return { args: [file] };
  });
  await until(() => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.length === 3;`), { what: "the opened deck" });

  await t.test("Hello at 48 px becomes a path over the glyphs the canvas drew", async () => {
    // The glyphs' box as the web view's own text engine draws them: the word's start and baseline on the
    // canvas, and the inked pixels of the same word in the same font drawn on a 2D canvas.
    const glyphs = await host.evaluate(`
      await document.fonts.ready;
      const canvas = document.getElementById("canvas").getBoundingClientRect();
      const zoom = canvas.width / TarvoSlidesEditor.getProjectSnapshot().settings.width;
      const paragraph = document.querySelector('#canvas .canvas-object[data-object-id="Greeting"] p');
      const range = document.createRange();
      range.selectNodeContents(paragraph);
      const start = range.getClientRects()[0].left;
      const probe = document.createElement("span");
      probe.style.cssText = "display: inline-block; width: 0; height: 0;";
      paragraph.append(probe);
      const baseline = probe.getBoundingClientRect().top;
      probe.remove();
      const style = getComputedStyle(paragraph);
      const board = document.createElement("canvas");
      board.width = 400;
      board.height = 200;
      const context = board.getContext("2d");
      context.font = style.fontStyle + " " + style.fontWeight + " " + style.fontSize + " " + style.fontFamily;
      context.fillText("Hello", 50, 150);
      const alpha = context.getImageData(0, 0, board.width, board.height).data;
      const ink = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
      for (let y = 0; y < board.height; y += 1) {
        for (let x = 0; x < board.width; x += 1) {
          if (alpha[(y * board.width + x) * 4 + 3] < 64) continue;
          Object.assign(ink, { left: Math.min(ink.left, x), top: Math.min(ink.top, y), right: Math.max(ink.right, x + 1), bottom: Math.max(ink.bottom, y + 1) });
        }
      }
      const x = (start - canvas.left) / zoom - 50;
      const y = (baseline - canvas.top) / zoom - 150;
      return { left: x + ink.left, right: x + ink.right, top: y + ink.top, bottom: y + ink.bottom, fontSize: style.fontSize };`);
    assert.equal(glyphs.fontSize, "48px");
    await convertThroughMenu(host, "Greeting");
    const paths = await until(() => host.evaluate(`const list = (() => { ${objectsScript} })();
      return list.some((entry) => entry.type === "path") ? list.filter((entry) => entry.type === "path") : null;`), { what: "the curves" });
    assert.equal(paths.length, 1, JSON.stringify(paths));
    const [curves] = paths;
    assert.deepEqual([curves.name, curves.fill], ["Greeting — Curves", "#c0392b"]);
    const drawn = { left: curves.x, top: curves.y, right: curves.x + curves.width, bottom: curves.y + curves.height };
    for (const side of ["left", "top", "right", "bottom"]) {
      assert.ok(Math.abs(drawn[side] - glyphs[side]) <= 2, `${side}: the path ${JSON.stringify(drawn)}, the glyphs ${JSON.stringify(glyphs)}`);
    }
    assert.equal(await host.evaluate(`return [...document.querySelectorAll(".toast")].some((toast) => toast.textContent === "Text converted to curves.");`), true);
  });

  await t.test("a frame of a linked story is refused and stays", async () => {
    await convertThroughMenu(host, "lead");
    await until(() => host.evaluate(`return [...document.querySelectorAll(".toast.error")]
      .some((toast) => toast.textContent === "Unlink linked text frames before converting text to curves.");`), { what: "the refusal" });
    const types = (await host.evaluate(objectsScript)).map((entry) => `${entry.id.startsWith("path") ? "path" : entry.id}:${entry.type}`);
    assert.deepEqual(types, ["path:path", "lead:text", "next:text"]);
  });
});
