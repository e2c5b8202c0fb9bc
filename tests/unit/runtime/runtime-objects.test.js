"use strict";
// Object visuals of the player: the common tree and its effect filter, the text, formula, table, chart
// and web builders, and the accessibility decoration, on one mounted fixture slide per case.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadRuntime, coreScripts, runtimeFragments } = require("../support/runtime-loader");
const { loadFragments } = require("../support/page-loader");
const { assemblyParts } = require("../../../scripts/build-web");

const ACCESSIBILITY = "editor/assets/js/tarvo-office/tarvo-accessibility.js";

function mountObjects(objects, { settings = {}, slideIndex = 0, scripts = coreScripts.concat(ACCESSIBILITY), beforeScripts } = {}) {
  const loaded = loadRuntime({ scripts, beforeScripts });
  const { document } = loaded.window;
  const host = document.createElement("div");
  document.body.appendChild(host);
  const slides = Array.from({ length: slideIndex + 1 }, (_, index) => ({ id: `s${index + 1}`, objects: index === slideIndex ? objects : [] }));
  const controller = loaded.runtime.mount(host, { settings: { width: 1280, height: 720, startSlideId: `s${slideIndex + 1}`, ...settings }, slides });
  const element = (id) => host.querySelector(`.tarvo-runtime-object[data-object-id="${id}"]`);
  const inner = (id) => element(id).querySelector(".runtime-inner");
  return { ...loaded, host, controller, element, inner };
}

const text = (id, content, extra = {}) => ({ id, type: "text", x: 10, y: 20, width: 300, height: 100, content, ...extra });

test("every object is an outer, visual and inner element with the common style and effect filter", () => {
  const { element, inner } = mountObjects([
    text("plain", { html: "<p>Hi</p>" }, { rotation: 30, opacity: 3, style: { flipX: true, blendMode: "bogus", blur: 55 }, visible: false }),
    text("shadow", { html: "<p>S</p>" }, { style: { effectShadow: "soft", shadowAngle: 0, shadowColor: "red" } }),
  ]);
  const outer = element("plain");
  assert.deepEqual([outer.style.left, outer.style.top, outer.style.width, outer.style.opacity, outer.style.mixBlendMode],
    ["10px", "20px", "300px", "1", "normal"]);
  assert.equal(outer.style.transform, "rotate(30deg) scale(-1, 1)");
  assert.ok(outer.classList.contains("hidden-runtime-object"));
  assert.ok(outer.querySelector(":scope > .runtime-object-visual > .runtime-inner"));
  assert.equal(inner("plain").style.filter, "blur(40px)");
  // Normalisation fills the soft preset's own values before drawing, and a colour that is not six hex
  // digits draws in the default shadow colour.
  assert.equal(inner("shadow").style.filter, "drop-shadow(6px 0px 12px rgba(16,24,40,0.25))");
});

test("the effect filter takes a shadow value the style leaves out from its preset", () => {
  const { objectEffectFilter } = loadFragments("editor/assets/js/runtime", runtimeFragments(), ["objectEffectFilter"], { scripts: coreScripts });
  const cases = [
    [{ effectShadow: "soft" }, "drop-shadow(0px 3px 6px rgba(16,24,40,0.18))"],
    [{ effectShadow: "medium", shadowAngle: 180, shadowOpacity: 50 }, "drop-shadow(-7px 0px 12px rgba(16,24,40,0.5))"],
    [{ effectShadow: "custom", shadowColor: "#FF0000", shadowDistance: 200 }, "drop-shadow(0px 100px 12px rgba(255,0,0,0.25))"],
    [{ blur: 2.5, effectShadow: "strong", shadowAngle: 45, shadowDistance: 10 }, "blur(2.5px) drop-shadow(7.07px 7.07px 20px rgba(16,24,40,0.32))"],
    [{ effectShadow: "none" }, "none"],
    [null, "none"],
  ];
  for (const [style, expected] of cases) assert.equal(objectEffectFilter(style), expected, JSON.stringify(style));
});

test("text visuals: sanitised HTML, escaped plain text, page numbers and the effective style", () => {
  const { inner, element } = mountObjects([
    text("unsafe", { html: "<p onclick=\"x()\">Hi<script>alert(1)</script> <a href=\"javascript:alert(1)\">bad</a> <a href=\"https://x.test\" target=\"_blank\">ok</a></p>" }),
    text("plain", { text: "a<b>\nline" }, { style: { fontFamily: "'Comic Sans', serif", columns: 3.4, columnGap: 500, verticalAlign: "flex-end", paddingLeft: 12 } }),
    text("page", { pageNumberField: true, html: "<p><b>#</b> of <i>n</i></p>" }),
    text("inter", { html: "<p>I</p>" }, { style: { fontFamily: "inter" } }),
  ], { settings: { pageNumberOffset: -5 }, slideIndex: 2 });
  const unsafe = inner("unsafe");
  assert.equal(unsafe.querySelector("p").getAttribute("onclick"), null);
  assert.equal(unsafe.querySelector("script"), null);
  assert.match(unsafe.textContent, /alert\(1\)/);
  const [bad, good] = unsafe.querySelectorAll("a");
  assert.equal(bad.hasAttribute("href"), false);
  assert.equal(bad.textContent, "bad");
  assert.equal(good.getAttribute("rel"), "noopener noreferrer");
  const plain = inner("plain");
  assert.equal(plain.innerHTML, "a&lt;b&gt;<br>line");
  assert.deepEqual([plain.style.fontFamily, plain.style.columnCount, plain.style.columnGap, plain.style.paddingLeft, plain.style.alignContent],
    ["\"Comic Sans\", \"Inter\"", "3", "200px", "12px", "end"]);
  assert.equal(inner("inter").style.fontFamily, "\"Inter\"");
  assert.equal(inner("page").textContent, "3");
  assert.equal(inner("page").querySelector("b").textContent, "3");
  // A text reads out its own content: no label is set over it.
  assert.equal(element("plain").hasAttribute("aria-label"), false);
});

test("formula, table and web visuals", () => {
  const { inner, window } = mountObjects([
    { id: "math", type: "formula", content: { mathml: "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" onclick=\"x()\"><mi id=\"a\">x</mi><semantics><annotation-xml encoding=\"text/html\"><script>alert(1)</script></annotation-xml></semantics></math>" }, style: { textAlign: "left", fontSize: 500 } },
    { id: "broken", type: "formula", content: { latex: "\\frac{", mathError: "Unexpected end" } },
    { id: "table", type: "table", content: { rows: 3, columns: 3, headerRow: false, cells: [["a", "b", "c"], ["d", "e", "f"]],
      mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }, { row: 1, column: 1, rowSpan: 2, columnSpan: 2 }],
      cellStyles: [[{ borderTopWidth: 0, background: "#ff0000" }]] } },
    // A header cell set in its own weight and style is drawn so, as the editor's canvas draws it.
    { id: "header", type: "table", content: { rows: 2, columns: 2, cells: [["H"]], cellStyles: [[{}, { fontWeight: "400", fontStyle: "italic" }]] } },
    ...["ftp://x.test/", "javascript:alert(1)", "https://", "https://example.test/page", "https://tarvo.localhost/editor/"]
      .map((url, index) => ({ id: `web${index}`, type: "web", content: { url } })),
  ]);
  const math = inner("math");
  assert.ok(math.classList.contains("formula-content"));
  assert.equal(math.style.fontSize, "200px");
  assert.equal(math.style.justifyContent, "flex-start");
  const element = math.querySelector("math");
  assert.deepEqual([element.hasAttribute("onclick"), math.querySelector("[id]"), math.querySelector("script"), math.querySelector("annotation-xml")],
    [false, null, null, null]);
  assert.equal(element.getAttribute("style"), "font-size:1em;color:inherit;max-width:100%;max-height:100%");
  const fallback = inner("broken").querySelector(".formula-fallback");
  assert.deepEqual([fallback.textContent, fallback.style.color, fallback.style.fontFamily], ["\\frac{", "rgb(180, 35, 24)", "monospace"]);

  const table = inner("table");
  assert.ok(table.classList.contains("table-content"));
  assert.equal(table.querySelectorAll("th").length, 0);
  const cells = [...table.querySelectorAll("td")];
  // The second merge overlaps the first and is dropped when the table is normalised.
  assert.equal(cells.length, 6);
  assert.deepEqual([cells[0].rowSpan, cells[0].colSpan, cells[0].textContent], [2, 2, "a"]);
  assert.deepEqual([cells[0].style.borderLeftStyle, cells[0].style.backgroundColor], ["solid", "rgb(255, 0, 0)"]);
  const header = inner("header");
  assert.deepEqual([...header.querySelectorAll("th")].map((cell) => [cell.textContent, cell.style.fontWeight, cell.style.fontStyle]),
    [["H", "700", "normal"], ["", "400", "italic"]]);

  const frames = [0, 1, 2, 3, 4].map((index) => inner(`web${index}`).querySelector("iframe"));
  assert.deepEqual(frames.map((frame) => frame.getAttribute("src")),
    ["about:blank", "about:blank", "about:blank", "https://example.test/page", "https://tarvo.localhost/editor/"]);
  assert.equal(frames[3].getAttribute("sandbox"), "allow-scripts allow-forms allow-same-origin allow-popups");
  assert.equal(frames[4].getAttribute("sandbox"), "allow-scripts allow-forms allow-popups");
  assert.equal(frames[3].referrerPolicy, "no-referrer");
  assert.equal(window.location.origin, "https://tarvo.localhost");
});

test("a chart is drawn by the chart module with the object's frame filled in", () => {
  const recorder = { inline: "window.chartCalls = []; window.TarvoCharts = Object.freeze({ ...window.TarvoCharts, "
    + "renderEmbeddedChartSvg: (host, chart, options) => window.chartCalls.push({ host, chart, options }) });", name: "chart-recorder" };
  const style = { background: "#fafafa", color: "#333333", fontFamily: "Lora", borderColor: "#ff0000" };
  const { inner, window } = mountObjects([{ id: "c", type: "chart", width: 50, height: 40, style, content: { chartType: "bar" } },
    // The short names of the frame's fields are the chart's own, as on the canvas.
    { id: "short", type: "chart", style, content: { chartType: "bar", background: "#202020", borderColor: "#00aa00", radius: 2 } }], {
    scripts: coreScripts.slice(0, 1).concat(recorder, coreScripts.slice(1)),
  });
  const calls = window.chartCalls;
  assert.equal(calls.length, 2);
  const [{ host, chart, options }, { chart: short }] = calls;
  assert.deepEqual([short.chartBackground, short.chartBorderColor, short.chartBorderRadius], ["#202020", "#00aa00", 2]);
  assert.equal(host, inner("c"));
  assert.ok(host.classList.contains("chart-content"));
  assert.deepEqual({ ...options }, { width: 80, height: 60, gridColor: "#d9dee5", chartLabel: "Chart", preserveAspectRatio: "none" });
  // A played chart is normalised as the editor's model normalises it, so its frame is the chart's own.
  assert.deepEqual([chart.chartBackground, chart.titleColor, chart.legendFontFamily, chart.chartBorderRadius], ["#ffffff", "#17202a", "Inter", 8]);
});

test("the accessibility decoration names objects, their pictures, controls and transcripts", () => {
  const { element, inner } = mountObjects([
    { id: "shape", type: "shape", name: "Heading box", focusable: true, tabOrder: 2.6, tooltip: "Tip", accessibility: { role: "heading3", description: "Long" } },
    { id: "hidden", type: "shape", focusable: true, name: "Ornament", accessibility: { decorative: true, label: "Label" } },
    { id: "video one", type: "video", name: "Clip", accessibility: { transcript: "Words spoken" } },
  ]);
  const shape = element("shape");
  assert.deepEqual(["role", "aria-level", "aria-label", "aria-description", "tabindex", "title"].map((name) => shape.getAttribute(name)),
    ["heading", "3", "Heading box", "Long", "3", null]);
  assert.equal(shape.dataset.tooltip, "Tip");
  const hidden = element("hidden");
  assert.deepEqual([hidden.getAttribute("aria-hidden"), hidden.hasAttribute("aria-label"), hidden.hasAttribute("tabindex")], ["true", false, false]);
  const transcript = inner("video one").querySelector("#a11y-transcript-video-one");
  assert.deepEqual([transcript.className, transcript.textContent], ["sr-only", "Words spoken"]);
});

test("a link click in a shown text neither advances the slide nor navigates, and opens outside addresses through the platform", () => {
  const opened = [];
  const { host, inner, controller, window } = mountObjects([
    text("links", { html: "<p><a href=\"https://example.test/\">web</a> <a href=\"#top\">anchor</a></p>" }, { width: 1280, height: 720, x: 0, y: 0 }),
  ], { beforeScripts(win) { win.TarvoPlatform = { openExternal: (url) => opened.push(url) }; } });
  void host;
  const before = [controller.currentIndex, window.location.href];
  for (const link of inner("links").querySelectorAll("a")) {
    const click = new window.MouseEvent("click", { bubbles: true, cancelable: true });
    link.dispatchEvent(click);
    assert.equal(click.defaultPrevented, true);
  }
  assert.deepEqual([controller.currentIndex, window.location.href], before);
  assert.deepEqual(opened, ["https://example.test/"]);
});

test("the editor and the formula view the player draws share one MathML sanitiser", () => {
  const cases = [
    ["<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>", "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>"],
    ["<math><mtext id=\"t\" style=\"color:red\" onmouseover=\"x()\">a</mtext></math>", "<math><mtext>a</mtext></math>"],
    ["<math><semantics><mi>y</mi><annotation-xml encoding=\"text/html\"><img src=x onerror=alert(1)></annotation-xml></semantics></math>", "<math><semantics><mi>y</mi></semantics></math>"],
    ["<math><mi href=\"javascript:alert(1)\">z</mi><mi href=\"https://a.test\">w</mi></math>", "<math><mi>z</mi><mi href=\"https://a.test\">w</mi></math>"],
    ["<div>no math</div>", ""],
    ["<math", ""],
  ];
  const editor = loadFragments("editor/assets/js/app", ["13-mathml-sanitizer.js"], ["sanitizeFormulaMathml"]);
  const player = loadFragments("editor/assets/js/object-kinds", assemblyParts("editor/assets/js/object-kinds"), ["sanitizeFormulaMathml"], { scripts: [] });
  for (const [input, expected] of cases) {
    assert.equal(editor.sanitizeFormulaMathml(input), expected, input);
    assert.equal(player.sanitizeFormulaMathml(input), expected, input);
  }
});

test("a linked frame shows its slice with its continuation marks; other texts lose such marks", () => {
  const marked = "<p data-tarvo-flow-paragraph-key=\"p0\" data-tarvo-flow-continuation-end=\"1\" data-tarvo-flow-original-margin-bottom=\"\" style=\"margin-bottom:0\">Start</p>";
  const { inner, window } = mountObjects([text("frame", { html: "<p>whole story</p>" }), text("solo", { html: marked })], {
    beforeScripts(win) {
      win.presented = [];
      win.TarvoDtpTextFlow = {
        layoutAll: () => new win.Map([["frame", { html: marked, start: 0, end: 5, rootId: "frame", overset: false, total: 9 }]]),
        effectiveTextStyle: (project, object) => ({ ...object.style, color: "#123456" }),
        applyContinuationPresentation: (element, alignment) => win.presented.push([element.dataset.objectId || element.className, alignment]),
      };
    },
  });
  const frame = inner("frame").querySelector("p");
  assert.deepEqual([frame.textContent, frame.dataset.tarvoFlowContinuationEnd, frame.dataset.tarvoFlowParagraphKey], ["Start", "1", "p0"]);
  assert.equal(inner("solo").querySelector("p").hasAttribute("data-tarvo-flow-continuation-end"), false);
  assert.equal(inner("solo").style.color, "rgb(18, 52, 86)");
  assert.equal(window.presented.length, 2);
});
