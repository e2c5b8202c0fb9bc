"use strict";
// The editor's rich text over the object kinds' sanitiser (whose own table is in tests/unit/kinds): the
// clean-up of empty shells, the conversions, pasting and stripping inline properties.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");

const APP = "editor/assets/js/app";
const FRAGMENTS = ["10-rich-text.js", "11-rule-support.js"];
const rules = loadFragments(APP, FRAGMENTS, ["sanitizeRichTextHtml", "plainTextToRichHtml", "normalizeRichTextContent",
  "richTextPlainText", "normalizeEditableRichHtml", "normalizedPasteRichHtml", "stripRichTextInlineLineHeight",
  "stripRichTextInlineFontSize", "stripRichTextInlineFontFamily", "cleanupEmptyRichTextFormatting"]);

test("empty formatting shells are removed, line breaks inside them kept", () => {
  const cases = [
    ["<p>a<span style=\"color:red\"></span></p>", "<p>a</p>"],
    ["<p><b>\u200b</b>x</p>", "<p>x</p>"],
    ["<p><b class=\"q\"><br></b></p>", "<p><br></p>"],
    ["<p><span><i><br></i><br></span></p>", "<p><br><br></p>"],
    ["<p><span> </span></p>", "<p><span> </span></p>"],
    ["\u200b<p>a</p>", "\u200b<p>a</p>"],
    ["<p><a href=\"https://x.y\"></a>b</p>", "<p>b</p>"],
    ["<p>a</p><p>\u200b</p>", "<p>a</p><p></p>"],
  ];
  for (const [input, expected] of cases) assert.equal(rules.sanitizeRichTextHtml(input), expected, input);
  assert.equal(rules.cleanupEmptyRichTextFormatting("text"), "text");
});

// A small deterministic generator of hostile markup.
function generatedMarkup(seed) {
  let state = seed;
  const next = (n) => { state = (state * 1103515245 + 12345) % 2147483648; return state % n; };
  const tags = ["p", "div", "span", "b", "i", "a", "font", "img", "script", "ul", "li", "table", "td", "svg", "br", "sup", "template"];
  const attrs = ["style=\"color: red; position:absolute; font-size: 12px\"", "href=\"javascript:x\"", "href=\" https://a.b \"",
    "target=\"_blank\"", "onclick=\"x()\"", "data-tarvo-character-style=\"c\"", "face=\"Arial\"", "style=\"line-height:<1>\"", ""];
  const texts = ["a", " ", "\u200b", "&amp;", "<", "x y", "\u00a0", ""];
  const build = (depth) => {
    let out = "";
    const count = next(4);
    for (let i = 0; i < count; i += 1) {
      if (depth > 3 || next(3) === 0) { out += texts[next(texts.length)]; continue; }
      const tag = tags[next(tags.length)];
      out += `<${tag} ${attrs[next(attrs.length)]}>${build(depth + 1)}</${tag}>`;
      if (next(5) === 0) out += "<!-- c -->";
    }
    return out;
  };
  return build(0);
}

test("sanitising is idempotent on generated markup and never leaves script, event handlers or foreign schemes", () => {
  for (let seed = 1; seed <= 400; seed += 1) {
    const input = generatedMarkup(seed);
    const once = rules.sanitizeRichTextHtml(input);
    assert.equal(rules.sanitizeRichTextHtml(once), once, input);
    assert.doesNotMatch(once, /<(?:script|img|svg|table|template)|onclick|javascript:|position/i, input);
  }
});

test("plain text and rich text convert both ways", () => {
  assert.equal(rules.plainTextToRichHtml("a<b & \"c\" 'd'\r\ne\nf"), "a&lt;b &amp; &quot;c&quot; &#39;d&#39;<br>e<br>f");
  assert.equal(rules.plainTextToRichHtml(null), "");
  assert.equal(rules.richTextPlainText("a<br>b"), "ab");
  assert.equal(rules.richTextPlainText("<script>1</script><p>x</p>"), "1x");
  assert.equal(JSON.stringify(rules.normalizeRichTextContent({ text: "a\nb" })), JSON.stringify({ html: "a<br>b", text: "ab" }));
  assert.equal(JSON.stringify(rules.normalizeRichTextContent({ html: "", text: "kept?" })), JSON.stringify({ html: "", text: "" }));
  assert.equal(JSON.stringify(rules.normalizeRichTextContent({ html: null })), JSON.stringify({ html: "", text: "" }));
  assert.equal(JSON.stringify(rules.normalizeRichTextContent({ html: "<p onclick=\"x\">h</p>" })), JSON.stringify({ html: "<p>h</p>", text: "h" }));
  assert.equal(rules.normalizeEditableRichHtml("<p><br></p>"), "");
  assert.equal(rules.normalizeEditableRichHtml("<p> </p>"), "<p> </p>");
});

test("pasted html loses blank edges unless the plain text has line breaks there", () => {
  const html = "<p></p> <p>mid</p><br>";
  assert.equal(rules.normalizedPasteRichHtml(html, "mid"), "<p>mid</p>");
  assert.equal(rules.normalizedPasteRichHtml(html, "mid\n"), "<p>mid</p><br>");
  assert.equal(rules.normalizedPasteRichHtml(html, "\nmid"), "<p></p> <p>mid</p>");
  assert.equal(rules.normalizedPasteRichHtml("<div>\u00a0</div><p>x</p>", "x"), "<p>x</p>");
  assert.equal(rules.normalizedPasteRichHtml("", "a<b\nc"), "a&lt;b<br>c");
});

test("stripping one inline property spares the elements that carry a style reference", () => {
  const html = "<p style=\"line-height:2;font-size:20px;color:red\">a<span data-tarvo-character-style=\"c\" style=\"font-size:9px;line-height:3\">b</span></p>"
    + "<p data-tarvo-paragraph-style=\"title\" style=\"line-height:1.5;font-size:38px\">c</p><font size=\"5\" face=\"Arial\">d</font>";
  assert.equal(rules.stripRichTextInlineLineHeight(html),
    "<p style=\"font-size:20px;color:red\">a<span data-tarvo-character-style=\"c\" style=\"font-size:9px\">b</span></p>"
    + "<p data-tarvo-paragraph-style=\"title\" style=\"line-height:1.5;font-size:38px\">c</p><font size=\"5\" face=\"Arial\">d</font>");
  assert.equal(rules.stripRichTextInlineFontSize(html),
    "<p style=\"line-height:2;color:red\">a<span data-tarvo-character-style=\"c\" style=\"font-size:9px;line-height:3\">b</span></p>"
    + "<p data-tarvo-paragraph-style=\"title\" style=\"line-height:1.5;font-size:38px\">c</p><font face=\"Arial\">d</font>");
  assert.equal(rules.stripRichTextInlineFontFamily("<span style=\"font-family:Arial\">x</span><font face=\"Arial\" color=\"red\">y</font>"),
    "<span>x</span><font color=\"red\">y</font>");
});
