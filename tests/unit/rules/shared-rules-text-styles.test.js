"use strict";
// Paragraph and character styles: normalising, built-ins, resolution, references and range application.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");

const FRAGMENTS = ["10-rich-text.js", "11-rule-support.js", "16-text-styles.js", "17-text-style-ranges.js", "20-fonts.js", "22-values.js"];
const NAMES = ["normalizeParagraphStyle", "normalizeCharacterStyle", "ensureSlidoraBuiltinParagraphStyles", "resolvedTextStyle",
  "textStyleCssValue", "refreshTextStyleReferencesInHtml", "refreshAllTextStyleReferences", "removeTextStyleReferenceFromHtml",
  "removeTextStyleReferenceEverywhere", "textRangeNodes", "applyParagraphStyleRangeToHtml", "applyCharacterStyleRangeToHtml",
  "parseInertHtml", "installRuleContext"];
const rules = loadFragments("editor/assets/js/app", FRAGMENTS, NAMES);
rules.installRuleContext({ fontCatalog: () => [{ family: "Inter" }, { family: "Georgia" }] });
const json = (value) => JSON.stringify(value);

test("entries normalise every key of their kind with clamps, choices and defaults", () => {
  const entry = rules.normalizeParagraphStyle({ id: 7, name: "  ", basedOn: null, style: { fontSize: 500, fontWeight: 651,
    color: "#ABC", lineHeight: "x", textAlign: "middle", letterSpacing: -99, firstLineIndent: -900, fontFamily: "'georgia', serif", bogus: 1 } }, 2);
  assert.equal(entry.id, "7");
  assert.equal(entry.name, "Paragraph Style 3");
  assert.equal(entry.basedOn, "");
  assert.equal(json(entry._explicit), json(["fontSize", "fontWeight", "color", "lineHeight", "textAlign", "letterSpacing", "firstLineIndent", "fontFamily"]));
  assert.equal(json(entry.style), json({ fontFamily: "Georgia", fontSize: 240, fontWeight: "651", color: "#aabbcc", lineHeight: 1.2,
    textAlign: "left", fontStyle: "normal", textDecoration: "none", letterSpacing: -20, textTransform: "none", spaceBefore: 0,
    spaceAfter: 0, firstLineIndent: -500, leftIndent: 0, rightIndent: 0 }));
  const character = rules.normalizeCharacterStyle({ style: { backgroundColor: "nope" }, _explicit: ["lineHeight", "color", "color"] }, 0);
  assert.match(character.id, /^character-style-[0-9a-f-]{36}$/);
  assert.equal(character.style.backgroundColor, "transparent", "a colour that fails its check falls back to transparent");
  assert.equal(json(character._explicit), json(["color"]));
  assert.equal(rules.normalizeCharacterStyle({ style: { backgroundColor: "" } }, 0).style.backgroundColor, "transparent");
  assert.equal("lineHeight" in character.style, false);
});

test("built-in paragraph styles come first; retired built-ins and duplicates of built-in names go", () => {
  const list = rules.ensureSlidoraBuiltinParagraphStyles([
    { id: "mine", name: "title", style: { fontSize: 50 } },
    { id: "other", name: "Heading 1" },
    { id: "heading1", name: "Renamed", style: { fontSize: 30 } },
    { id: "header", builtin: true, name: "Header" },
    { id: "footer", name: "Footer kept" },
    { id: "quote", name: "Quote" },
  ]);
  assert.equal(json(list.map((entry) => entry.id)), json(["normal", "title", "heading1", "heading2", "heading3", "footer", "quote"]));
  assert.equal(list[1].name, "Title");
  assert.equal(list[1].style.fontSize, 50);
  assert.equal(list[1].builtin, true);
  assert.equal(list[2].style.fontSize, 30);
  assert.equal(list[3].style.fontSize, 27);
  assert.equal(list[5].builtin, false);
  assert.equal(rules.ensureSlidoraBuiltinParagraphStyles(Array.from({ length: 150 }, (_, i) => ({ id: `s${i}` }))).length, 100);
});

function documentWith(paragraphStyles, characterStyles = [], slides = []) {
  return { paragraphStyles, characterStyles, slides, master: { objects: [], topObjects: [] }, masterPages: [] };
}

test("resolution follows basedOn, honours explicit keys and survives cycles", () => {
  const parent = rules.normalizeParagraphStyle({ id: "p", style: { fontSize: 20, color: "#111111" } }, 0);
  const child = rules.normalizeParagraphStyle({ id: "c", basedOn: "p", _explicit: [], style: {} }, 1);
  const doc = documentWith([parent, child]);
  assert.equal(rules.resolvedTextStyle("paragraph", "c", doc).fontSize, 20);
  parent.style.fontSize = 24;
  assert.equal(rules.resolvedTextStyle("paragraph", "c", doc).fontSize, 24);
  child._explicit = ["fontSize"];
  child.style.fontSize = 16;
  parent.style.fontSize = 30;
  assert.equal(rules.resolvedTextStyle("paragraph", "c", doc).fontSize, 16);
  assert.equal(rules.resolvedTextStyle("paragraph", "c", doc).color, "#111111");
  const loopA = rules.normalizeParagraphStyle({ id: "a", basedOn: "b", _explicit: [], style: { fontSize: 11 } }, 0);
  const loopB = rules.normalizeParagraphStyle({ id: "b", basedOn: "a", _explicit: [], style: { fontSize: 12 } }, 1);
  assert.equal(rules.resolvedTextStyle("paragraph", "a", documentWith([loopA, loopB])).fontSize, 11);
  assert.equal(rules.resolvedTextStyle("paragraph", "missing", doc), null);
});

test("css values carry units and the font fallback", () => {
  const cases = [["fontSize", 14, "14px"], ["lineHeight", 1.2, "1.2"], ["spaceBefore", 5, "5px"], ["fontFamily", "Inter", "\"Inter\""],
    ["fontFamily", "georgia bold", "\"Georgia\", \"Inter\""], ["fontWeight", "700", "700"], ["textAlign", "center", "center"]];
  for (const [key, value, expected] of cases) assert.equal(rules.textStyleCssValue(key, value), expected, key);
});

test("references are refreshed with resolved values, dropped when the style is gone, and removable everywhere", () => {
  const doc = documentWith(rules.ensureSlidoraBuiltinParagraphStyles([]),
    [rules.normalizeCharacterStyle({ id: "red", style: { color: "#ff0000" } }, 0)]);
  const html = "<p data-tarvo-paragraph-style=\"title\" style=\"color:#123456\">T</p><p data-tarvo-paragraph-style=\"gone\" style=\"color:#333333\">x"
    + "<span data-tarvo-character-style=\"red\">r</span></p>";
  const refreshed = rules.refreshTextStyleReferencesInHtml(html, doc);
  assert.match(refreshed, /^<p data-tarvo-paragraph-style="title" style="font-family:&quot;Inter&quot;;font-size:38px;font-weight:700;color:#17202a;line-height:1.08;[^"]*margin-bottom:10px;/);
  assert.match(refreshed, /<p style="color:#333333">x<span data-tarvo-character-style="red" style="[^"]*color:#ff0000/);
  doc.slides.push({ objects: [{ id: "t", type: "text", content: { html } }, { id: "s", type: "shape", content: { html } }] });
  rules.refreshAllTextStyleReferences(doc);
  assert.equal(doc.slides[0].objects[0].content.html, refreshed);
  assert.equal(doc.slides[0].objects[0].content.text, "Txr");
  assert.equal(doc.slides[0].objects[1].content.html, html);
  rules.removeTextStyleReferenceEverywhere("character", "red", doc);
  assert.doesNotMatch(doc.slides[0].objects[0].content.html, /data-tarvo-character-style/);
  assert.match(doc.slides[0].objects[0].content.html, /color:#ff0000/);
});

test("text range nodes use text offsets; a caret between nodes belongs to the first", () => {
  const root = rules.parseInertHtml("<p>ab<b>cd</b></p>\n<p><br></p>").content;
  assert.equal(json(rules.textRangeNodes(root, 1, 3).map((s) => [s.node.data, s.start, s.end])), json([["ab", 1, 2], ["cd", 0, 1]]));
  assert.equal(json(rules.textRangeNodes(root, 2, 2).map((s) => [s.node.data, s.start])), json([["ab", 2]]));
  assert.equal(rules.textRangeNodes(root, 1, 3, { paragraph: true }).length, 1);
  assert.equal(rules.textRangeNodes(root, 5, 5, { paragraph: true })[0].innerHTML, "<br>");
  assert.equal(json(rules.textRangeNodes(root, -5, 99).map((s) => s.node.data)), json(["ab", "cd", "\n"]));
});

test("paragraph styles apply to the blocks of a range and clear when the id names no style", () => {
  const doc = documentWith(rules.ensureSlidoraBuiltinParagraphStyles([]));
  const html = "<p>one</p><p style=\"color:#00ff00\">two</p><p>three</p>";
  const styled = rules.applyParagraphStyleRangeToHtml(html, 1, 5, "heading2", doc);
  const blocks = [...rules.parseInertHtml(styled).content.querySelectorAll("p")];
  assert.equal(json(blocks.map((p) => p.getAttribute("data-tarvo-paragraph-style"))), json(["heading2", "heading2", null]));
  assert.match(blocks[1].getAttribute("style"), /color:#17202a/);
  const cleared = rules.applyParagraphStyleRangeToHtml(styled, 0, 0, "", doc);
  assert.equal(rules.parseInertHtml(cleared).content.querySelector("p").outerHTML, "<p>one</p>");
  assert.equal(rules.applyParagraphStyleRangeToHtml("", 0, 0, "normal", doc).startsWith("<p data-tarvo-paragraph-style=\"normal\""), true);
});

test("character styles wrap the range; removing from the middle splits the styled span", () => {
  const doc = documentWith([], [rules.normalizeCharacterStyle({ id: "c1", _explicit: ["color"], style: { color: "#ff0000" } }, 0),
    rules.normalizeCharacterStyle({ id: "c2", _explicit: ["color"], style: { color: "#0000ff" } }, 1)]);
  const styled = rules.applyCharacterStyleRangeToHtml("<p>abcdef</p>", 0, 6, "c1", doc);
  assert.match(styled, /^<p><span data-tarvo-character-style="c1" style="[^"]*">abcdef<\/span><\/p>$/);
  const split = rules.applyCharacterStyleRangeToHtml(styled, 2, 4, "", doc);
  const spans = [...rules.parseInertHtml(split).content.querySelectorAll("span")];
  assert.equal(json(spans.map((s) => [s.textContent, s.getAttribute("data-tarvo-character-style")])), json([["ab", "c1"], ["cd", null], ["ef", "c1"]]));
  assert.equal(spans[1].hasAttribute("style"), false);
  const nested = rules.applyCharacterStyleRangeToHtml(styled, 3, 4, "c2", doc);
  assert.equal(rules.parseInertHtml(nested).content.querySelectorAll("[data-tarvo-character-style] [data-tarvo-character-style]").length, 0);
  assert.equal(json([...rules.parseInertHtml(nested).content.querySelectorAll("span")].map((s) => [s.textContent, s.getAttribute("data-tarvo-character-style")])),
    json([["abc", "c1"], ["d", "c2"], ["ef", "c1"]]));
  assert.equal(rules.applyCharacterStyleRangeToHtml(styled, 3, 3, "c2", doc), styled);
});
