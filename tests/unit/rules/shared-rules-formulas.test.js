"use strict";
// Formula conversion through the vendored KaTeX and the allow-list MathML sanitiser.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");

const NAMES = ["formulaRenderResult", "sanitizeFormulaMathml", "updateFormulaMathml"];
const FRAGMENTS = ["10-rich-text.js", "11-rule-support.js", "12-formulas.js", "13-mathml-sanitizer.js"];
const rules = loadFragments("editor/assets/js/app", FRAGMENTS, NAMES, { scripts: ["editor/assets/vendor/katex/katex.js"] });

test("LaTeX converts to one sanitised block math element", () => {
  const { mathml, error } = rules.formulaRenderResult("  x^2 ");
  assert.equal(error, "");
  assert.equal(mathml, "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><semantics><mrow><msup><mi>x</mi><mn>2</mn></msup></mrow>"
    + "<annotation encoding=\"application/x-tex\">x^2</annotation></semantics></math>");
  assert.equal(JSON.stringify(rules.formulaRenderResult("   ")), JSON.stringify({ mathml: "", error: "" }));
});

test("blocked commands are refused before the library sees them, in any letter case", () => {
  for (const source of ["\\def\\a{b}", "\\DEF\\a{b}", "\\newcommand{\\x}{y}", "\\href{https://x.y}{l}", "\\url{https://x.y}",
    "\\htmlClass{c}{x}", "\\HTMLID{i}{x}", "\\includegraphics{a.png}", "\\def_x", "\\global\\let\\a\\b"]) {
    assert.equal(JSON.stringify(rules.formulaRenderResult(source)), JSON.stringify({ mathml: "", error: "Invalid LaTeX formula" }), source);
  }
  // Commands that merely start with a blocked name still convert.
  assert.equal(rules.formulaRenderResult("\\left( x \\right)").error, "");
});

test("library errors lose their prefix; a missing library is reported", () => {
  assert.equal(rules.formulaRenderResult("\\frac{").error, "Unexpected end of input in a macro argument, expected '}' at end of input: \\frac{");
  const bare = loadFragments("editor/assets/js/app", FRAGMENTS, NAMES);
  assert.equal(bare.formulaRenderResult("x").error, "Formula renderer unavailable");
});

test("thirty \\neq in one formula convert (the expansion limit counts built-in macros)", () => {
  const result = rules.formulaRenderResult(Array.from({ length: 30 }, (_, i) => `a_${i} \\neq b`).join(", "));
  assert.equal(result.error, "");
  assert.equal((result.mathml.match(/≠/g) || []).length, 30);
});

test("outside MathML comes out with only allow-listed elements and attributes", () => {
  const hostile = "before<math xmlns=\"http://www.w3.org/1998/Math/MathML\" id=\"m\" class=\"c\" onclick=\"steal()\" style=\"x:y\">"
    + "<form action=\"javascript:steal()\"><mi>f</mi></form>"
    + "<mi href=\"javascript:alert(1)\" id=\"i\">a</mi><mi href=\" https://example.org/ \">b</mi><mi href=\"mailto:a@b.c\">c</mi>"
    + "<mtext><img src=\"x\" onerror=\"steal()\">t</mtext><annotation-xml encoding=\"text/html\"><p>h</p></annotation-xml>"
    + "<mglyph src=\"x.png\"></mglyph><svg><script>1</script></svg><mrow xlink:href=\"javascript:1\"><mn>2</mn></mrow></math>after";
  assert.equal(rules.sanitizeFormulaMathml(hostile), "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
    + "<mi>a</mi><mi href=\" https://example.org/ \">b</mi><mi href=\"mailto:a@b.c\">c</mi><mtext>t</mtext><mrow><mn>2</mn></mrow></math>");
  assert.equal(rules.sanitizeFormulaMathml("<p>no math</p>"), "");
  assert.equal(rules.sanitizeFormulaMathml(""), "");
  assert.equal(rules.sanitizeFormulaMathml("<math><mi>x</mi>"), "<math><mi>x</mi></math>");
});

test("typed formulas round-trip through the sanitiser unchanged", () => {
  const sources = ["\\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}", "\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}", "\\color{red}{x}\\,\\quad y",
    "\\sum_{i=0}^{n} i^2", "\\overbrace{a+b}^{n}", "\\cancel{x}", "\\binom{n}{k}", "\\begin{array}{|c|c|}\\hline a&b\\\\\\hline\\end{array}",
    "\\xrightarrow{abc}", "\\mathbb{R}\\boldsymbol{\\alpha}", "\\rule{1em}{2em}", "\\hat{x}\\vec{y}"];
  const katex = rules.window.TarvoKaTeX;
  for (const source of sources) {
    const raw = katex.renderToString(source, { output: "mathml", displayMode: true, throwOnError: true, strict: "ignore" });
    const template = rules.window.document.createElement("template");
    template.innerHTML = raw;
    assert.equal(rules.formulaRenderResult(source).mathml, template.content.querySelector("math").outerHTML, source);
  }
});

test("updateFormulaMathml stores the conversion on formula objects only", () => {
  const formula = { type: "formula", content: { latex: "\\frac{" , mathml: "old" } };
  rules.updateFormulaMathml(formula);
  assert.equal(formula.content.mathml, "");
  assert.match(formula.content.mathError, /^Unexpected end of input/);
  const text = { type: "text", content: { latex: "x" } };
  rules.updateFormulaMathml(text);
  assert.equal(text.content.mathml, undefined);
});
