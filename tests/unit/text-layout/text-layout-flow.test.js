"use strict";
// Linked text frames in jsdom: the canonical story form, slices and their recombination, the estimate,
// chains, and the story operations. jsdom lays nothing out, so every measured fit succeeds here; cuts
// made by measurement are checked in Chromium.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

// The object kinds tell the flow which objects are frames; pages load them after the flow, as here.
const SCRIPTS = ["editor/assets/js/text-wrap-geometry.js", "editor/assets/js/dtp-text-flow.js", "editor/assets/js/dtp-text-path.js",
  "editor/assets/js/object-kinds.js"];
const window = loadScripts(SCRIPTS);
const flow = window.TarvoDtpTextFlow;
const plain = (value) => JSON.parse(JSON.stringify(value));

function frame(id, html, content = {}, style = {}, box = {}) {
  return { id, type: "text", x: 0, y: 0, width: 200, height: 100, ...box, content: { html, ...content }, style: { ...style } };
}

function deck(objects, masterObjects = []) {
  return { settings: {}, master: { id: "master", objects: masterObjects, topObjects: [] }, masterPages: [], slides: [{ id: "slide-1", objects }] };
}

test("story HTML comes to one canonical form", async (t) => {
  const cases = [
    ["top-level text is wrapped into paragraphs", "Hello <p>world</p> tail <div>x</div>", "<p>Hello world</p>\n<p> tail x</p>"],
    ["a FONT around paragraphs gives them its colour", "<font color=\"#ff0000\"><p>a</p><p style=\"color:blue\">b</p></font>",
      "<p style=\"color:#ff0000\">a</p>\n<p style=\"color:blue\">b</p>"],
    ["zero-width text and empty paragraphs go", "<p>a\u200b</p><p>\u200b</p><p> </p><p><br></p>", "<p>a\u200b</p>\n<p><br>\n</p>"],
    ["a newline follows every line break", "<p>a<br>b<br></p>", "<p>a<br>\nb<br>\n</p>"],
    ["divisions without blocks become paragraphs", "<div class=\"k\">one</div><div><div>two</div></div>",
      "<p class=\"k\">one</p>\n<div><p>two</p></div>"],
    ["equal neighbours merge and empty formatting goes", "<p><b>he</b><b>llo</b><span></span> w<i><br></i>x</p>", "<p><b>hello</b> w<br>\nx</p>"],
    ["list items are one newline apart", "<ul><li>x</li>   <li>y</li></ul>", "<ul><li>x</li>\n<li>y</li></ul>"],
    ["continuation marks come off with the margins they kept",
      "<p style=\"color:red;margin-top:0\" data-tarvo-flow-paragraph-key=\"p0\" data-tarvo-flow-continuation-start=\"1\" data-tarvo-flow-original-margin-top=\"4px\">a</p>",
      "<p style=\"color:red;margin-top:4px\">a</p>"],
  ];
  for (const [name, input, expected] of cases) {
    await t.test(name, () => {
      const canonical = flow.normalizeStoryHtml(input);
      assert.equal(canonical, expected);
      assert.equal(flow.normalizeStoryHtml(canonical), canonical, "canonical HTML stays as it is");
    });
  }
});

test("a slice marks the paragraphs it cuts and keeps their margins aside", () => {
  const story = "<p style=\"margin-bottom:6px\">alpha <b>beta</b></p><p>gamma</p>";
  assert.equal(flow.sliceHtml(story, 0, 8),
    "<p style=\"margin-bottom:0\" data-tarvo-flow-paragraph-key=\"p0\" data-tarvo-flow-continuation-end=\"1\" "
    + "data-tarvo-flow-original-margin-bottom=\"6px\">alpha <b>be</b></p>");
  assert.equal(flow.sliceHtml(story, 8),
    "<p style=\"margin-bottom:6px;margin-top:0\" data-tarvo-flow-paragraph-key=\"p0\" data-tarvo-flow-continuation-start=\"1\" "
    + "data-tarvo-flow-original-margin-top=\"\"><b>ta</b></p>\n<p data-tarvo-flow-paragraph-key=\"p1\">gamma</p>");
  assert.equal(flow.sliceHtml(story, -5, 1000), flow.sliceHtml(story), "offsets are clamped to the story");
  // A line break at a cut stays with the part before it, so the next frame does not open on an empty line.
  assert.deepEqual([flow.sliceHtml("<p>a<br>b</p>", 0, 1).includes("<br>"), flow.sliceHtml("<p>a<br>b</p>", 1).includes("<br>")], [true, false]);
});

test("the slices of any cut recombine into the canonical story", () => {
  const story = "<p style=\"color:#123456\">One <b>bold words</b> and <i>more <u>nested</u> text</i></p>"
    + "<ul><li>first item</li><li>second <b>item</b></li></ul><p>line<br>break and <span style=\"font-size:20px\">size</span></p>";
  const canonical = flow.normalizeStoryHtml(story);
  const length = window.document.createRange().createContextualFragment(canonical).textContent.length;
  let seed = 7;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let round = 0; round < 60; round += 1) {
    const cuts = [0, ...Array.from({ length: 1 + Math.floor(random() * 4) }, () => Math.floor(random() * (length + 1))), length]
      .sort((a, b) => a - b);
    const slices = cuts.slice(1).map((end, index) => flow.sliceHtml(story, cuts[index], end));
    assert.equal(flow.combineFragments(slices), canonical, `cuts ${cuts.join(",")}`);
  }
});

test("the estimate fills the frame's lines and columns and backs off to white space", () => {
  const entry = (style, box) => ({ object: frame("t", "", {}, style, box), scope: { kind: "slide", slideId: "" }, objects: [] });
  const noSpace = "x".repeat(200);
  // 200 px wide, 20 px type: 19 characters a line, 3 lines of 30 px in 100 px.
  assert.equal(flow.estimatedFitEnd(noSpace, 0, entry({ fontSize: 20, lineHeight: 1.5 }), deck([])), 57);
  assert.equal(flow.estimatedFitEnd(noSpace, 10, entry({ fontSize: 20, lineHeight: 1.5 }), deck([])), 67);
  // Two columns 20 px apart: 8 characters a line in each 90 px column.
  assert.equal(flow.estimatedFitEnd(noSpace, 0, entry({ fontSize: 20, lineHeight: 1.5, columns: 2, columnGap: 20 }), deck([])), 48);
  // Padding and the document's typography defaults (14 px, line height 1.2) when the text sets none.
  const typography = { ...deck([]), settings: { typographyDefaults: { fontSize: 10, lineHeight: 1 } } };
  assert.equal(flow.estimatedFitEnd(noSpace, 0, entry({ paddingLeft: 48 }, { width: 100, height: 20 }), typography), 10 * 2);
  const words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm";
  assert.equal(flow.estimatedFitEnd(words, 0, entry({ fontSize: 20 }, { width: 180, height: 20 }), deck([])), 15, "cut after the last whole word");
  assert.equal(flow.estimatedFitEnd("ab", 5, entry({}), deck([])), 2, "never past the story, never before the start");
});

test("chains follow next frames, stop at loops and at 200 frames, and stories take each frame once", () => {
  const a = frame("a", "<p>story</p>", { nextFrameId: "b" });
  const b = frame("b", "", { storyRootId: "a", prevFrameId: "a", nextFrameId: "a" });
  const onPath = frame("c", "", { textPathTargetId: "line" });
  const stray = frame("d", "<p>own</p>", { storyRootId: "gone" });
  const doc = deck([a, b, onPath, stray, { id: "line", type: "line" }]);
  assert.deepEqual(plain(flow.chain(doc, "a").map((f) => f.id)), ["a", "b"]);
  assert.deepEqual(plain(flow.chain(doc, b).map((f) => f.id)), ["a", "b"]);
  assert.deepEqual(plain(flow.storyFrames(doc).map((frames) => frames.map((f) => f.id))), [["a", "b"], ["d"]]);
  const long = Array.from({ length: 250 }, (_, index) => frame(`f${index}`, "", { nextFrameId: `f${index + 1}`, storyRootId: "f0" }));
  assert.equal(flow.chain(deck(long), "f0").length, 200);
  const second = { ...deck([frame("s", "")]), masterPages: [{ id: "other", objects: [frame("m2", "<p>x</p>")], topObjects: [] }] };
  assert.equal(flow.byId(second).has("m2"), false, "frames of further master pages are not stories");
});

test("three frames share a story: the first shows all of a short text, the others are empty at its length", () => {
  const doc = deck([
    frame("one", "<p>Short story</p>", { nextFrameId: "two" }, { color: "#112233", fontSize: 30 }),
    frame("two", "<p>hidden</p>", { storyRootId: "one", prevFrameId: "one", nextFrameId: "three" }, { color: "#999999" }),
    frame("three", "", { storyRootId: "one", prevFrameId: "two" }),
  ]);
  const layout = flow.layoutAll(doc);
  assert.deepEqual(plain([...layout.keys()]), ["one", "two", "three"]);
  assert.equal(layout.get("one").html, "<p data-tarvo-flow-paragraph-key=\"p0\">Short story</p>");
  for (const id of ["two", "three"]) assert.deepEqual(plain(layout.get(id)), { html: "", start: 11, end: 11, rootId: "one", overset: false, total: 11 });
  assert.equal(doc.slides[0].objects[1].style.color, "#112233", "the layout gives every frame the root's shared style");
  assert.equal(flow.effectiveTextStyle(doc, doc.slides[0].objects[2]).fontSize, 30);
});

test("story operations change links, backups and styles, and refuse what would break a story", async (t) => {
  const build = () => deck([
    frame("a", "<p>Story text</p>", { nextFrameId: "b" }, { color: "#111111" }),
    frame("b", "<p>b own</p>", { storyRootId: "a", prevFrameId: "a", nextFrameId: "x", linkedBackupHtml: "<p>b own</p>", linkedBackupStyle: {} }),
    frame("x", "", { storyRootId: "a", prevFrameId: "b", linkedBackupHtml: "", linkedBackupStyle: {} }),
    frame("c", "<p>C own</p>", {}, { color: "#00aa00", fontSize: 12 }),
    frame("d", "", { nextFrameId: "e" }),
    frame("e", "", { storyRootId: "d", prevFrameId: "d" }),
    frame("p", "", { textPathTargetId: "line" }),
    { id: "line", type: "line" }, { id: "shape", type: "shape" },
  ]);
  const objectOf = (doc, id) => doc.slides[0].objects.find((object) => object.id === id);
  const cases = [
    ["linking a frame to itself", (doc) => flow.link(doc, "c", "c"), false],
    ["linking to a frame already in the story", (doc) => flow.link(doc, "b", "a"), false],
    ["linking to a frame in another chain", (doc) => flow.link(doc, "c", "e"), false],
    ["linking to the root of another chain", (doc) => flow.link(doc, "c", "d"), false],
    ["linking to a text on a path", (doc) => flow.link(doc, "c", "p"), false],
    ["linking to something that is not text", (doc) => flow.link(doc, "c", "shape"), false],
    ["unlinking after a frame with no next frame", (doc) => flow.unlinkNext(doc, "c"), false],
    ["breaking before a root", (doc) => flow.breakBefore(doc, "a"), false],
    ["setting a key that is not shared", (doc) => flow.setSharedStyle(doc, "a", "paddingTop", 4), false],
  ];
  for (const [name, run, expected] of cases) {
    await t.test(name, () => {
      const doc = build();
      const before = JSON.stringify(doc);
      assert.equal(run(doc), expected);
      assert.equal(JSON.stringify(doc), before, "a refused operation changes nothing");
    });
  }

  await t.test("linking A to C cuts B off as its own story and keeps C's own text and style", () => {
    const doc = build();
    assert.equal(flow.link(doc, "a", "c"), true);
    const [a, b, x, c] = ["a", "b", "x", "c"].map((id) => objectOf(doc, id));
    assert.deepEqual([a.content.nextFrameId, c.content.prevFrameId, c.content.storyRootId], ["c", "a", "a"]);
    assert.deepEqual([b.content.storyRootId, b.content.prevFrameId, x.content.storyRootId], ["b", "", "b"]);
    assert.deepEqual([c.content.linkedBackupHtml, plain(c.content.linkedBackupStyle)], ["<p>C own</p>", { color: "#00aa00", fontSize: 12 }]);
    assert.equal(c.style.color, "#111111");
    assert.equal(a.content.text, "Story text");

    assert.equal(flow.unlinkNext(doc, "a"), true, "unlinking gives C back exactly what it had");
    assert.deepEqual([c.content.html, c.content.text, c.style.color, c.style.fontSize, c.content.storyRootId], ["<p>C own</p>", "C own", "#00aa00", 12, "c"]);
    assert.equal("linkedBackupHtml" in c.content, false);
  });

  await t.test("a shared key is set on every frame of the story", () => {
    const doc = build();
    assert.equal(flow.setSharedStyle(doc, objectOf(doc, "x"), "textAlign", "center"), true);
    assert.deepEqual(["a", "b", "x"].map((id) => objectOf(doc, id).style.textAlign), ["center", "center", "center"]);
    assert.equal(objectOf(doc, "c").style.textAlign, undefined);
  });

  await t.test("breaking before a frame whose slice starts at the story's end leaves the root the whole text", () => {
    const doc = build();
    assert.equal(flow.breakBefore(doc, "b"), true);
    const [a, b, x] = ["a", "b", "x"].map((id) => objectOf(doc, id));
    assert.deepEqual([a.content.nextFrameId, a.content.html, b.content.html, b.content.storyRootId, x.content.storyRootId],
      ["", "<p>Story text</p>", "", "b", "b"]);
  });
});

test("range edits work on canonical offsets across paragraphs", async (t) => {
  const story = "<p>alpha <b>beta</b></p><p style=\"color:red\">gamma</p>";
  const cases = [
    ["deleting across a paragraph end merges the paragraphs", () => flow.replaceHtmlRange(story, 8, 12, ""), "<p>alpha <b>be</b>amma</p>"],
    ["replacing the whole story with nothing gives an empty story", () => flow.replaceHtmlRange(story, 0, 99, ""), ""],
    ["inserted text lands at its offset", () => flow.replaceHtmlRange(story, 11, 11, "<i>X</i>"),
      "<p>alpha <b>beta</b></p>\n<p style=\"color:red\"><i>X</i>gamma</p>"],
    ["an inserted paragraph splits the one it lands in", () => flow.replaceHtmlRange(story, 3, 3, "<p>NEW</p>"),
      "<p>alp</p>\n<p>NEW</p>\n<p>ha <b>beta</b></p>\n<p style=\"color:red\">gamma</p>"],
    ["deleting a line break's newline removes the break", () => flow.replaceHtmlRange("<p>a<br>b</p>", 1, 2, ""), "<p>ab</p>"],
    ["styling part of a word wraps only those characters", () => flow.styleHtmlRange(story, 1, 3, "fontWeight", "700"),
      "<p>a<span style=\"font-weight:700\">lp</span>ha <b>beta</b></p>\n<p style=\"color:red\">gamma</p>"],
    ["styling a whole span sets it on that span", () => flow.styleHtmlRange("<p>a<span style=\"color:red\">bc</span></p>", 1, 3, "color", "blue"),
      "<p>a<span style=\"color:blue\">bc</span></p>"],
    ["paragraph styles reach every paragraph the range touches", () => flow.styleBlockRange(story, 2, 12, "text-align", "center"),
      "<p style=\"text-align:center\">alpha <b>beta</b></p>\n<p style=\"color:red;text-align:center\">gamma</p>"],
    ["line height set on paragraphs comes off their inner elements", () => flow.styleBlockRange(
      "<p>a<span style=\"line-height:3;color:red\">b</span><i style=\"line-height:2\">c</i></p>", 0, 1, "line-height", "1.5"),
    "<p style=\"line-height:1.5\">a<span style=\"color:red\">b</span><i>c</i></p>"],
    ["clearing lifts text out of its formatting and keeps a link without its look", () => flow.clearInlineFormattingRange(
      "<p style=\"color:red\" data-tarvo-paragraph-style=\"h\"><b>bo<a href=\"#x\" style=\"color:red\">ld</a></b> <i>it</i></p>", 0, 7),
    "<p>bo<a href=\"#x\">ld</a> it</p>"],
    ["clearing part of a span splits it", () => flow.clearInlineFormattingRange("<p><b>bold</b></p>", 1, 3), "<p><b>b</b>ol<b>d</b></p>"],
  ];
  for (const [name, run, expected] of cases) await t.test(name, () => assert.equal(run(), expected));

  await t.test("a failed edit returns the story, or throws in strict mode", (tt) => {
    const warnings = [];
    tt.mock.method(window.console, "warn", (...args) => warnings.push(args[0]));
    tt.mock.method(window.Document.prototype, "createRange", () => { throw new Error("no ranges"); });
    assert.equal(flow.replaceHtmlRange(story, 1, 1, "x"), story);
    assert.deepEqual(warnings, ["Tarvo DTP: story range edit failed; the story is left unchanged."]);
    assert.throws(() => flow.replaceHtmlRange(story, 1, 1, "x", { strict: true }), { message: "The text could not be changed." });
  });
});
