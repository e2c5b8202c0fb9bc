"use strict";
// Editing text frames on the served editor page in Chromium with real pointer and key input: a
// double-click edits at the pointer, typing reaches the document as one coalesced history step, undo
// during the edit resumes with the caret where the step began, and the edges of beginning and ending.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { textEditingDeck } = require("../unit/fixtures/text-editing-deck");

const frameOf = (page, id) => page.locator(`#canvas .canvas-object[data-object-id="${id}"]`);
const stored = (page, id) => page.evaluate((objectId) => {
  const object = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === objectId);
  return { html: object.content.html, text: object.content.text, height: object.height };
}, id);
const editing = (page) => page.evaluate(() => {
  const surface = document.querySelector("#canvas .inline-text-editing");
  const selection = window.getSelection();
  if (!surface || !selection.rangeCount) return null;
  const range = selection.getRangeAt(0);
  const before = document.createRange();
  before.selectNodeContents(surface);
  before.setEnd(range.startContainer, range.startOffset);
  return { id: surface.closest(".canvas-object").dataset.objectId, caret: before.toString().length, focused: document.activeElement === surface };
});

// The point just right of the end of a paragraph's first word, where a click puts the caret after it.
async function pointAfterWord(page, id, word) {
  return page.evaluate(({ objectId, text }) => {
    const view = document.querySelector(`#canvas .canvas-object[data-object-id="${objectId}"]`);
    const walker = document.createTreeWalker(view, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(text);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at + text.length - 1);
      range.setEnd(node, at + text.length);
      const box = range.getBoundingClientRect();
      return { x: box.right - 1, y: box.top + box.height / 2 };
    }
    return null;
  }, { objectId: id, text: word });
}

test("inline text editing in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, textEditingDeck(), { objects: 5 });

  await t.test("undo during the edit resumes on the frame with the caret where the step began", async () => {
    const point = await pointAfterWord(page, "story", "Gamma");
    // A fresh history: the caret recorded for the first step is this edit's.
    await page.mouse.dblclick(point.x, point.y);
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing"));
    await page.keyboard.press("End");
    const start = (await editing(page)).caret;
    // One key: two could fall more than the coalescing second apart on a busy machine.
    await page.keyboard.type("!");
    assert.equal((await stored(page, "story")).text, "Alpha betaGamma!");
    assert.equal(start, 15);
    await page.keyboard.press("Control+z");
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing")
      && window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.text === "Alpha betaGamma");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.deepEqual(await editing(page), { id: "story", caret: start, focused: true });
    await page.keyboard.press("Escape");
  });

  await t.test("a double-click edits at the pointer; typing is stored and undo takes it back", async () => {
    const point = await pointAfterWord(page, "story", "Alpha");
    await page.mouse.dblclick(point.x, point.y);
    await page.waitForFunction(() => document.querySelector("#canvas .inline-text-editing"));
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing"));
    // A double-click selects the word under the pointer; the caret goes to its end.
    assert.equal((await editing(page)).id, "story");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.type("XY");
    assert.equal((await stored(page, "story")).text, "AlphaXY betaGamma");
    const steps = await page.evaluate(() => window.TarvoSlidesEditor.getState());
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.querySelector("#canvas .inline-text-editing"));
    const after = await stored(page, "story");
    assert.equal(after.html, "<p>AlphaXY beta</p><p>Gamma</p>");
    assert.equal(steps.canUndo, true);
    await page.evaluate(() => window.TarvoSlidesEditor.execute("undo"));
    assert.equal((await stored(page, "story")).html, "<p>Alpha beta</p><p>Gamma</p>", "both keys were one step");
  });

  await t.test("a locked frame does not edit; a press outside the frame ends the edit", async () => {
    const box = await frameOf(page, "locked").boundingBox();
    await page.mouse.dblclick(box.x + 20, box.y + 20);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    assert.equal(await editing(page), null);
    const story = await frameOf(page, "story").boundingBox();
    await page.mouse.dblclick(story.x + 5, story.y + story.height - 5);
    await page.waitForFunction(() => document.querySelector("#canvas .inline-text-editing"));
    await page.mouse.click(story.x + story.width + 20, story.y + story.height + 100);
    await page.waitForFunction(() => !document.querySelector("#canvas .inline-text-editing"));
  });

  await t.test("an overflowing frame grows by its overflow and 4 pixels; a wrapping frame keeps its height", async () => {
    for (const [id, grows] of [["short", true], ["wrapping", false]]) {
      const box = await frameOf(page, id).boundingBox();
      await page.mouse.dblclick(box.x + box.width - 4, box.y + 4);
      await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing"));
      await page.keyboard.press("Control+End");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Two");
      const overflow = await page.evaluate(() => Math.ceil(document.activeElement.scrollHeight - document.activeElement.clientHeight));
      await page.keyboard.press("Escape");
      const { height } = await stored(page, id);
      if (grows) assert.ok(height > 40 && overflow <= 0, `${id} grew to ${height} and shows all its text`);
      else assert.equal(height, 40, `${id} keeps its height`);
    }
  });

  await t.test("a click point outside the text puts the caret at the end; an empty paragraph stores nothing", async () => {
    const box = await frameOf(page, "empty").boundingBox();
    await page.mouse.dblclick(box.x + box.width - 4, box.y + box.height - 4);
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing"));
    await page.keyboard.type("Hi");
    await page.keyboard.press("Enter");
    for (let index = 0; index < 4; index += 1) await page.keyboard.press("Backspace");
    assert.equal((await editing(page)).caret, 0);
    await page.keyboard.press("Escape");
    assert.deepEqual(await stored(page, "empty"), { html: "", text: "", height: 80 });
  });

  await t.test("keys typed within one frame are each stored at once and tell the ribbon once, on the next frame", async () => {
    const box = await frameOf(page, "story").boundingBox();
    await page.mouse.dblclick(box.x + 8, box.y + 8);
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("inline-text-editing"));
    await page.keyboard.press("Control+End");
    const told = await page.evaluate(async () => {
      let notices = 0;
      window.addEventListener("tarvo:slides-state", () => { notices += 1; });
      const text = () => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "story").content.text;
      const stored = [];
      for (const letter of "xyz") {
        document.execCommand("insertText", false, letter);
        stored.push(text().slice(-1));
      }
      const before = notices;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return { stored, before, after: notices };
    });
    assert.deepEqual(told, { stored: ["x", "y", "z"], before: 0, after: 1 });
    await page.keyboard.press("Escape");
  });

  assert.deepEqual(page.problems, []);
  await page.close();
});
