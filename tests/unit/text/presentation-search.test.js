"use strict";
// Find and replace across the presentation in jsdom: what is searched (visible text only), replacing
// inside rich text, tables, charts and web objects, stepping and replacing through the panel, steps
// after edits that equal a fresh search, going to a slide, and replacing a font everywhere.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js", "editor/assets/js/dtp-text-flow.js"] });
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};
const doc = app.window.document;

// Slides of objects ({type, ...fields}); the master page gets its own objects.
function freshDeck(slides, masterObjects = []) {
  run(`(() => {
    loadProjectData(createBlankProject());
    const make = (entry) => Object.assign(defaultObject(entry.type), entry);
    project.master.objects = value.masterObjects.map(make);
    project.slides = value.slides.map((objects, index) => ({ ...createBlankProject().slides[0], id: "s" + (index + 1), name: "Slide " + (index + 1), objects: objects.map(make) }));
    currentSlideId = "s1";
    resetHistory();
  })()`, { slides, masterObjects });
  app.toasts.length = 0;
}

const entries = (query) => run(`presentationSearchEntries({}).filter((entry) => TarvoUI.searchTextRanges(entry.text, value, {}).length)
  .map((entry) => entry.id)`, query);
const objectOf = (slideIndex, objectId) => run("project.slides[value.slide].objects.find((entry) => entry.id === value.id)", { slide: slideIndex, id: objectId });

test("only text a user sees is searched: no master layers, a linked story in its root only", () => {
  freshDeck([[
    { id: "a", type: "text", content: { html: "<p>alpha beta</p>", storyRootId: "a", nextFrameId: "b" } },
    { id: "b", type: "text", content: { html: "<p>stale beta</p>", storyRootId: "a", prevFrameId: "a", nextFrameId: "c" } },
    { id: "c", type: "text", content: { html: "<p>stale beta</p>", storyRootId: "a", prevFrameId: "b" } },
    { id: "pic", type: "image", name: "beta picture" },
  ]], [{ id: "m", type: "text", content: { html: "<p>masterword beta</p>" } }]);
  assert.deepEqual(entries("masterword"), []);
  assert.deepEqual(entries("stale"), []);
  assert.deepEqual(entries("beta"), ["object:s1:a", "object:s1:pic"]);
});

test("replace all changes text runs, cells, chart and web segments, and never an image name", () => {
  freshDeck([[
    { id: "t", type: "text", content: { html: "<p>cat <b>ca</b>t &amp; cat</p>" } },
    { id: "tab", type: "table", content: { rows: 1, columns: 3, cells: [["cat", "dog", "cat cat"]] } },
    { id: "ch", type: "chart", content: { title: "cats", categories: ["cat", "dog"], series: [{ name: "cat food", values: [1, 2] }] } },
    { id: "w", type: "web", content: { title: "cat", url: "https://cat.example/" } },
    { id: "pic", type: "image", name: "cat picture" },
    { id: "f", type: "formula", content: { latex: "cat^2" } },
  ]]);
  const replaced = run("replaceEveryPresentationSearchHit('cat', 'dog', { matchCase: false, wholeWords: false })");
  assert.equal(replaced.count, 11);
  assert.equal(objectOf(0, "t").content.html, "<p>dog <b>ca</b>t &amp; dog</p>");
  assert.equal(objectOf(0, "t").content.text, "dog cat & dog");
  assert.deepEqual(objectOf(0, "tab").content.cells, [["dog", "dog", "dog dog"]]);
  const chart = objectOf(0, "ch").content;
  assert.deepEqual([chart.title, chart.categories, chart.series[0].name], ["dogs", ["dog", "dog"], "dog food"]);
  assert.deepEqual(objectOf(0, "w").content, { ...objectOf(0, "w").content, title: "dog", url: "https://dog.example/" });
  assert.equal(objectOf(0, "pic").name, "cat picture");
  assert.equal(objectOf(0, "f").content.latex, "dog^2");
  assert.match(objectOf(0, "f").content.mathml, /<mi>d<\/mi>/);
  assert.equal(run("history.length"), 2);
});

test("replacing in rich text leaves text and fonts as a fresh parse of the new HTML reads them", () => {
  freshDeck([[{ id: "t", type: "text", content: { html: '<p>cat <span style="font-family: Lora">cat</span> <font face="Arial">bird</font></p>' } }]]);
  const fonts = () => run("[...collectObjectFonts(project.slides[0].objects[0], new Set())]");
  assert.deepEqual(fonts(), ["Inter", "Lora", "Arial"]);
  run("replaceEveryPresentationSearchHit('cat', '', {})");
  const content = objectOf(0, "t").content;
  assert.equal(content.html, '<p>  <font face="Arial">bird</font></p>', "the emptied span goes with its font");
  assert.equal(content.text, "  bird");
  assert.deepEqual(fonts(), ["Inter", "Arial"]);
  run("richTextFontMemo.clear()");
  assert.deepEqual(fonts(), ["Inter", "Arial"]);

  // A whole word at the edge of a run is replaced even where the whole text runs on past it.
  freshDeck([[{ id: "t", type: "text", content: { html: "<p><b>cat</b>s</p>" } }, { id: "u", type: "text", content: { html: "<p>bird</p>" } }]]);
  assert.equal(run("replaceEveryPresentationSearchHit('cat', 'dog', { wholeWords: true })").count, 1);
  assert.deepEqual([objectOf(0, "t").content.html, objectOf(0, "t").content.text, objectOf(0, "u").content.html], ["<p><b>dog</b>s</p>", "dogs", "<p>bird</p>"]);
});

// Rich text as editing leaves it and worse: runs nested in any order, lists, links, break, character
// references, zero-width and no-break spaces, elements the sanitiser unwraps.
function generatedRichText(seed) {
  let state = seed;
  const next = (n) => { state = (state * 1103515245 + 12345) % 2147483648; return state % n; };
  const tags = ["p", "div", "span", "b", "i", "u", "s", "sub", "sup", "strong", "em", "a", "font", "ul", "ol", "li", "table", "h1"];
  const attrs = ['style="color: red"', 'style="font-family: Lora"', 'href="https://x.y" target="_blank"', 'face="Arial"',
    'data-tarvo-character-style="c"', 'onclick="x()"', ""];
  const texts = ["Sava", "sava ", " Sava!", "\u200b", "x", "\n", "Sava\u200b", "Sava x", "xSava", "&amp;", "&lt;", "\u00a0"];
  const build = (depth) => {
    let out = "";
    for (let count = 1 + next(3); count > 0; count -= 1) {
      if (depth > 3 || next(3) === 0) out += next(6) === 0 ? "<br>" : texts[next(texts.length)];
      else {
        const tag = tags[next(tags.length)];
        out += `<${tag} ${attrs[next(attrs.length)]}>${build(depth + 1)}</${tag}>`;
      }
    }
    return out;
  };
  // Most texts hold no character reference, which sends a fragment the parsed way.
  return build(0).replace(/&amp;|&lt;|\u00a0/g, (reference) => (next(4) ? "x" : reference));
}

test("replacing in markup as written gives what replacing in the parsed text gives", () => {
  const cases = [["Sava", "Drava", {}], ["sava", "", { matchCase: true }], ["Sava", "\u200b", {}], ["Sava", "a&b<c>\u00a0", { wholeWords: true }],
    ["x", "Sava", {}]];
  let written = 0;
  for (let seed = 1; seed <= 300; seed += 1) {
    const html = run("normalizeRichTextContent({ html: value }).html", generatedRichText(seed));
    if (run("Boolean(cleanRichTextSegments(value))", html)) written += 1;
    for (const [find, replacement, options] of cases) {
      const value = { html, find, replacement, options };
      const parsed = run("replaceTextInParsedHtml(value.html, value.find, value.replacement, value.options)", value);
      assert.deepEqual(run("replaceTextInHtml(value.html, value.find, value.replacement, value.options)", value), parsed, `${html} / ${find} → ${replacement}`);
    }
  }
  assert.ok(written > 100, `${written} of 300 fragments replaced as written`);

  // Markup read as written only where a parser would build it as written.
  const gate = [
    ['<p>a <span style="color:red">b</span><br>c</p>', true], ["<ul><li>a<ul><li>b</li></ul></li></ul>", true], ["<span><div>a</div></span>", true],
    ["<p><p>a</p></p>", false], ["<p><span><div>a</div></span></p>", false], ["<li><div><li>a</li></div></li>", false], ["<a><a>x</a></a>", false],
    ["<p>a<br></br></p>", false], ["<p>a &amp; b</p>", false], ["<p title='x'>a</p>", false], ["<p>a\r</p>", false], ["<p>a</span>", false],
    ["<p><table>a</table></p>", false], ["<p>a</p><!-- b -->", false],
  ];
  for (const [markup, asWritten] of gate) {
    assert.equal(run("rememberRichTextPlainText(value, ''); rememberCleanRichTextMarkup(value); Boolean(cleanRichTextSegments(value))", markup), asWritten, markup);
  }
  assert.equal(run("Boolean(cleanRichTextSegments(value))", "<p>never sanitised</p>"), false);
});

test("replacing one hit: across runs, with entities, in one table cell, or nowhere", () => {
  const cases = [
    ["<p>ab<b>cd</b>ef</p>", { start: 1, end: 5 }, "X", "<p>aXf</p>"],
    ["<p>a &amp; b</p>", { start: 2, end: 3 }, "<and>", "<p>a &lt;and&gt; b</p>"],
    ["<p>a</p><p>b</p>", { start: 1, end: 2 }, "c", "<p>a</p><p>c</p>"],
  ];
  for (const [html, range, replacement, expected] of cases) {
    assert.equal(run("replaceHtmlTextRange(value.html, value.range, value.replacement).html", { html, range, replacement }), expected);
  }
  assert.deepEqual(run("replaceHtmlTextRange('<p>ab</p>', { start: 5, end: 6 }, 'x')"), { html: "<p>ab</p>", changed: false });

  freshDeck([[{ id: "tab", type: "table", content: { rows: 2, columns: 2, cells: [["one", "two"], ["two", "x"]] } }]]);
  const hit = (start, end) => ({ entry: { kind: "object", slideId: "s1", objectId: "tab" }, range: { start, end } });
  assert.equal(run("replacePresentationSearchHit(value, 'TWO')", hit(8, 11)), true);
  assert.deepEqual(objectOf(0, "tab").content.cells, [["one", "two"], ["TWO", "x"]]);
  assert.equal(run("replacePresentationSearchHit(value, 'Q')", hit(2, 5)), false, "a range over two cells changes nothing");
});

test("the panel steps with wrap-around, replaces the current hit and goes on after a replacement holding the match", () => {
  freshDeck([
    [{ id: "a", type: "text", content: { html: "<p>a a</p>" } }],
    [{ id: "tab", type: "table", content: { rows: 1, columns: 2, cells: [["a", "b"]] } }],
  ]);
  assert.equal(run("openPresentationSearchDialog('replace')"), true);
  assert.equal(doc.getElementById("presentationReplaceField").classList.contains("hidden"), false);
  doc.getElementById("presentationFindInput").value = "a";
  const status = () => doc.getElementById("presentationFindStatus").textContent;
  const keydown = (init) => doc.getElementById("presentationFindInput").dispatchEvent(new app.window.KeyboardEvent("keydown", { bubbles: true, ...init }));
  keydown({ key: "Enter" });
  assert.equal(status(), "1 / 3");
  keydown({ key: "Enter", shiftKey: true });
  assert.equal(status(), "3 / 3");
  assert.deepEqual(run("[currentSlideId, [...selectedObjectIds]]"), ["s2", ["tab"]]);
  keydown({ key: "Enter" });
  assert.equal(status(), "1 / 3");

  doc.getElementById("presentationReplaceInput").value = "ab";
  doc.getElementById("presentationReplaceCurrent").click();
  assert.equal(objectOf(0, "a").content.text, "ab a");
  assert.equal(status(), "2 / 3", "the next hit is the one after the replaced text");
  doc.getElementById("presentationReplaceCurrent").click();
  assert.equal(objectOf(0, "a").content.text, "ab ab");
  assert.equal(status(), "3 / 3");
  doc.getElementById("presentationReplaceCurrent").click();
  assert.deepEqual(objectOf(1, "tab").content.cells, [["ab", "b"]]);
  assert.equal(run("history.length"), 4);

  doc.getElementById("presentationFindInput").value = "zzz";
  doc.getElementById("presentationReplaceAll").click();
  assert.deepEqual(app.toasts.at(-1), { message: "No matching commands, slides, objects or resources.", kind: "error" });
  doc.getElementById("presentationFindInput").value = "ab";
  doc.getElementById("presentationReplaceInput").value = "c";
  doc.getElementById("presentationReplaceAll").click();
  assert.deepEqual(app.toasts.at(-1), { message: "Replace All: 3", kind: "success" });
  doc.getElementById("presentationFindInput").dispatchEvent(new app.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  assert.equal(doc.getElementById("presentationFindPanel").classList.contains("hidden"), true);
});

// A second editor that opens a copy of the document and searches it from nothing: what any search of
// the same document must find, [entry id, start, end] a hit.
const oracle = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js", "editor/assets/js/dtp-text-flow.js"] });
const freshHits = (query) => JSON.parse(oracle.run(`loadProjectData(value.documentData);
  JSON.stringify(presentationSearchEntries({}).flatMap((entry) => TarvoUI.searchTextRanges(entry.text, value.query, {})
    .map((range) => [entry.id, range.start, range.end])))`, { documentData: run("project"), query }));

test("after any edit a step finds what a fresh search finds, and replacing reaches the live objects", () => {
  freshDeck([
    [{ id: "a", type: "text", content: { html: "<p>Sava and Sava</p>" } }, { id: "t", type: "table", content: { rows: 1, columns: 2, cells: [["Sava", "x"]] } }],
    [{ id: "b", type: "text", content: { html: "<p>stale Sava</p>", storyRootId: "a2", prevFrameId: "a2" } }],
    [{ id: "a2", type: "text", content: { html: "<p>root Sava</p>", storyRootId: "a2", nextFrameId: "b" } }],
  ]);
  assert.equal(run("openPresentationSearchDialog('replace')"), true);
  doc.getElementById("presentationFindInput").value = "Sava";
  doc.getElementById("presentationReplaceInput").value = "Drava";
  const step = () => {
    const hit = run("presentationFindStep(1)");
    return hit && [hit.entry.id, hit.range.start, hit.range.end, hit.index, hit.total];
  };
  step();
  const edits = [
    ["a frame on the current slide typed into, no history step yet", "currentSlide().objects[0].content.html = '<p>Sava, Sava and Sava</p>'"],
    ["another slide renamed", "project.slides[1].name = 'Sava slide'; commitHistory()"],
    ["the current hit replaced", "document.getElementById('presentationReplaceCurrent').click()"],
    ["undone", "undo()"],
    ["redone", "redo()"],
    ["a table replaced by an equal object", "project.slides[0].objects[1] = JSON.parse(JSON.stringify(project.slides[0].objects[1]))"],
    ["a table cell on another slide typed into", "currentSlideId = 's2'; project.slides[0].objects[1].content.cells[0][1] = 'Sava'; commitHistory()"],
    ["the root of a story on another slide deleted", "project.slides[2].objects = []"],
    ["a slide deleted", "project.slides.splice(1, 1)"],
  ];
  for (const [what, edit] of edits) {
    run(edit);
    const expected = freshHits("Sava");
    const hit = step();
    assert.deepEqual(hit, [...expected[hit[3]], hit[3], expected.length], `${what}: the next step`);
    run("resetPresentationSearch()");
    assert.deepEqual(expected.map(() => step().slice(0, 3)), expected, `${what}: every hit in order`);
  }
  const replaceable = freshHits("Sava").length;
  run("commitHistory()");
  const before = run("JSON.stringify(project)");
  assert.equal(run("replaceEveryPresentationSearchHit('Sava', 'Drava', {})").count, replaceable);
  assert.deepEqual(freshHits("Sava"), [], "replace all reached every live object");
  assert.deepEqual(objectOf(0, "t").content.cells, [["Drava", "Drava"]]);
  const after = run("JSON.stringify(project)");
  assert.equal(run("undo() && JSON.stringify(project)"), before, "undo restores the document as it was");
  assert.equal(run("redo() && JSON.stringify(project)"), after, "redo brings every replacement back");
});

test("go to slide takes a number from 1 to the slide count and refuses anything else", async () => {
  freshDeck([[], [], []]);
  for (const [answer, slide, refused] of [["2", "s2", false], ["0", "s2", true], ["x", "s2", true], ["4", "s2", true], ["2,6", "s3", false], [null, "s3", false]]) {
    app.toasts.length = 0;
    run("installEditorSeams({ promptText: () => Promise.resolve(value) })", answer);
    assert.equal(run("goToSlideDialog()"), true);
    await new Promise((resolve) => setTimeout(resolve, 0));
    assert.equal(run("currentSlideId"), slide, String(answer));
    assert.equal(app.toasts.length === 1 && app.toasts[0].kind === "error", refused, String(answer));
  }
});

test("replacing a font rewrites styles, quoted inline families and font faces in every text", () => {
  freshDeck([[
    { id: "q", type: "text", style: { fontFamily: "Inter" }, content: { html: '<p><span style="font-family: &quot;Arial&quot;, Inter">quoted</span> <font face="Arial">face</font></p>' } },
    { id: "s", type: "shape", style: { fontFamily: "Arial" } },
    { id: "k", type: "text", style: { fontFamily: "Georgia" }, content: { html: '<p><span style="font-family: Georgia">kept</span></p>' } },
  ]]);
  assert.equal(run("replacePresentationFont('Arial', 'Georgia')"), true);
  const html = objectOf(0, "q").content.html;
  assert.doesNotMatch(html, /Arial/);
  assert.match(html, /font-family: ?&quot;Georgia&quot;/);
  assert.match(html, /face="Georgia"/);
  assert.equal(objectOf(0, "s").style.fontFamily, "Georgia");
  assert.equal(objectOf(0, "k").content.html, '<p><span style="font-family: Georgia">kept</span></p>');
  assert.deepEqual(app.toasts.at(-1), { message: "Arial → Georgia", kind: "success" });
  assert.equal(run("history.length"), 2);
  assert.equal(run("replacePresentationFont('Georgia', 'Georgia')"), false);
});
