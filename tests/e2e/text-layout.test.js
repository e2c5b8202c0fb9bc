"use strict";
// Linked text frames and text on a path measured by a real layout engine, on the served editor page.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const WORDS = "The quick brown fox jumps over the lazy dog while the students watch the slides change. ";

test("text layout measures, cuts and draws in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForLoadState("load");
  await page.evaluate(() => document.fonts.ready);
  // Helpers on the page: a deck of frames on one slide, and its layout as plain values.
  await page.evaluate(() => {
    window.testFrame = (id, html, content = {}, style = {}, box = {}) => ({
      id, type: "text", x: 0, y: 0, width: 240, height: 90, ...box, content: { html, ...content },
      style: { fontFamily: "Arial", fontSize: 18, lineHeight: 1.2, ...style },
    });
    window.testDeck = (objects) => ({ settings: {}, master: { id: "m", objects: [], topObjects: [] }, masterPages: [], slides: [{ id: "s", objects }] });
    window.testLayout = (objects) => Object.fromEntries(window.TarvoDtpTextFlow.layoutAll(window.testDeck(objects)));
  });

  await t.test("an unlinked text that overflows shows the words that fit and is overset", async () => {
    const { slice, text } = await page.evaluate((words) => {
      const html = `<p>${words.repeat(4)}</p>`;
      return { slice: window.testLayout([window.testFrame("a", html)]).a, text: window.TarvoDtpTextFlow.normalizeStoryHtml(html) };
    }, WORDS);
    assert.equal(slice.overset, true);
    assert.ok(slice.end > 40 && slice.end < slice.total, `cut at ${slice.end} of ${slice.total}`);
    assert.equal(slice.start, 0);
    assert.match(WORDS.repeat(4)[slice.end - 1], /\s/, "the cut falls after a whole word");
    assert.ok(text.length > 0 && !slice.html.includes("data-tarvo-flow-continuation-start"));
    // A second layout of the same frame cuts where the first did; a taller frame is measured anew.
    const again = await page.evaluate((words) => [90, 140].map((height) =>
      window.testLayout([window.testFrame("a", `<p>${words.repeat(4)}</p>`, {}, {}, { height })]).a.end), WORDS);
    assert.equal(again[0], slice.end);
    assert.ok(again[1] > slice.end, `taller frame cut at ${again[1]}`);
  });

  await t.test("three frames with a short text: the later two are empty at the story's length", async () => {
    const layout = await page.evaluate(() => window.testLayout([
      window.testFrame("one", "<p>Short</p>", { nextFrameId: "two" }),
      window.testFrame("two", "", { storyRootId: "one", prevFrameId: "one", nextFrameId: "three" }),
      window.testFrame("three", "", { storyRootId: "one", prevFrameId: "two" }),
    ]));
    assert.deepEqual([layout.one.end, layout.one.overset], [5, false]);
    for (const id of ["two", "three"]) assert.deepEqual(layout[id], { html: "", start: 5, end: 5, rootId: "one", overset: false, total: 5 });
  });

  await t.test("a paragraph split between frames carries its marks, and a justified first part justifies its last line", async () => {
    const result = await page.evaluate((words) => {
      const layout = window.testLayout([
        window.testFrame("a", `<p>${words.repeat(3)}</p>`, { nextFrameId: "b" }, { textAlign: "justify" }),
        window.testFrame("b", "", { storyRootId: "a", prevFrameId: "a" }, {}, { height: 400 }),
      ]);
      const host = document.createElement("div");
      host.innerHTML = layout.a.html;
      document.body.appendChild(host);
      window.TarvoDtpTextFlow.applyContinuationPresentation(host, "justify");
      const lastLine = getComputedStyle(host.firstElementChild).textAlignLast;
      host.remove();
      const combined = window.TarvoDtpTextFlow.combineFragments([layout.a.html, layout.b.html]);
      return { a: layout.a, b: layout.b, lastLine, combined, story: window.TarvoDtpTextFlow.normalizeStoryHtml(`<p>${words.repeat(3)}</p>`) };
    }, WORDS);
    assert.match(result.a.html, /data-tarvo-flow-continuation-end="1"/);
    assert.match(result.a.html, /margin-bottom:0/);
    assert.match(result.b.html, /data-tarvo-flow-continuation-start="1"/);
    assert.equal(result.b.start, result.a.end);
    assert.deepEqual([result.b.end, result.b.overset], [result.b.total, false]);
    assert.equal(result.lastLine, "justify");
    assert.equal(result.combined, result.story);
  });

  await t.test("a word longer than the frame is cut inside the word", async () => {
    const slice = await page.evaluate(() => window.testLayout([window.testFrame("w", `<p>${"x".repeat(400)}</p>`, {}, {}, { width: 60, height: 50 })]).w);
    assert.ok(slice.end > 0 && slice.end < 400 && slice.overset, `cut at ${slice.end}`);
  });

  await t.test("a text that wraps around an oval fits less than the same text without it", async () => {
    const ends = await page.evaluate((words) => {
      const oval = { id: "oval", type: "shape", x: 0, y: 0, width: 120, height: 120, content: { shapeType: "oval" }, style: {} };
      const end = (wrap) => window.testLayout([oval, window.testFrame("t", `<p>${words.repeat(6)}</p>`, {},
        { wrapAroundObjects: wrap }, { height: 120 })]).t.end;
      return [end(false), end(true)];
    }, WORDS);
    assert.ok(ends[1] < ends[0] * 0.85, `with wrap ${ends[1]}, without ${ends[0]}`);
  });

  await t.test("a measurement failure is logged once and the estimate is used", async () => {
    const result = await page.evaluate((words) => {
      const warnings = [];
      const warn = console.warn;
      const append = document.body.appendChild;
      console.warn = (message) => warnings.push(message);
      document.body.appendChild = () => { throw new Error("no layout"); };
      try {
        const doc = window.testDeck([window.testFrame("e", `<p>${words.repeat(4)}</p>`)]);
        const end = window.TarvoDtpTextFlow.layoutAll(doc).get("e").end;
        const entry = window.TarvoDtpTextFlow.textEntry(doc, "e");
        return { warnings, end, estimate: window.TarvoDtpTextFlow.estimatedFitEnd(doc.slides[0].objects[0].content.html, 0, entry, doc) };
      } finally {
        console.warn = warn;
        document.body.appendChild = append;
      }
    }, WORDS);
    assert.deepEqual(result.warnings, ["Tarvo DTP: DOM text-flow measurement failed; using deterministic fallback."]);
    assert.equal(result.end, result.estimate);
  });

  await t.test("a text on a line set to the middle at 50 is centred on the line", async () => {
    const centre = await page.evaluate(() => {
      const element = document.createElement("div");
      element.style.cssText = "position:absolute;left:0;top:0;width:400px;height:40px";
      document.body.appendChild(element);
      const text = { id: "on-line", type: "text", style: { textPathAlign: "middle", textPathStartOffset: 50 } };
      const drawn = window.TarvoDtpTextPath.renderInto(element, text, { id: "line", type: "line", width: 400, height: 40 }, "Centre <b>me</b>", { fontSize: 24 });
      const box = element.querySelector("text").getBBox();
      element.remove();
      return { drawn, middle: box.x + box.width / 2, width: box.width };
    });
    assert.equal(centre.drawn, true);
    assert.ok(centre.width > 40 && Math.abs(centre.middle - 200) < 3, JSON.stringify(centre));
  });

  await t.test("the edit overlay follows the drawn characters and a pointer maps to the nearest offset", async () => {
    const result = await page.evaluate(() => {
      const element = document.createElement("div");
      element.style.cssText = "position:absolute;left:0;top:0;width:400px;height:40px";
      document.body.appendChild(element);
      const textPath = window.TarvoDtpTextPath;
      textPath.renderInto(element, { id: "edit", type: "text", style: {} }, { id: "line", type: "line", width: 400, height: 40 }, "Hello", { fontSize: 24 });
      const drawn = element.querySelector("text");
      const selection = textPath.updateEditOverlay(element, { start: 1, end: 4 });
      const segments = element.querySelectorAll(".dtp-text-path-selection-segment").length;
      textPath.updateEditOverlay(element, { start: 5, collapsed: true });
      const caret = element.querySelectorAll(".dtp-text-path-edit-overlay .dtp-text-path-caret").length;
      const overlays = element.querySelectorAll(".dtp-text-path-edit-overlay").length;
      const box = drawn.getBoundingClientRect();
      const offsets = [textPath.caretOffsetFromClientPoint(element, box.left - 20, box.top + box.height / 2),
        textPath.caretOffsetFromClientPoint(element, box.right + 20, box.top + box.height / 2)];
      textPath.clearEditOverlay(element);
      const cleared = element.querySelectorAll(".dtp-text-path-edit-overlay").length;
      element.remove();
      return { selection, segments, caret, overlays, offsets, cleared };
    });
    assert.deepEqual(result, { selection: true, segments: 3, caret: 1, overlays: 1, offsets: [0, 5], cleared: 0 });
  });

  assert.deepEqual(page.problems, []);
});
