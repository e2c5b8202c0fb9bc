"use strict";
// Text in the object kinds' registry: the one rich-text sanitiser the editor and the player both run
// on stored markup, against a table of hostile and ordinary fragments, and the text frame's one view
// with what each surface hands it (page number, linked slice, effective style, type defaults).
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const page = loadScripts(["editor/assets/js/object-kinds.js"]);
const kinds = page.TarvoObjectKinds;

test("the sanitiser keeps only the allowed elements, attributes, style properties and link schemes", () => {
  const cases = [
    ["<p onclick=\"steal()\" id=\"x\" class=\"c\">a</p>", "<p>a</p>"],
    ["<p>a<img src=\"x\" onerror=\"steal()\"></p>", "<p>a</p>"],
    ["<script>1</script>", "1"],
    ["<style>p{}</style><!-- note --><b>x</b>", "p{}<b>x</b>"],
    ["<div><table><tr><td>cell</td></tr></table></div>", "<div>cell</div>"],
    ["<template><b onclick=\"x()\">hidden</b></template>t", "t"],
    ["<svg><a href=\"javascript:alert(1)\">z</a></svg>", "z"],
    ["<math><mi xlink:href=\"javascript:alert(1)\">m</mi></math>", "m"],
    ["<a href=\" https://example.org/a \" target=\"_blank\">l</a>",
      "<a href=\"https://example.org/a\" target=\"_blank\" rel=\"noopener noreferrer\">l</a>"],
    ["<a href=\"javascript:alert(1)\">l</a>", "<a>l</a>"],
    ["<a href=\"JaVaScRiPt:alert(1)\">l</a><a href=\"data:text/html,x\">m</a><a href=\" java\nscript:x\">n</a>", "<a>l</a><a>m</a><a>n</a>"],
    ["<a href=\"\">empty</a><a href=\"vbscript:x\" target=\"_self\">v</a>", "<a>empty</a><a>v</a>"],
    ["<a href=\"MAILTO:a@b.c\">l</a><a href=\"#top\">m</a><a href=\"http://x.y\">n</a>",
      "<a href=\"MAILTO:a@b.c\">l</a><a href=\"#top\">m</a><a href=\"http://x.y\">n</a>"],
    ["<a href=\"https://x.y\" target=\"_top\" rel=\"author\">l</a>", "<a href=\"https://x.y\" rel=\"author\">l</a>"],
    ["<span style=\"color: red; position: absolute; font-family: Arial\">t</span>", "<span style=\"color:red;font-family:Arial\">t</span>"],
    ["<span style=\"COLOR: Red;background-color:<b>x</b>\">t</span>", "<span style=\"color:Red\">t</span>"],
    ["<span style=\"position:fixed;:x;color\">t</span>", "<span>t</span>"],
    ["<font color=\"red\" face=\"Arial\" size=\"3\" onload=\"x\">f</font>", "<font color=\"red\" face=\"Arial\" size=\"3\">f</font>"],
    ["<p data-tarvo-paragraph-style=\"title\" data-other=\"1\">p</p>", "<p data-tarvo-paragraph-style=\"title\">p</p>"],
    ["<p data-tarvo-flow-paragraph-key=\"k\">p</p>", "<p>p</p>"],
    [null, ""],
    [undefined, ""],
  ];
  for (const [input, expected] of cases) assert.equal(kinds.sanitizeRichText(input), expected, String(input));
  // A linked frame's slice keeps its continuation marks, and nothing else the sanitiser drops.
  assert.equal(kinds.sanitizeRichText("<p data-tarvo-flow-paragraph-key=\"k\" data-tarvo-flow-continuation-end=\"1\" onclick=\"x()\">p</p>", { keepFlowMarks: true }),
    "<p data-tarvo-flow-paragraph-key=\"k\" data-tarvo-flow-continuation-end=\"1\">p</p>");
});

// Draws a text object through its kind's view with a surface's context.
function drawText(object, context = {}) {
  const element = page.document.createElement("div");
  kinds.kindView("text")(element, { type: "text", ...object }, {
    pageNumber: 1, linkedSliceHtml: () => null, effectiveStyle: (frame) => frame.style || {}, typography: {}, objects: [], ...context,
  });
  return element;
}

test("a text frame shows its page number, its story's slice or its own text, always sanitised", () => {
  const cases = [
    [{ content: { pageNumberField: true, html: "<p><b>#</b> of <i>n</i></p>" } }, { pageNumber: 3 }, "<p><b>3</b><i></i></p>"],
    [{ content: { pageNumberField: true, html: "<p>  </p>" } }, { pageNumber: 2 }, "<p>2</p>"],
    [{ content: { pageNumberField: true, html: "" } }, { pageNumber: 7 }, "<p>7</p>"],
    [{ content: { html: "<p>whole</p>" } }, { linkedSliceHtml: () => "<p data-tarvo-flow-paragraph-key=\"k\" onclick=\"x\">part</p>" },
      "<p data-tarvo-flow-paragraph-key=\"k\">part</p>"],
  ];
  for (const [object, context, html] of cases) assert.equal(drawText(object, context).innerHTML, html, JSON.stringify(object));
});

test("a text frame takes its story's type over the document's defaults, and its own paddings", () => {
  const css = drawText({ content: { html: "<p>x</p>" }, style: { paddingLeft: 12, color: "#ff0000", fontFamily: "Arial" } }, {
    effectiveStyle: (frame) => ({ ...frame.style, fontFamily: "Georgia", paddingLeft: 40 }),
    typography: { fontSize: 30, lineHeight: 1.5, fontFamily: "Courier" },
  }).style;
  assert.deepEqual([css.fontFamily, css.fontSize, css.lineHeight, css.color, css.paddingLeft],
    ["\"Georgia\", \"Inter\"", "30px", "1.5", "rgb(255, 0, 0)", "12px"]);
  const bare = drawText({ content: {} }).style;
  assert.deepEqual([bare.fontFamily, bare.fontSize, bare.fontWeight, bare.color, bare.columnCount, bare.alignContent],
    ["\"Inter\"", "14px", "400", "rgb(0, 0, 0)", "auto", "start"]);
  assert.ok(drawText({ content: {} }).classList.contains("rich-text-content"));
});
