"use strict";
// Editing a story of three linked frames over two slides on the served editor page in Chromium: one
// editing layer over the frames the slide shows, typing that shows at once and reflows 72 ms after the
// last key, edits across the frame boundary, line spacing of a paragraph split over two frames, and a
// composed letter that repeats the story's last letter.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");
const { openDeck } = require("./support/deck");
const { linkedStoryDeck } = require("../unit/fixtures/linked-story-deck");

const REFLOW_DELAY_MS = 72;

// The story root's html and its canonical text (paragraphs one newline apart, a newline after each line break).
const root = (page) => page.evaluate(() => {
  const one = window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "one");
  const template = document.createElement("template");
  template.innerHTML = window.TarvoDtpTextFlow.normalizeStoryHtml(one.content.html);
  return { html: one.content.html, text: template.content.textContent };
});
// The layer's frames: [frame id, story start, story end, text].
const layerFrames = (page) => page.evaluate(() => [...document.querySelectorAll(".dtp-story-edit-layer .dtp-story-edit-frame")]
  .map((frame) => [frame.dataset.storyFrameId, Number(frame.dataset.storyStart), Number(frame.dataset.storyEnd), frame.textContent]));
// Notes, from now on, the first layer frame that shows `marker` (before any re-layout can move it).
const traceMarker = (page, marker) => page.evaluate((text) => {
  window.markerFrame = "";
  const observer = new MutationObserver(() => {
    const frame = [...document.querySelectorAll(".dtp-story-edit-layer .dtp-story-edit-frame")].find((item) => item.textContent.includes(text));
    if (frame && !window.markerFrame) window.markerFrame = frame.dataset.storyFrameId;
  });
  observer.observe(document.getElementById("canvas"), { subtree: true, childList: true, characterData: true });
}, marker);

// Selects story offsets in the layer (a caret when `end` is left out), in `frameId` where the offset
// is both the end of one frame and the start of the next.
async function selectStory(page, start, end = start, frameId = "") {
  await page.evaluate(({ from, to, affinity }) => {
    const frames = [...document.querySelectorAll(".dtp-story-edit-layer .dtp-story-edit-frame")];
    const point = (offset) => {
      const frame = frames.find((item) => item.dataset.storyFrameId === affinity && Number(item.dataset.storyStart) <= offset
        && offset <= Number(item.dataset.storyEnd))
        || frames.find((item) => Number(item.dataset.storyStart) <= offset && offset < Number(item.dataset.storyEnd))
        || frames[frames.length - 1];
      let left = offset - Number(frame.dataset.storyStart);
      const walker = document.createTreeWalker(frame, NodeFilter.SHOW_TEXT);
      let last = null;
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.parentElement.closest("[data-tarvo-story-offset-token]")) {
          left -= node.data.length;
          continue;
        }
        last = node;
        if (left <= node.data.length) return [node, Math.max(0, left)];
        left -= node.data.length;
      }
      return [last, last.data.length];
    };
    const range = document.createRange();
    range.setStart(...point(from));
    range.setEnd(...point(to));
    document.querySelector(".dtp-story-edit-layer").focus();
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  }, { from: start, to: end, affinity: frameId });
  // The editor captures the selection on the page's next selection change.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

async function startEditing(page) {
  const box = await page.locator('#canvas .canvas-object[data-object-id="one"]').boundingBox();
  await page.mouse.dblclick(box.x + 30, box.y + 20);
  await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("dtp-story-edit-layer"));
}

const waitReflow = (page) => page.evaluate((delay) => new Promise((resolve) => setTimeout(resolve, delay * 3)), REFLOW_DELAY_MS);

test("linked story editing in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await openDeck(browser, linkedStoryDeck(), { objects: 4 });
  await startEditing(page);

  await t.test("one layer lies over the slide's two frames, their own text hidden, offsets running on", async () => {
    const frames = await layerFrames(page);
    assert.deepEqual(frames.map(([id]) => id), ["one", "two"]);
    assert.equal(frames[0][1], 0);
    assert.equal(frames[1][1], frames[0][2], "the second frame starts where the first ends");
    const { text } = await root(page);
    assert.equal(frames.map(([, , , shown]) => shown).join(""), text.slice(0, frames[1][2]), "the layer's text is the story's, newlines kept");
    const hidden = await page.evaluate(() => ["one", "two"].map((id) => getComputedStyle(document
      .querySelector(`#canvas .canvas-object[data-object-id="${id}"] > .object-content`)).visibility));
    assert.deepEqual(hidden, ["hidden", "hidden"]);
  });

  await t.test("typing at the end of a full frame shows at once and moves on 72 ms after the last key, the caret with it", async () => {
    const [[, , oneEnd]] = await layerFrames(page);
    await selectStory(page, oneEnd, oneEnd, "one");
    await page.evaluate(() => {
      window.storyTrace = { shownInOne: false, movedAt: 0, lastKeyAt: 0 };
      document.addEventListener("beforeinput", () => { window.storyTrace.lastKeyAt = performance.now(); }, true);
      new MutationObserver(() => {
        const frames = [...document.querySelectorAll(".dtp-story-edit-layer .dtp-story-edit-frame")];
        const inOne = frames[0] && frames[0].textContent.includes("QQQQ");
        if (inOne) window.storyTrace.shownInOne = true;
        if (frames[1] && frames[1].textContent.includes("QQQQ") && !window.storyTrace.movedAt) window.storyTrace.movedAt = performance.now();
      }).observe(document.getElementById("canvas"), { subtree: true, childList: true, characterData: true });
    });
    // One input event, so the re-layout cannot fall between two keys of a busy machine.
    await page.keyboard.insertText("QQQQQQQQQQQQQQQQQQQQ");
    await page.waitForFunction(() => window.storyTrace.movedAt > 0);
    const trace = await page.evaluate(() => window.storyTrace);
    assert.equal(trace.shownInOne, true, "the typed word showed in the frame it was typed in");
    assert.ok(trace.movedAt - trace.lastKeyAt >= REFLOW_DELAY_MS - 1, `reflowed ${trace.movedAt - trace.lastKeyAt} ms after the last key`);
    const caret = await page.evaluate(() => {
      const range = window.getSelection().getRangeAt(0);
      return range.startContainer.parentElement.closest(".dtp-story-edit-frame").dataset.storyFrameId;
    });
    assert.equal(caret, "two", "the caret followed its word into the next frame");
    // The web view keeps a caret out of the space a frame ends with, so the word goes just before it.
    const at = (await root(page)).text.indexOf("Q".repeat(20));
    assert.ok(at === oneEnd || at === oneEnd - 1, `typed at ${at}, the frame ended at ${oneEnd}`);
  });

  await t.test("edits across the boundary reach the story root at story offsets", async () => {
    const cases = [
      { name: "insert at the start of the second frame", at: (frames) => [frames[1][1], frames[1][1], "two"],
        act: () => page.keyboard.type("Z"), change: (text, start) => text.slice(0, start) + "Z" + text.slice(start) },
      { name: "delete a range across the boundary", at: (frames) => [frames[0][2] - 3, frames[1][1] + 3],
        act: () => page.keyboard.press("Backspace"), change: (text, start, end) => text.slice(0, start) + text.slice(end) },
      { name: "paste over a range across the boundary", at: (frames) => [frames[0][2] - 2, frames[1][1] + 2],
        act: () => page.evaluate(() => {
          const data = new DataTransfer();
          data.setData("text/plain", "pasted");
          document.querySelector(".dtp-story-edit-layer").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
        }),
        change: (text, start, end) => `${text.slice(0, start)}pasted${text.slice(end)}` },
      { name: "Enter makes a line break inside the paragraph", at: () => [5],
        act: () => page.keyboard.press("Enter"), change: (text, start) => `${text.slice(0, start)}\n${text.slice(start)}`, lineBreak: true },
    ];
    for (const entry of cases) {
      await waitReflow(page);
      const frames = await layerFrames(page);
      const [start, end = start, frameId = ""] = entry.at(frames);
      const before = await root(page);
      await selectStory(page, start, end, frameId);
      await entry.act();
      const after = await root(page);
      assert.equal(after.text, entry.change(before.text, start, end), entry.name);
      assert.equal((after.html.match(/<p[ >]/g) || []).length, (before.html.match(/<p[ >]/g) || []).length, `${entry.name}: paragraphs`);
      if (entry.lineBreak) assert.match(after.html, /^<p>word0<br>\n word1|^<p>word0<br>/);
      assert.match(after.text, /word59$/, `${entry.name}: the overset text survives`);
    }
  });

  await t.test("Backspace: nothing at the story's start, a whole emoji, and a paragraph merged at its start", async () => {
    await waitReflow(page);
    await selectStory(page, 0);
    const before = await root(page);
    await page.keyboard.press("Backspace");
    assert.deepEqual(await root(page), before);

    await selectStory(page, 3);
    await page.keyboard.insertText("\u{1F600}");
    assert.equal((await root(page)).text.slice(0, 5), "wor\u{1F600}");
    await page.keyboard.press("Backspace");
    assert.equal((await root(page)).text, before.text, "both code units went");

    await waitReflow(page);
    const paragraphStart = before.text.indexOf("word39\n") + "word39\n".length;
    await selectStory(page, paragraphStart);
    await page.keyboard.press("Backspace");
    const merged = await root(page);
    assert.equal(merged.text, before.text.slice(0, paragraphStart - 1) + before.text.slice(paragraphStart));
    assert.equal((merged.html.match(/<p[ >]/g) || []).length, (before.html.match(/<p[ >]/g) || []).length - 1);
  });

  await t.test("a caret at the offset shared by two frames stays in the frame its bookmark names", async () => {
    await waitReflow(page);
    const frames = await layerFrames(page);
    const shared = frames[1][1];
    for (const [frameId, marker] of [["one", "K"], ["two", "J"]]) {
      await traceMarker(page, marker);
      await selectStory(page, shared, shared, frameId);
      await page.keyboard.type(marker);
      await page.waitForFunction(() => window.markerFrame);
      assert.equal(await page.evaluate(() => window.markerFrame), frameId);
      await page.keyboard.press("Backspace");
      await waitReflow(page);
    }
  });

  await t.test("undo takes typing back and resumes in the story's layer", async () => {
    await waitReflow(page);
    const before = await root(page);
    await selectStory(page, 8);
    await page.keyboard.type("U");
    assert.equal((await root(page)).text, `${before.text.slice(0, 8)}U${before.text.slice(8)}`);
    await waitReflow(page);
    await page.keyboard.press("Control+z");
    await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("dtp-story-edit-layer"));
    assert.equal((await root(page)).text, before.text);
    assert.deepEqual((await layerFrames(page)).map(([id]) => id), ["one", "two"]);
  });

  await t.test("line spacing on a paragraph split over two frames changes both pieces and the story root", async () => {
    await waitReflow(page);
    const frames = await layerFrames(page);
    await selectStory(page, frames[0][2] - 4, frames[1][1] + 4);
    await page.locator(".inline-text-toolbar .inline-line-height").fill("1.75");
    await page.locator(".inline-text-toolbar .inline-line-height").press("Enter");
    await page.waitForFunction(() => {
      const pieces = [...document.querySelectorAll(".dtp-story-edit-layer [data-tarvo-flow-paragraph-key]")]
        .filter((block) => block.hasAttribute("data-tarvo-flow-continuation-start") || block.hasAttribute("data-tarvo-flow-continuation-end"));
      return pieces.length >= 2 && pieces.every((block) => block.style.lineHeight === "1.75");
    });
    assert.match((await root(page)).html, /^<p style="line-height: ?1\.75;?">/);
    assert.deepEqual(page.problems, []);
  });

  await t.test("a letter composed at the story's end equal to its last letter stays, also right after a typed one", async () => {
    const deck = linkedStoryDeck();
    deck.metadata.title = "Composed";
    deck.slides[0].objects[0].content.html = "<p>hel</p>";
    const small = await openDeck(browser, deck, { objects: 4 });
    const box = await small.locator('#canvas .canvas-object[data-object-id="one"]').boundingBox();
    await small.mouse.dblclick(box.x + 10, box.y + 15);
    await small.waitForFunction(() => document.activeElement && document.activeElement.classList.contains("dtp-story-edit-layer"));
    await small.keyboard.press("End");
    const cdp = await small.context().newCDPSession(small);
    const compose = async (letter) => {
      await cdp.send("Input.imeSetComposition", { text: letter, selectionStart: 1, selectionEnd: 1 });
      await cdp.send("Input.insertText", { text: letter });
    };
    const storyText = () => small.evaluate(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.text);
    await compose("l");
    await small.waitForFunction(() => window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.text === "hell");
    await small.keyboard.type("o");
    await compose("o");
    await small.waitForFunction(() => /^helloo/.test(window.TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.text));
    await waitReflow(small);
    assert.equal(await storyText(), "helloo");
    // A space that ends the paragraph is not drawn; a letter typed after the re-layout still follows it.
    await small.keyboard.type(" ");
    await waitReflow(small);
    await small.keyboard.type("x");
    assert.equal(await storyText(), "helloo x");
    assert.deepEqual(small.problems, []);
    await small.close();
  });
});
