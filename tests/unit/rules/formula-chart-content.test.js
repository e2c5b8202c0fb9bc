"use strict";
// Formula and chart objects on the canvas in jsdom with the real formula library and chart engine:
// the formula box fitted to its typeset size, the fallback line, and the style colours a chart
// without its own takes.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};
run("loadProjectData(createBlankProject())");

// jsdom lays nothing out: the measuring element reports the box the case sets, and only while it
// holds the typeset formula off screen.
app.window.HTMLElement.prototype.getBoundingClientRect = function measure() {
  const measuring = this.style.left === "-10000px" && this.style.visibility === "hidden";
  const box = measuring && this.querySelector("math") ? app.window.measuredFormula : { width: 0, height: 0 };
  return { ...box, top: 0, left: 0, right: box.width, bottom: box.height };
};

function fittedFormula(measured, fields = {}) {
  app.window.measuredFormula = measured;
  return run(`(() => {
    const formula = Object.assign(defaultObject("formula"), { x: 100, y: 100, width: 200, height: 100 }, value.fields);
    formula.content.latex = value.latex;
    updateFormulaMathml(formula);
    fitFormulaObjectToContent(formula);
    return formula;
  })()`, { fields, latex: "\\sqrt{\\frac{a}{b}}" });
}

test("a formula is fitted with 12 pixels of room, at least 36 x 28 and at most the page, keeping its centre", () => {
  const cases = [
    [{ width: 0, height: 0 }, [36, 28], [182, 136]],
    [{ width: 10.2, height: 3 }, [36, 28], [182, 136]],
    [{ width: 100.4, height: 50 }, [125, 74], [137.5, 113]],
    [{ width: 5000, height: 3000 }, [1280, 720], [-440, -210]],
  ];
  for (const [measured, size, position] of cases) {
    const formula = fittedFormula(measured, { style: { fontSize: 300, color: "#17202a" } });
    assert.deepEqual([formula.width, formula.height], size, JSON.stringify(measured));
    assert.deepEqual([formula.x, formula.y], position, JSON.stringify(measured));
    assert.deepEqual([formula.content.formulaNaturalWidth, formula.content.formulaNaturalHeight, formula.content.formulaNaturalFontSize],
      [...size, 200]);
  }
  app.window.measuredFormula = { width: 100, height: 50 };
  const unmoved = run(`(() => {
    const formula = Object.assign(defaultObject("formula"), { x: 10, y: 20 });
    fitFormulaObjectToContent(formula, { preserveCenter: false });
    return [formula.x, formula.y, formula.width];
  })()`);
  assert.deepEqual(unmoved, [10, 20, 124]);
});

test("the canvas shows the MathML, or the source in red monospace when it does not convert", () => {
  const element = app.window.document.createElement("div");
  const draw = (content, style) => run("applyFormulaVisual(value.element, value.content, value.style)", { element, content, style });
  draw({ mathml: run("formulaRenderResult('\\\\frac{a}{b}').mathml"), latex: "\\frac{a}{b}" }, { textAlign: "left", color: "#0000ff", fontSize: 500 });
  assert.equal(element.className, "formula-content");
  assert.ok(element.querySelector("math mfrac"));
  assert.deepEqual([element.style.justifyContent, element.style.fontSize, element.style.color], ["flex-start", "200px", "rgb(0, 0, 255)"]);

  const broken = run("formulaRenderResult('\\\\frac{a}{')");
  draw({ mathml: "", latex: "\\frac{a}{", mathError: broken.error }, {});
  const fallback = element.querySelector(".formula-fallback");
  assert.equal(fallback.textContent, "\\frac{a}{");
  assert.equal(fallback.style.color, "rgb(180, 35, 24)");
  assert.equal(fallback.style.fontSize, "0.45em");
  draw({ mathml: "", latex: "" }, {});
  assert.equal(element.querySelector(".formula-fallback").textContent, "Formula");
  assert.equal(element.querySelector(".formula-fallback").style.color, "inherit");
});

test("a source typed into the properties' LaTeX field is typeset into the formula's MathML", () => {
  app.window.measuredFormula = { width: 100, height: 50 };
  const formula = run(`(() => {
    const formula = defaultObject("formula");
    writeDynamicProperty(formula, "content.latex", "a^2", true, null);
    return formula;
  })()`);
  assert.equal(formula.content.latex, "a^2");
  assert.match(formula.content.mathml, /<msup>/);
  assert.equal(formula.content.mathError, "");
});

test("a chart takes the object's style where its content sets nothing, and keeps what it sets", () => {
  const drawChart = (content) => {
    const element = app.window.document.createElement("div");
    run(`OBJECT_CONTENT_BUILDERS.chart(value.element, Object.assign(defaultObject("chart"), {
      width: 400, height: 300,
      content: Object.assign({ categories: defaultObject("chart").content.categories, series: defaultObject("chart").content.series }, value.content),
      style: { color: "#123456", background: "#fafafa", borderColor: "#ff0000", borderWidth: 3, radius: 4, fontFamily: "Georgia", gridColor: "#00ff00" },
    }))`, { element, content });
    return element;
  };
  const plain = drawChart({ title: "Marks" });
  assert.equal(plain.className, "chart-content");
  assert.equal(plain.style.background, "transparent");
  const svg = plain.querySelector("svg");
  assert.equal(svg.getAttribute("preserveAspectRatio"), "none");
  assert.equal(svg.getAttribute("viewBox"), "0 0 400 300");
  const markup = svg.outerHTML.toLowerCase();
  for (const color of ["#fafafa", "#ff0000", "#123456", "#00ff00"]) assert.ok(markup.includes(color), `${color} is drawn`);
  assert.ok(markup.includes("georgia"));

  const own = drawChart({ title: "Marks", chartBackground: "#101010" }).querySelector("svg").outerHTML.toLowerCase();
  assert.ok(own.includes("#101010"));
  assert.ok(!own.includes("#fafafa"));
});

test("a chart on a page without the charts engine fails with its sentence", () => {
  const engine = app.window.TarvoCharts;
  app.window.TarvoCharts = undefined;
  try {
    assert.throws(() => run("OBJECT_CONTENT_BUILDERS.chart(document.createElement('div'), defaultObject('chart'))"), /Tarvo Charts shared SVG renderer unavailable/);
  } finally {
    app.window.TarvoCharts = engine;
  }
});
