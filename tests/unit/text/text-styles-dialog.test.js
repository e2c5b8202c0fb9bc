"use strict";
// The Text Styles dialog on the editor page's fragments in jsdom: what it selects when opened, which
// parents it offers, following a parent, and that Cancel leaves the document and its history as found.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
app.run("translations = value", require("../../../assets/i18n/en.json"));
const doc = app.window.document;
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};

// One text frame with the given html, the paragraph styles given after the built-ins, a fresh history.
function fresh(html, paragraphStyles = []) {
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    currentSlide().objects = [Object.assign(defaultObject("text"), { id: "a", x: 20, y: 20, width: 400, height: 150,
      content: { html: value.html, text: richTextPlainText(value.html) } })];
    project.paragraphStyles = ensureSlidoraBuiltinParagraphStyles(project.paragraphStyles.concat(value.styles.map((style, index) => normalizeParagraphStyle(style, index))));
    project.characterStyles = [normalizeCharacterStyle({ id: "accent", name: "Accent", style: { color: "#ff0000" } }, 0)];
    refreshAllTextStyleReferences(project);
    resetHistory();
    clearSelection();
    renderAll();
  })()`, { html, styles: paragraphStyles });
}

const field = (key) => doc.querySelector(`#textStyleEditor [data-text-style-field="${key}"]`);
function setField(key, value) {
  const element = field(key);
  element.value = value;
  element.dispatchEvent(new app.window.Event("change", { bubbles: true }));
}
const click = (element) => element.dispatchEvent(new app.window.MouseEvent("click", { bubbles: true }));
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const style = (id) => run("textStyleById('paragraph', value, project)", id);
const resolved = (id) => run("resolvedTextStyle('paragraph', value, project)", id);

test("opening during an edit ends it and selects the paragraph style at the caret", () => {
  fresh('<p>Intro</p><p data-tarvo-paragraph-style="heading2">Topic</p>');
  run("setSelection(['a'], 'a'); inlineTextEditId = 'a'; renderCanvas()");
  run("inlineTextSelectionBookmark = { start: 7, end: 7, collapsed: true }; inlineTextSelectionRange = null");
  assert.equal(run("openTextStylesDialog()"), true);
  assert.equal(run("inlineTextEditId"), "", "the edit ended");
  assert.equal(run("textStyleDialogSelectedId"), "heading2");
  assert.equal(doc.getElementById("textStylesDialog").classList.contains("hidden"), false);
  assert.equal(doc.querySelector('#textStylesList [aria-selected="true"]').dataset.textStyleId, "heading2");
  assert.match(doc.querySelector('#textStylesList [data-text-style-id="heading2"]').textContent, /Inter · 27 px · 1\.15×/);
  run("closeTextStylesDialog()");
});

test("a parent that depends on the style is refused and never offered", () => {
  fresh("<p>x</p>", [{ id: "base", name: "Base", style: { fontSize: 20 } }, { id: "child", name: "Child", basedOn: "base" },
    { id: "grandchild", name: "Grandchild", basedOn: "child" }]);
  run("openTextStylesDialog(); textStyleDialogSelectedId = 'base'; renderTextStylesDialog()");
  const offered = [...field("basedOn").options].map((option) => option.value);
  assert.ok(offered.includes("heading1") && offered.includes(""));
  for (const id of ["base", "child", "grandchild"]) assert.ok(!offered.includes(id), `${id} is not offered`);
  const forged = doc.createElement("option");
  forged.value = "grandchild";
  field("basedOn").append(forged);
  setField("basedOn", "grandchild");
  assert.equal(style("base").basedOn, "", "refused");
  assert.equal(run("textStyleDialogDirty"), false);
  run("closeTextStylesDialog()");
});

test("Use Parent Formatting follows the parent until the style's own value is edited", () => {
  fresh("<p>x</p>", [{ id: "parent", name: "Parent", style: { fontSize: 20, color: "#112233" } },
    { id: "own", name: "Own", basedOn: "parent", style: { fontSize: 50, color: "#445566" }, _explicit: ["fontSize", "color"] }]);
  run("openTextStylesDialog(); textStyleDialogSelectedId = 'own'; renderTextStylesDialog()");
  assert.equal(resolved("own").fontSize, 50);
  click(doc.querySelector("[data-text-style-use-parent]"));
  assert.deepEqual([resolved("own").fontSize, resolved("own").color], [20, "#112233"]);
  run("textStyleDialogSelectedId = 'parent'; renderTextStylesDialog()");
  setField("fontSize", "30");
  assert.equal(resolved("own").fontSize, 30, "follows the parent");
  run("textStyleDialogSelectedId = 'own'; renderTextStylesDialog()");
  setField("fontSize", "12");
  run("textStyleDialogSelectedId = 'parent'; renderTextStylesDialog()");
  setField("fontSize", "40");
  setField("color", "#abcdef");
  assert.deepEqual([resolved("own").fontSize, resolved("own").color], [12, "#abcdef"], "its own size stays, the colour still follows");
  run("applyTextStylesDialog()");
});

test("Delete then Cancel brings the style and its links back, with no step and a clean document", async () => {
  fresh('<p data-tarvo-paragraph-style="quote">Words</p>', [{ id: "quote", name: "Quote", style: { fontSize: 30, color: "#884400" } }]);
  const before = run("currentSlide().objects[0].content");
  run("installEditorSeams({ confirm: () => Promise.resolve(true) })");
  run("openTextStylesDialog(); textStyleDialogSelectedId = 'quote'; renderTextStylesDialog()");
  click(doc.getElementById("deleteTextStyleButton"));
  await settle();
  assert.equal(style("quote"), null);
  assert.doesNotMatch(run("currentSlide().objects[0].content.html"), /data-tarvo-paragraph-style/, "the text is unlinked");
  assert.match(run("currentSlide().objects[0].content.html"), /font-size: ?30px/, "and looks the same");
  assert.equal(run("dirty"), true);
  click(doc.getElementById("cancelTextStylesDialogButton"));
  await settle();
  assert.equal(style("quote").name, "Quote");
  assert.deepEqual(run("currentSlide().objects[0].content"), before);
  assert.deepEqual([run("history.length"), run("dirty")], [1, false]);
  assert.equal(doc.getElementById("textStylesDialog").classList.contains("hidden"), true);
});

test("Reset only for built-in paragraph styles; Delete never for them", () => {
  fresh("<p>x</p>", [{ id: "mine", name: "Mine" }]);
  run("openTextStylesDialog()");
  const states = () => ["resetTextStylesDialogButton", "deleteTextStyleButton", "duplicateTextStyleButton"].map((id) => doc.getElementById(id).disabled);
  const cases = [["paragraph", "title", [false, true, false]], ["paragraph", "mine", [true, false, false]], ["character", "accent", [true, false, false]],
    ["character", "", [true, true, true]]];
  for (const [kind, id, expected] of cases) {
    run("textStyleDialogKind = value[0]; textStyleDialogSelectedId = value[1]; renderTextStylesDialog()", [kind, id]);
    assert.deepEqual(states(), expected, `${kind} ${id || "none"}`);
  }
  run("textStyleDialogKind = 'paragraph'; textStyleDialogSelectedId = 'title'; renderTextStylesDialog()");
  setField("fontSize", "90");
  click(doc.getElementById("resetTextStylesDialogButton"));
  assert.equal(style("title").style.fontSize, 38);
  run("closeTextStylesDialog()");
});

test("Apply records everything as one step; new and duplicated styles are named from the list", () => {
  fresh('<p data-tarvo-paragraph-style="heading1">Head</p>');
  run("openTextStylesDialog()");
  click(doc.getElementById("newTextStyleButton"));
  assert.equal(style(run("textStyleDialogSelectedId")).name, "Paragraph Style 6");
  click(doc.getElementById("duplicateTextStyleButton"));
  assert.equal(style(run("textStyleDialogSelectedId")).name, "Copy of Paragraph Style 6");
  run("textStyleDialogSelectedId = 'heading1'; renderTextStylesDialog()");
  setField("fontSize", "44");
  setField("name", "  ");
  assert.equal(style("heading1").name, "Heading 1", "an empty name keeps the old one");
  click(doc.getElementById("applyTextStylesDialogButton"));
  assert.equal(run("history.length"), 2);
  assert.match(run("currentSlide().objects[0].content.html"), /font-size: ?44px/);
  assert.equal(run("textStyleList('paragraph', project).length"), 7);
  run("undo()");
  assert.equal(run("textStyleList('paragraph', project).length"), 5, "one undo takes it all back");
  run("openTextStylesDialog(); textStyleDialogSelectedId = 'heading1'; renderTextStylesDialog()");
  setField("fontSize", "99");
  setField("fontSize", "32");
  run("applyTextStylesDialog()");
  assert.deepEqual([run("history.length"), run("dirty")], [2, false], "changes that cancel out add no step and leave it clean");
});

test("in Croatian the built-in styles show their Croatian names, and a name left as shown stays English in the document", () => {
  const croatian = require("../../../assets/i18n/hr.json");
  run("translations = value", croatian);
  try {
    fresh("<p>x</p>", [{ id: "mine", name: "Mine" }]);
    run("openTextStylesDialog(); textStyleDialogSelectedId = 'heading1'; renderTextStylesDialog()");
    const names = [...doc.querySelectorAll("#textStylesList .text-style-row-name")].map((name) => name.textContent);
    assert.deepEqual(names, [croatian.normal, croatian.title, croatian.heading1, croatian.heading2, croatian.heading3, "Mine"]);
    assert.equal(field("name").value, croatian.heading1);
    assert.ok([...field("basedOn").options].some((option) => option.textContent === croatian.normal), "the parents too");
    setField("name", croatian.heading1);
    assert.equal(style("heading1").name, "Heading 1");
    setField("name", "Naslov poglavlja");
    assert.equal(style("heading1").name, "Naslov poglavlja");
    run("closeTextStylesDialog()");
  } finally {
    run("translations = value", require("../../../assets/i18n/en.json"));
  }
});
