"use strict";
// Editing a linked story through its layer, on the editor page's fragments in jsdom with the text
// layout module: story offsets of layer points and back (newline tokens, a frame boundary shared by two
// frames), the range a key edits, the stale-echo guard, and the layer's edits of a real story.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/text-wrap-geometry.js", "editor/assets/js/dtp-text-flow.js"] });
app.run("translations = value", require("../../../assets/i18n/en.json"));
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};

// A layer of two frames as the layer builder makes them: "ab<br>cd" in A (story 0–5), and the
// paragraph separator with "ef" in B (story 5–8). Newlines are tokens.
function twoFrameLayer() {
  return app.run(`(() => {
    document.querySelectorAll(".test-layer").forEach((node) => node.remove());
    const layer = document.createElement("div");
    layer.className = "test-layer";
    const frame = (id, start, end, html) => {
      const element = document.createElement("div");
      element.className = "dtp-story-edit-frame";
      Object.assign(element.dataset, { storyFrameId: id, storyStart: String(start), storyEnd: String(end) });
      const content = document.createElement("div");
      content.className = "dtp-story-edit-frame-content";
      content.innerHTML = html;
      linkedStoryPrepareEditableContent(content);
      element.append(content);
      layer.append(element);
    };
    frame("A", 0, 5, "<p>ab<br>\\ncd</p>");
    frame("B", 5, 8, "\\n<p>ef</p>");
    document.body.append(layer);
    return layer;
  })()`);
}

test("layer points and story offsets map both ways, tokens counted and never entered", () => {
  const layer = twoFrameLayer();
  assert.equal(layer.querySelectorAll("[data-tarvo-story-offset-token]").length, 2, "the line break's newline and the separator");
  assert.equal(layer.textContent, "ab\ncd\nef");
  const describe = (point) => {
    const { node, offset } = point;
    const frame = (node.nodeType === 1 ? node : node.parentElement).closest(".dtp-story-edit-frame").dataset.storyFrameId;
    return node.nodeType === 3 ? [frame, node.data, offset] : [frame, node.nodeName, offset];
  };
  const cases = [
    { offset: 0, at: ["A", "ab", 0] },
    { offset: 2, at: ["A", "ab", 2], name: "before the line break's token" },
    { offset: 3, at: ["A", "cd", 0], name: "just after a token: the next visible text" },
    { offset: 5, at: ["B", "DIV", 0], name: "a shared boundary without affinity: before the next frame's separator" },
    { offset: 5, frame: "A", at: ["A", "cd", 2], name: "a shared boundary in the bookmarked frame" },
    { offset: 6, at: ["B", "ef", 0] },
    { offset: 99, at: ["B", "ef", 2], name: "past the end" },
  ];
  for (const entry of cases) {
    const point = app.run("linkedStoryDomPoint(value.layer, value.offset, value.frame)", { layer, offset: entry.offset, frame: entry.frame || "" });
    assert.deepEqual(describe(point), entry.at, entry.name || String(entry.offset));
    const back = run("linkedStoryGlobalPoint(value.layer, value.point.node, value.point.offset)", { layer, point });
    assert.deepEqual(back, { offset: Math.min(entry.offset, 8), frameId: entry.at[0] }, `${entry.name || entry.offset}: back`);
  }
  assert.deepEqual(run("linkedStoryGlobalPoint(value, value, 1)", layer), { offset: 5, frameId: "B" }, "the layer itself: its child's start");
  const range = app.run("linkedStoryRangeFromGlobalBookmark(value, { start: 4, end: 7, startFrameId: 'A', endFrameId: 'B' })", layer);
  assert.equal(range.toString(), "d\ne");
});

test("the range a key edits: a surrogate pair is one character, a newline merges, nothing before the start", () => {
  const html = "<p>a\u{1F600}b</p><p>cd</p>";
  const cases = [
    [{ start: 3, end: 3 }, "deleteContentBackward", { start: 1, end: 3 }],
    [{ start: 1, end: 1 }, "deleteContentForward", { start: 1, end: 3 }],
    [{ start: 5, end: 5 }, "deleteWordBackward", { start: 4, end: 5 }],
    [{ start: 0, end: 0 }, "deleteContentBackward", { start: 0, end: 0 }],
    [{ start: 7, end: 7 }, "deleteContentForward", { start: 7, end: 7 }],
    [{ start: 1, end: 3 }, "deleteContentBackward", { start: 1, end: 3 }],
    [{ start: 2, end: 2 }, "insertText", { start: 2, end: 2 }],
  ];
  for (const [bookmark, type, expected] of cases) {
    assert.deepEqual(run("linkedStoryEditRangeInText(value.bookmark, value.type, parseInertHtml(normalizeLinkedStoryRichHtml(value.html)).content.textContent)",
      { bookmark, type, html }), expected, `${type} at ${bookmark.start}`);
  }
});

test("the stale-echo guard refuses a repeated end only while an optimistic insert waits and the extra is not what was entered", () => {
  const cases = [
    ["hel", "hell", false, "l", false, "a composed letter equal to the last one, nothing pending"],
    ["hel", "hell", true, "l", false, "a composed letter while a typed insert waits"],
    ["hello", "hellolo", true, "", true, "a stale layer repeating the last two letters"],
    ["hello", "hellooo", true, "o", true, "two letters back while one was entered"],
    ["hello", "hellox", true, "", false, "not a repetition"],
    ["abc", "abcabcabc", true, "", true, "a three-letter unit twice"],
    ["abcd", "abcdcdc", true, "", false, "no unit divides the extra"],
    ["a", `a${"a".repeat(97)}`, true, "", false, "more than 96 characters"],
    ["", "aa", true, "", false, "nothing before"],
  ];
  for (const [before, after, pending, entered, stale, name] of cases) {
    assert.equal(run("linkedStoryStaleEcho(value.before, value.after, { pending: value.pending, entered: value.entered })",
      { before, after, pending, entered }), stale, name);
  }
});

// Two frames of one story on the first slide, the first being edited through its layer.
function editStory(html) {
  run(`(() => {
    loadProjectData(createBlankProject());
    const make = (spec) => Object.assign(defaultObject("text"), spec);
    project.slides[0].objects = [
      make({ id: "a", x: 40, y: 40, width: 300, height: 100 }),
      make({ id: "b", x: 400, y: 40, width: 300, height: 100, z: 2 }),
    ];
    project.slides[0].objects[0].content = { ...project.slides[0].objects[0].content, html: value, storyRootId: "a", nextFrameId: "b", prevFrameId: "" };
    project.slides[0].objects[1].content = { ...project.slides[0].objects[1].content, html: "", storyRootId: "a", prevFrameId: "a", nextFrameId: "" };
    resetHistory();
    renderAll();
    beginInlineTextEdit("a");
  })()`, html);
  return app.window.document.querySelector(".dtp-story-edit-layer");
}
const rootHtml = () => run("project.slides[0].objects[0].content.html");
const caret = (offset) => ({ rootId: "a", start: offset, end: offset, collapsed: true, startFrameId: "a", endFrameId: "a" });

test("the layer's edits: nothing to delete is no step, a failed edit is no step, a composed echo of the last letter stays", () => {
  const layer = editStory("<p>hel</p>");
  assert.ok(layer, "a layer over the story's frames");
  assert.deepEqual(run("inlineTextStoryContext.frameIds"), ["a", "b"]);
  assert.equal(run("replaceLinkedStorySelection('', 'deleteContentBackward', value)", caret(0)), false);
  assert.equal(run("history.length"), 1, "Backspace at the story's start records nothing");

  const warnings = [];
  app.window.console.warn = (...args) => warnings.push(args.map(String).join(" "));
  const flow = app.window.TarvoDtpTextFlow;
  app.window.TarvoDtpTextFlow = { ...flow, replaceHtmlRange: () => { throw new Error("The text could not be changed."); } };
  try {
    assert.equal(run("replaceLinkedStorySelection('x', 'insertText', value)", caret(3)), false, "a failed edit is a failure");
  } finally {
    app.window.TarvoDtpTextFlow = flow;
    app.window.console.warn = () => {};
  }
  assert.deepEqual([rootHtml(), run("history.length")], ["<p>hel</p>", 1]);
  assert.match(warnings[0], /linked story edit failed/);

  // A dead key: the web view puts the composed letter into the layer and ends the composition.
  const text = [...layer.querySelectorAll(".dtp-story-edit-frame-content")][0];
  const walker = app.window.document.createTreeWalker(text, app.window.NodeFilter.SHOW_TEXT);
  walker.nextNode().appendData("l");
  layer.dispatchEvent(new app.window.CompositionEvent("compositionend", { data: "l" }));
  assert.equal(rootHtml(), "<p>hell</p>");
  assert.equal(run("history.length"), 2);

  assert.equal(run("replaceLinkedStorySelection('o', 'insertText', value)", caret(4)), true);
  assert.equal(run("inlineTextStoryCanonicalEditPending"), true, "typed at a caret: shown at once, laid out later");
  assert.equal(rootHtml(), "<p>hello</p>");
  assert.equal(run("replaceLinkedStorySelection(value.html, 'insertParagraph', value.at)", { html: "<br>\n", at: caret(2) }), true);
  assert.equal(rootHtml(), "<p>he<br>\nllo</p>", "Enter is a line break inside the paragraph");
  run("finishInlineTextEdit(true)");
  assert.equal(app.window.document.querySelector(".dtp-story-edit-layer"), null);
});

test("a key typed inside a text run goes straight into the canonical markup and gives what the full edit gives", () => {
  const flow = app.window.TarvoDtpTextFlow;
  const stories = [
    "<p>hello world</p>",
    "<p>a <b>bold</b> &amp; <span style=\"color: red\" data-note=\"a>b\">red &lt;x&gt;</span>&nbsp;end</p>\n<p>second</p>",
    "<p>ab<br>\ncd</p>\n<ul><li>one</li>\n<li>two <i>it</i></li></ul>\n<p>  spaced  </p>",
    "<p>   </p>",
  ];
  const typed = ["ž", " ", "&", "<>", "\u00a0", "xy", "\n", "\u200b"];
  const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  let quick = 0;
  for (const source of stories) {
    const html = flow.normalizeStoryHtml(source);
    const length = app.window.document.createRange().createContextualFragment(html).textContent.length;
    for (let offset = 0; offset <= length; offset += 1) {
      for (const text of typed) {
        const fast = flow.insertCanonicalText(html, offset, text);
        if (fast === null) continue;
        quick += 1;
        assert.equal(fast, flow.replaceHtmlRange(html, offset, offset, escape(text)), `${JSON.stringify(text)} at ${offset} in ${html}`);
      }
    }
  }
  assert.ok(quick > 100, "most carets inside a run take the quick road");
  assert.equal(flow.insertCanonicalText("<p>ab</p>", 2, "x"), null, "the end of a run is left to the full edit");
  assert.equal(flow.insertCanonicalText("<p>ab</p>", 1, "\n"), null);
});

test("keys typed into a story through the layer: one step recorded after the paint, the story as a full edit and layout give it", async () => {
  const story = "<p>Students build slides and preview them.</p>\n<p>They <b>record</b> a take.</p>";
  // Typing steps fold by time; the page's clock stands still so a busy machine cannot split them.
  const now = app.window.Date.now();
  app.window.Date.now = () => now;
  const layer = editStory(story);
  assert.ok(layer);
  const flow = app.window.TarvoDtpTextFlow;
  let expected = run("linkedStoryCanonicalRoot(activeStoryFrame('a')).html");
  const keys = [[5, "x"], [6, "y"], [20, "&"], [50, "z"], [45, " "]];
  for (const [offset, key] of keys) {
    expected = flow.replaceHtmlRange(expected, offset, offset, key.replace(/&/g, "&amp;"));
    assert.equal(run("replaceLinkedStorySelection(value.key, 'insertText', value.at)", { key: key.replace(/&/g, "&amp;"), at: caret(offset) }), true);
  }
  assert.equal(rootHtml(), expected);
  assert.equal(run("history.length"), 1, "the typed step waits for the paint");
  run("flushLinkedStoryTypingCommit()");
  assert.equal(run("history.length"), 2, "the keys are one step");
  run("runLinkedStoryLiveReflow()");
  const shown = run("[...document.querySelectorAll('.dtp-story-edit-layer .dtp-story-edit-frame')].map((frame) => frame.dataset.storyStart + '-' + frame.dataset.storyEnd)");
  const fresh = run("[...TarvoDtpTextFlow.layoutChain(project, TarvoDtpTextFlow.chain(project, 'a'))].map(([, slice]) => slice.start + '-' + slice.end)");
  assert.deepEqual(shown, fresh, "the layer shows the slices of a full layout");
  const original = flow.normalizeStoryHtml(story);
  assert.equal(run("replaceLinkedStorySelection('q', 'insertText', value)", caret(3)), true);
  run("undo()");
  assert.equal(rootHtml(), original, "undo records the waiting key in its step first and takes the step back");
  run("redo()");
  assert.equal(rootHtml(), flow.replaceHtmlRange(expected, 3, 3, "q"));
  run("finishInlineTextEdit(true)");
});
