"use strict";
// The Animation Pane in the real host window, kept open while the real pointer moves between two slides
// with different effects: each slide shows its own rows, a row's delete button removes that slide's
// step, and an object clicked on the canvas marks its own step.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { clickAt, centreOf } = require("./support/pointer");

const shape = (id, x) => ({ id, type: "shape", name: id, x, y: 200, width: 200, height: 140, rotation: 0, z: 1,
  content: { shapeType: "rectangle", text: "" }, style: { fill: "#9fd3c7" } });
const step = (id, objectId, phase, type) => ({ id, objectId, phase, type, trigger: "on-click", duration: 0.5, delay: 0, repeat: 1, autoReverse: false });

const deck = {
  projectType: "presentation",
  metadata: { id: "animation-pane", title: "Animation pane" },
  settings: { width: 1280, height: 720 },
  slides: [
    { id: "first", name: "First", objects: [shape("Sun", 200)], animationSequence: [step("a1", "Sun", "enter", "zoom")] },
    { id: "second", name: "Second", objects: [shape("Moon", 200), shape("Star", 700)],
      animationSequence: [step("b1", "Moon", "enter", "fade"), step("b2", "Star", "exit", "spin")] },
  ],
};

// The rows as the pane shows them: the object's name, the effect and whether the row is marked.
const paneRows = (host) => host.evaluate(`const pane = document.querySelector(".animation-pane-side-panel");
  if (!pane) return null;
  return [...pane.querySelectorAll(".animation-pane-row")].map((row) => row.querySelector(".animation-step-name").textContent
    + " " + row.querySelector('[data-step-field="type"]').value + (row.classList.contains("selected") ? " *" : ""));`);

test("the open Animation Pane follows the slide shown and the object selected", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-animation-pane-"));
  const host = await startEditor();
  t.after(async () => {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  await openDocumentThroughHost(host, path.join(folder, "pane.tslid"), deck);
  assert.equal(await host.evaluate(`return await TarvoSlidesEditor.execute("animation-pane");`), true, "the pane opens");
  const rowsBecome = (expected, what) => until(async () => {
    const rows = await paneRows(host);
    return JSON.stringify(rows) === JSON.stringify(expected) ? rows : null;
  }, { what }).catch(async () => paneRows(host));
  assert.deepEqual(await rowsBecome(["Sun zoom"], "the first slide's rows"), ["Sun zoom"]);

  const showSlide = async (id) => {
    const point = await until(() => host.evaluate(`const card = document.querySelector('.slide-card[data-slide-id="${id}"]');
      if (!card) return null;
      card.scrollIntoView({ block: "nearest" });
      const box = card.getBoundingClientRect();
      return box.width ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: `the card of slide ${id}` });
    clickAt(point);
    await until(() => host.evaluate(`return Boolean(document.querySelector('#canvas .canvas-object[data-object-id="${id === "first" ? "Sun" : "Moon"}"]'));`),
      { what: `the slide ${id} shown` });
  };
  await showSlide("second");
  assert.deepEqual(await rowsBecome(["Moon fade", "Star spin"], "the second slide's rows"), ["Moon fade", "Star spin"]);

  clickAt(await centreOf(host, '#canvas .canvas-object[data-object-id="Star"]'));
  assert.deepEqual(await rowsBecome(["Moon fade", "Star spin *"], "the star's step marked"), ["Moon fade", "Star spin *"]);

  const remove = await host.evaluate(`const button = document.querySelector('.animation-pane-row[data-step-index="0"] [data-pane-action="delete"]');
    button.scrollIntoView({ block: "nearest" });
    const box = button.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
  clickAt(remove);
  assert.deepEqual(await rowsBecome(["Star spin *"], "the moon's step removed"), ["Star spin *"]);
  assert.deepEqual(await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides.map((slide) => slide.animationSequence.map((entry) => entry.objectId));`),
    [["Sun"], ["Star"]], "the delete took the second slide's own step");

  await showSlide("first");
  assert.deepEqual(await rowsBecome(["Sun zoom"], "the first slide's rows again"), ["Sun zoom"]);
});
