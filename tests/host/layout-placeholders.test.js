"use strict";
// Slide layouts on the canvas of the real host window, with the real mouse: a new presentation's first
// slide and an added "Title and Content" slide show their placeholders' prompts; the Text button of the
// title prompt inserts a bound title in the title's font size and starts typing in it; the Layout
// gallery's tiles draw their placeholders; Edit Layout shows every placeholder with its drag hint,
// delete button and corner handle under the layout toolbar, a drag moves a placeholder and the text
// bound to it in one undo step, the toolbar adds a placeholder, and Done leaves the mode.
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { startEditor, startEditorWithFolder, openDocumentThroughHost, until } = require("./support/editor");
const { clickAt, dragBetween, xdotool } = require("./support/pointer");

const PROMPTS = `return [...document.querySelectorAll("#canvas .layout-placeholder-prompt")].map((box) => [
  box.querySelector(".layout-placeholder-kind").textContent, box.querySelector(".layout-placeholder-hint").textContent,
  [...box.querySelectorAll("button")].map((button) => button.dataset.placeholderType).join(",")]);`;

test("layout placeholders prompt, insert and are edited on the canvas", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const centre = (selector) => until(() => host.evaluate(`const node = [...document.querySelectorAll(${JSON.stringify(selector)})]
      .find((candidate) => candidate.getBoundingClientRect().width > 0);
    const box = node && node.getBoundingClientRect();
    return box ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: selector });
  const click = async (selector) => clickAt(await centre(selector));
  const layoutOf = (index) => `TarvoSlidesEditor.getProjectSnapshot().presentationLayouts.find((layout) => layout.name === "title-content")
    .placeholders[${index}]`;

  await t.test("a new presentation's first slide and an added Title and Content slide prompt their placeholders", async () => {
    assert.deepEqual(await host.evaluate(PROMPTS), [["Title", "Click to insert", "text"], ["Subtitle", "Click to insert", "text"]],
      "the first slide of a new presentation is a Title Slide");
    await host.evaluate(`await TarvoSlidesEditor.execute("page-add"); return null;`);
    await until(() => host.evaluate(`return document.querySelectorAll("#canvas .layout-placeholder-prompt").length === 2
      && document.querySelector("#canvas .layout-placeholder-prompt .layout-placeholder-kind").textContent === "Title"
      && document.querySelectorAll("#canvas .layout-placeholder-prompt")[1].textContent.startsWith("Content");`), { what: "the new slide's prompts" });
    assert.deepEqual(await host.evaluate(PROMPTS), [["Title", "Click to insert", "text"], ["Content", "Click to insert", "text,image,chart,table"]]);
  });

  await t.test("the title prompt's Text button inserts a bound title in the title's size and types into it", async () => {
    await click('#canvas .layout-placeholder-prompt[data-placeholder-index="0"] [data-placeholder-type="text"]');
    const title = await until(() => host.evaluate(`const slide = TarvoSlidesEditor.getProjectSnapshot().slides[1];
      const object = slide.objects[0];
      return object && document.activeElement && document.activeElement.closest(".inline-text-editing") ? object : null;`),
    { what: "the inserted title being edited" });
    const hundredths = (value) => Math.round(value * 100) / 100;
    assert.deepEqual([title.type, title.presentation.class, title.presentation.placeholderIndex, hundredths(title.style.fontSize), title.style.fontWeight],
      ["text", "title", 0, 45.36, "700"], "clamp(0.45 x 100.8, 30, 64) in bold");
    assert.deepEqual([title.x, title.y, title.width, title.height].map(hundredths), [64, 36, 1152, 100.8]);
    xdotool("type", "--delay", 40, "Agenda");
    xdotool("key", "Escape");
    await until(() => host.evaluate(`return !document.querySelector("#canvas .inline-text-editing")
      && TarvoSlidesEditor.getProjectSnapshot().slides[1].objects[0].content.text === "Agenda"
      && document.querySelectorAll("#canvas .layout-placeholder-prompt").length === 1;`), { what: "the typed title, only the content prompt left" });
  });

  await t.test("the Layout gallery's tiles draw their placeholders", async () => {
    await click('[data-ribbon-tab="slide"]');
    await click('[data-office-menu="slide-layout-slide"]');
    const tile = await until(() => host.evaluate(`const card = [...document.querySelectorAll(".office-layout-card")]
        .find((node) => node.textContent === "Two Content" && node.getBoundingClientRect().width > 0);
      if (!card) return null;
      const preview = card.querySelector(".office-layout-preview").getBoundingClientRect();
      return { preview: [Math.round(preview.width), Math.round(preview.height)],
        blocks: [...card.querySelectorAll(".office-layout-preview-block")].map((block) => Math.round(block.getBoundingClientRect().width)) };`),
    { what: "the Two Content tile" });
    assert.ok(tile.preview[0] > 60 && tile.preview[1] > 30, `a miniature page, not a line: ${tile.preview}`);
    assert.equal(tile.blocks.length, 3);
    assert.ok(tile.blocks[0] > tile.blocks[1] * 1.8, `the title spans both columns: ${tile.blocks}`);
  });

  await t.test("Edit Layout shows each placeholder with its hint, delete button and corner handle under the layout toolbar", async () => {
    await click('[data-office-popup="slide-layout-slide"] [data-slides-command="slide-layout-edit-canvas"]');
    const editing = await until(() => host.evaluate(`const boxes = [...document.querySelectorAll("#canvas .layout-placeholder-edit")];
      const bar = document.querySelector("body > .layout-canvas-toolbar");
      return boxes.length === 2 && bar ? { boxes: boxes.map((box) => [box.querySelector(".layout-placeholder-hint").textContent,
        Boolean(box.querySelector("[data-placeholder-delete]")), Boolean(box.querySelector("[data-placeholder-resize]"))]),
        bar: [...bar.querySelectorAll("[data-layout-action]")].map((button) => button.dataset.layoutKind || button.dataset.layoutAction),
        name: bar.querySelector(".layout-canvas-toolbar-name").textContent, top: bar.getBoundingClientRect().top } : null;`),
    { what: "layout editing" });
    assert.deepEqual(editing.boxes, [["Drag to move · corner to resize", true, true], ["Drag to move · corner to resize", true, true]]);
    assert.deepEqual(editing.bar, ["rename", "duplicate", "title", "outline", "object", "image", "chart", "table", "done"]);
    assert.equal(editing.name, "Title and Content");
    assert.ok(editing.top >= 8);
  });

  await t.test("a drag moves a placeholder and the title bound to it in one undo step", async () => {
    const zoom = await host.evaluate(`return document.getElementById("canvas").getBoundingClientRect().width / 1280;`);
    const from = await centre('#canvas .layout-placeholder-edit[data-placeholder-index="0"] .layout-placeholder-hint');
    dragBetween(from, { x: from.x, y: from.y + 100 * zoom }, 6);
    // The placeholder is written from the first move on: the drag has been handled once two readings
    // in a row agree, not at the first one, which may come while the engine still works through the moves.
    let reading = null;
    const moved = await until(async () => {
      const latest = await host.evaluate(`const placeholder = ${layoutOf(0)};
        const object = TarvoSlidesEditor.getProjectSnapshot().slides[1].objects[0];
        return placeholder.xPct === undefined ? { yMm: placeholder.yMm, y: object.y } : null;`);
      const settled = latest && reading && latest.y === reading.y && latest.yMm === reading.yMm ? latest : null;
      reading = latest;
      return settled;
    }, { what: "the dragged placeholder at rest" });
    assert.ok(Math.abs(moved.y - 136) < 3, `the bound title follows: ${moved.y}`);
    assert.ok(Math.abs(moved.yMm - 136 * 25.4 / 96) < 1, `${moved.yMm}`);
    await host.evaluate(`await TarvoSlidesEditor.execute("undo"); return null;`);
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[1].objects[0].y;`), 36, "one undo step");
  });

  await t.test("the toolbar adds a placeholder, its delete button takes it, and Done leaves the mode", async () => {
    await click('body > .layout-canvas-toolbar [data-layout-kind="chart"]');
    await until(() => host.evaluate(`return document.querySelectorAll("#canvas .layout-placeholder-edit").length === 3
      && ${layoutOf(2)}.object === "chart";`), { what: "the added chart placeholder" });
    await click('#canvas .layout-placeholder-edit[data-placeholder-index="2"] [data-placeholder-delete]');
    await until(() => host.evaluate(`return document.querySelectorAll("#canvas .layout-placeholder-edit").length === 2;`), { what: "the deleted placeholder" });
    await click('body > .layout-canvas-toolbar [data-layout-action="done"]');
    await until(() => host.evaluate(`return !document.querySelector(".layout-canvas-toolbar")
      && document.querySelectorAll("#canvas .layout-placeholder-prompt").length === 1;`), { what: "layout editing left" });
  });
});

test("a drag from inside a prompt draws a selection box, a click on it inserts", async (t) => {
  const { host, folder } = await startEditorWithFolder(t, "tarvo-prompt-drag-");
  // The new presentation's title slide with a rectangle in its bottom left corner, clear of the prompts.
  const deck = await host.evaluate(`const data = TarvoSlidesEditor.getProjectSnapshot();
    data.metadata = { ...data.metadata, id: "prompt-drag" };
    data.slides[0].objects = [{ id: "corner", type: "shape", name: "Corner", x: 40, y: 560, width: 200, height: 120, z: 1,
      content: { shapeType: "rectangle" }, style: { fill: "#3366cc" } }];
    return data;`);
  await openDocumentThroughHost(host, path.join(folder, "prompt-drag.tslid"), deck);
  const place = await until(() => host.evaluate(`
    const prompt = document.querySelector('#canvas .layout-placeholder-prompt[data-placeholder-index="0"]');
    const shape = document.querySelector("#canvas .canvas-object");
    if (!prompt || !shape) return null;
    const p = prompt.getBoundingClientRect();
    const s = shape.getBoundingClientRect();
    return { from: { x: p.left + 12, y: p.top + 12 }, to: { x: s.left + s.width / 2, y: s.top + s.height / 2 },
      shape: [s.left, s.top, s.right, s.bottom], hint: prompt.querySelector(".layout-placeholder-hint").getBoundingClientRect().toJSON() };`),
  { what: "the title prompt and the shape" });
  const [left, top, right, bottom] = place.shape;
  assert.ok(place.from.x < left || place.from.x > right || place.from.y < top || place.from.y > bottom, "the press is on the prompt alone");
  await host.evaluate(`window.promptDrag = { marquee: false };
    new MutationObserver(() => { if (document.querySelector("#canvas .selection-marquee")) window.promptDrag.marquee = true; })
      .observe(document.getElementById("canvas"), { childList: true });
    return true;`);

  await t.test("the drag selects what its box covers and inserts nothing", async () => {
    dragBetween(place.from, place.to, 6);
    await until(() => host.evaluate(`const state = TarvoSlidesEditor.getState();
      return window.promptDrag.marquee && state.selectionCount === 1 && state.selectionType === "shape";`),
    { what: "the shape selected by the box drawn from the prompt" });
    assert.deepEqual(await host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.map((object) => object.type);`), ["shape"]);
  });

  await t.test("a click on the prompt inserts its title", async () => {
    clickAt({ x: place.hint.left + place.hint.width / 2, y: place.hint.top + place.hint.height / 2 });
    const inserted = await until(() => host.evaluate(`const objects = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects;
      return objects.length > 1 ? { types: objects.map((object) => object.type), placeholder: objects.at(-1).presentation.placeholderIndex } : null;`),
    { what: "the inserted title" });
    assert.deepEqual(inserted, { types: ["shape", "text"], placeholder: 0 });
  });
});
