"use strict";
// Text formatting rules on the editor page's fragments in jsdom: change of case, link addresses, colour
// reading, caret bookmarks, and named styles applied with and without an edit.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

// With the text flow, so that a story spans frames and slides as on the page.
const app = loadEditorApp({ scripts: ["editor/assets/js/dtp-text-flow.js"] });
app.run("translations = value", require("../../../assets/i18n/en.json"));
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};

// One slide with the given text frames ({id, html}), nothing selected, a fresh history.
function fresh(frames) {
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    currentSlide().objects = value.map((entry, index) => Object.assign(defaultObject("text"), {
      id: entry.id, x: 20, y: 20 + index * 200, width: 400, height: 150, content: { html: entry.html, text: richTextPlainText(entry.html) } }));
    project.characterStyles = [normalizeCharacterStyle({ id: "accent", name: "Accent", style: { color: "#ff0000" } }, 0)];
    resetHistory();
    clearSelection();
    renderAll();
  })()`, frames);
  app.toasts.length = 0;
}

const html = (id) => run("currentSlide().objects.find((entry) => entry.id === value).content.html", id);

// Edits the frame with the given characters selected, as the inline editor would have captured them.
function editWithSelection(id, start, end) {
  run("setSelection([value], value); inlineTextEditId = value; renderCanvas();", id);
  run("inlineTextSelectionBookmark = { start: value.start, end: value.end, collapsed: value.start === value.end }", { start, end });
}

test("change of case: capitalize starts words after marks, keeps apostrophes inside words and lowers nothing", () => {
  const cases = [
    ["don't stop", "capitalize", "Don't Stop"],
    ["it's", "capitalize", "It's"],
    ["'quoted' words", "capitalize", "'Quoted' Words"],
    ["o-la", "capitalize", "O-La"],
    ["(ab) [cd] {ef}", "capitalize", "(Ab) [Cd] {Ef}"],
    ["NASA rocks", "capitalize", "NASA Rocks"],
    ["a/b \u201cc\u201d \u2018d \u2013e \u2014f \"g", "capitalize", "A/B \u201cC\u201d \u2018D \u2013E \u2014F \"G"],
    ["Mixed Case", "uppercase", "MIXED CASE"],
    ["Mixed Case", "lowercase", "mixed case"],
    ["odd", "sideways", "ODD"],
  ];
  for (const [text, mode, expected] of cases) assert.equal(run("transformedCaseText(value[0], value[1])", [text, mode]), expected, `${mode} ${text}`);
  assert.equal(run("transformedCaseText('llo there', 'capitalize', 'he')"), "llo There", "a run that continues a word does not start one");
});

test("link addresses: www gets https, only web, mail and anchor addresses pass", () => {
  const cases = [["  www.x.org ", "https://www.x.org"], ["HTTPS://A.b", "HTTPS://A.b"], ["mailto:a@b.c", "mailto:a@b.c"], ["#top", "#top"],
    ["ftp://x.org", ""], ["javascript:alert(1)", ""], ["http:x", ""], ["", ""]];
  for (const [given, expected] of cases) assert.equal(run("normalizeInlineLinkUrl(value)", given), expected, given);
});

test("colours read as six-digit lower-case hex, anything else as the fallback", () => {
  const cases = [["#ABCDEF", "#abcdef"], ["#f0a", "#ff00aa"], ["rgb(255, 0, 12)", "#ff000c"], ["rgba(300, -4, 16.4, .5)", "#ff0010"],
    ["red", "#17202a"], ["", "#17202a"]];
  for (const [given, expected] of cases) assert.equal(run("cssColorToHex(value)", given), expected, given);
});

test("bookmarks and ranges round-trip across nodes, and clamp past the end", () => {
  const surface = app.window.document.createElement("div");
  surface.innerHTML = "<p>ab<b>cd</b></p><p></p><p>ef</p>";
  app.window.document.body.append(surface);
  for (const [start, end] of [[0, 0], [1, 3], [2, 4], [4, 6], [6, 6]]) {
    const range = app.run("rangeFromSelectionBookmark(value.surface, value.bookmark)", { surface, bookmark: { start, end } });
    assert.deepEqual(run("selectionBookmarkFromRange(value.surface, value.range)", { surface, range }), { start, end, collapsed: start === end });
  }
  const past = app.run("rangeFromSelectionBookmark(value, { start: 40, end: 90 })", surface);
  assert.equal(past.startContainer.data, "ef");
  assert.equal(past.startOffset, 2);
  surface.remove();
});

test("named styles: a character style needs selected text; a paragraph style without an edit covers the whole story", () => {
  fresh([{ id: "a", html: "<p>One</p><p>Two</p>" }]);
  run("setSelection(['a'], 'a')");
  assert.equal(run("applyNamedTextStyle('character', 'accent')"), false);
  assert.deepEqual(app.toasts.at(-1), { message: "Select text before applying a Character Style.", kind: "error" });
  assert.equal(run("applyNamedTextStyle('paragraph', 'heading1')"), true);
  assert.equal((html("a").match(/data-tarvo-paragraph-style="heading1"/g) || []).length, 2, "both paragraphs");
  assert.equal(run("historyIndex"), 1);
  assert.equal(run("currentAppliedTextStyleId('paragraph', currentSlide().objects[0])"), "heading1");
  assert.equal(run("applyNamedTextStyle('paragraph', 'heading1')"), false, "nothing changed, no step");
  assert.equal(run("historyIndex"), 1);
});

test("named styles during an edit: the selected characters take the style, and a mixed range reads as none", () => {
  fresh([{ id: "a", html: "<p>Alpha beta</p><p>Gamma</p>" }]);
  editWithSelection("a", 6, 10);
  assert.equal(run("applyNamedTextStyle('character', 'accent')"), true);
  assert.match(html("a"), /<p>Alpha <span [^>]*data-tarvo-character-style="accent"[^>]*>beta<\/span><\/p>/);
  const frame = "currentSlide().objects[0]";
  run("inlineTextSelectionBookmark = { start: 6, end: 10, collapsed: false }");
  assert.equal(run(`currentAppliedTextStyleId('character', ${frame})`), "accent");
  run("inlineTextSelectionBookmark = { start: 3, end: 10, collapsed: false }");
  assert.equal(run(`currentAppliedTextStyleId('character', ${frame})`), "", "half styled, half not");
  run("renderCanvas(); inlineTextSelectionRange = null; inlineTextSelectionBookmark = { start: 2, end: 12, collapsed: false }");
  run("applyNamedTextStyle('paragraph', 'title')");
  run("renderCanvas(); inlineTextSelectionRange = null; inlineTextSelectionBookmark = { start: 0, end: 12, collapsed: false }");
  assert.equal(run(`currentAppliedTextStyleId('paragraph', ${frame})`), "title");
  fresh([{ id: "b", html: '<p data-tarvo-paragraph-style="title">One</p><p>Two</p>' }]);
  editWithSelection("b", 1, 5);
  assert.equal(run("currentAppliedTextStyleId('paragraph', currentSlide().objects[0])"), "", "two paragraphs, two styles");
  run("inlineTextEditId = ''");
});

test("named styles in a story edited on its second slide reach the story's first frame on the slide before", () => {
  fresh([{ id: "root", html: "<p>First part</p><p>Second part</p>" }]);
  run(`(() => {
    const root = currentSlide().objects[0];
    const next = Object.assign(defaultObject("text"), { id: "next", x: 20, y: 20, width: 400, height: 150,
      content: { html: "", text: "", storyRootId: "root", prevFrameId: "root", nextFrameId: "" } });
    Object.assign(root.content, { storyRootId: "root", prevFrameId: "", nextFrameId: "next" });
    const second = createBlankProject().slides[0];
    second.id = "slide-two";
    second.objects = [next];
    project.slides.push(second);
    resetHistory();
    currentSlideId = "slide-two";
    setSelection(["next"], "next");
    inlineTextEditId = "next";
    inlineTextStoryContext = { rootId: "root" };
    inlineTextStoryGlobalBookmark = { rootId: "root", start: 11, end: 22, collapsed: false };
    const layer = document.createElement("div");
    layer.className = "dtp-story-edit-layer";
    activeInlineTextElement = () => layer;
  })()`);
  assert.equal(run("applyNamedTextStyle('paragraph', 'heading1')"), true);
  const root = run("project.slides[0].objects[0].content.html");
  assert.match(root, /<p>First part<\/p>\s*<p [^>]*data-tarvo-paragraph-style="heading1"[^>]*>Second part<\/p>/);
  run("inlineTextEditId = ''; inlineTextStoryContext = null; inlineTextStoryGlobalBookmark = null");
});

test("labels: only an unlocked shape or flowchart edits; the shape toolbar records its toggles; ending stores the text once", () => {
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    const make = (type, id, extra) => Object.assign(defaultObject(type), { id }, extra);
    currentSlide().objects = [make("shape", "s", { content: { text: "Old" } }), make("shape", "locked", { locked: true }),
      make("flowchart", "f", { content: { text: "Step" } }), make("shape", "t", { content: { text: "Other" } })];
    resetHistory();
    renderAll();
  })()`);
  const doc = app.window.document;
  const shape = () => run("currentSlide().objects[0]");
  assert.equal(run("beginShapeTextEdit('locked')"), false);
  assert.equal(run("beginFlowchartTextEdit('s')"), false, "a shape is no flowchart");
  assert.equal(run("beginShapeTextEdit('s')"), true);
  const label = doc.querySelector('#canvas .canvas-object[data-object-id="s"] .inline-shape-editing');
  assert.equal(label.isContentEditable || label.contentEditable === "true", true);
  const bold = doc.querySelector('.shape-text-toolbar [data-shape-format="bold"]');
  bold.dispatchEvent(new app.window.MouseEvent("click", { bubbles: true }));
  assert.equal(shape().style.fontWeight, "700");
  assert.equal(label.style.fontWeight, "700", "shown on the label at once");
  assert.equal(run("historyIndex"), 1);
  bold.dispatchEvent(new app.window.MouseEvent("click", { bubbles: true }));
  assert.equal(shape().style.fontWeight, "400");
  label.textContent = "New words";
  assert.equal(run("beginFlowchartTextEdit('f')"), true, "another label's edit ends this one");
  assert.equal(shape().content.text, "New words");
  // The bar stays on the page, hidden: one appearing over the canvas repaints the whole slide in WebKitGTK.
  const bar = doc.querySelector(".shape-text-toolbar");
  assert.deepEqual([doc.querySelectorAll(".shape-text-toolbar").length, bar.inert, bar.style.visibility, bar.getAttribute("aria-hidden")], [1, true, "hidden", "true"]);
  assert.equal(doc.querySelector(".inline-text-toolbar"), null, "never taken for a text frame's bar");
  assert.equal(run("shapeTextEditId"), "");
  assert.equal(run("historyIndex"), 3);
  assert.equal(run("finishFlowchartTextEdit()"), true);
  assert.equal(run("flowchartTextEditId"), "");
  assert.equal(run("finishFlowchartTextEdit()"), false, "nothing left to end");
  assert.equal(run("beginShapeTextEdit('s')"), true);
  assert.deepEqual([doc.querySelector(".shape-text-toolbar"), bar.inert, bar.style.visibility], [bar, false, ""], "the same bar shows again");
  bar.querySelector('[data-shape-format="italic"]').dispatchEvent(new app.window.MouseEvent("click", { bubbles: true }));
  assert.equal(shape().style.fontStyle, "italic", "its buttons act once, on the label edited now");
  assert.equal(run("historyIndex"), 4);
  assert.equal(run("finishShapeTextEdit()"), true);
  // Another label of the same look keeps the bar's fields, which act on the label edited now.
  run("currentSlide().objects[0].style.fontStyle = 'normal'; currentSlide().objects[3].style = { ...currentSlide().objects[0].style }");
  assert.equal(run("beginShapeTextEdit('s')"), true);
  const italic = bar.querySelector('[data-shape-format="italic"]');
  assert.equal(run("beginShapeTextEdit('t')"), true);
  assert.equal(bar.querySelector('[data-shape-format="italic"]'), italic, "not filled again");
  italic.dispatchEvent(new app.window.MouseEvent("click", { bubbles: true }));
  assert.deepEqual([run("currentSlide().objects[3].style.fontStyle"), shape().style.fontStyle], ["italic", "normal"]);
  assert.equal(run("finishShapeTextEdit()"), true);
});
