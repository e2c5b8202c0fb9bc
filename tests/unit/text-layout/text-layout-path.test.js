"use strict";
// Text on a path in jsdom (outlines, targets, runs, the drawn structure) and the runtime's text layout
// before a slide is built: texts follow their targets and the stories are laid out, or the failure is logged.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");
const { loadRuntime, coreScripts } = require("../support/runtime-loader");

const LAYOUT_SCRIPTS = ["editor/assets/js/text-wrap-geometry.js", "editor/assets/js/dtp-text-flow.js", "editor/assets/js/dtp-text-path.js"];
// The object kinds tell the flow which objects are frames; pages load them after the flow, as here.
const window = loadScripts([...LAYOUT_SCRIPTS, "editor/assets/js/object-kinds.js"]);
const textPath = window.TarvoDtpTextPath;
const plain = (value) => JSON.parse(JSON.stringify(value));

test("targets are described as path data in a 0..100 box", () => {
  const nodes = [{ x: 0, y: 0 }, { x: 50, y: 0, inX: -10, inY: 0, outX: 10, outY: 0 }, { x: 100, y: 100 }];
  const cases = [
    [{ type: "line" }, "M 0 50 L 100 50"],
    [{ type: "shape", content: { shapeType: "oval" } }, "M 50 0 C 77.614 0 100 22.386 100 50 C 100 77.614 77.614 100 50 100 C 22.386 100 0 77.614 0 50 C 0 22.386 22.386 0 50 0 Z"],
    [{ type: "shape", content: { shapeType: "rectangle" }, style: {} }, "M 0 0 L 100 0 L 100 100 L 0 100 Z"],
    [{ type: "shape", width: 200, height: 100, content: { shapeType: "rectangle" }, style: { radius: 20, radiusTR: 0 } },
      "M 10 0 L 100 0 C 100 0 100 0 100 0 L 100 80 C 100 91.046 95.523 100 90 100 L 10 100 C 4.477 100 0 91.046 0 80 L 0 20 C 0 8.954 4.477 0 10 0 Z"],
    [{ type: "shape", content: { shapeType: "triangle" } }, "M 50 0 L 100 100 L 0 100 Z"],
    [{ type: "path", content: { nodes, closed: false } }, "M 0 0 C 0 0 40 0 50 0 C 60 0 100 100 100 100"],
    [{ type: "path", content: { pathType: "compound", subpaths: [{ nodes: [{ x: 1, y: 1 }], hole: false }, { nodes: [{ x: 0, y: 0 }, { x: 9, y: 9 }], closed: true }] } },
      "M 0 0 L 9 9 L 0 0 Z"],
  ];
  for (const [target, d] of cases) assert.deepEqual(plain(textPath.descriptor(target)), { d, viewBox: "0 0 100 100" }, JSON.stringify(target));
  for (const target of [{ type: "shape", content: { shapeType: "pentagon" } }, { type: "image" }, null]) assert.equal(textPath.descriptor(target), null);
});

test("only a shape, path or line beside the text carries it, and the text takes its geometry", () => {
  const text = { id: "t", type: "text", x: 1, y: 2, width: 3, height: 4, parentId: "", style: { flipX: true, color: "#123456" } };
  const line = { id: "l", type: "line", x: 40, y: 50, width: 300, height: 0, rotation: 30, parentId: "", style: { flipY: true } };
  assert.equal(textPath.eligibleTarget(text, { ...line, parentId: "group" }), false);
  assert.equal(textPath.eligibleTarget(text, { ...line, type: "image" }), false);
  assert.equal(textPath.eligibleTarget(text, { ...line, id: "t" }), false);
  assert.equal(textPath.syncGeometry(text, line), true);
  assert.deepEqual(plain(text), { id: "t", type: "text", x: 40, y: 50, width: 300, height: 1, parentId: "", rotation: 30,
    style: { flipX: false, flipY: true, color: "#123456" } });
});

test("rich HTML becomes styled runs: bold keeps its weight and a line break becomes a space", () => {
  const runs = plain(textPath.richRuns("<p>Go <b>far</b><br><span style=\"font-family:'Lora';font-size:20px;color:red\">now</span></p><p>end</p>",
    { fontWeight: "400", fontSize: 32 }));
  assert.deepEqual(runs.map((run) => [run.text, run.style.fontWeight, run.style.fontSize, run.style.fontFamily || "", run.style.color || ""]), [
    ["Go ", "400", 32, "", ""], ["far", "700", 32, "", ""], [" ", "400", 32, "", ""], ["now", "400", 20, "Lora", "red"], [" ", "400", 32, "", ""], ["end", "400", 32, "", ""], [" ", "400", 32, "", ""],
  ]);
});

test("the text is drawn on the target's outline with a unique path id per drawing", () => {
  const text = { id: "text 1", type: "text", width: 100, height: 100, style: { textPathAlign: "middle", textPathStartOffset: 150, textPathBaseline: -4 } };
  const line = { id: "l", type: "line", width: 400, height: 20 };
  const first = window.document.createElement("div");
  const second = window.document.createElement("div");
  window.document.body.append(first, second);
  assert.equal(textPath.renderInto(first, text, line, "A <b>B</b>", { fontSize: 24, color: "#ff0000" }), true);
  assert.equal(textPath.renderInto(second, text, line, "A", {}), true);
  const path = first.querySelector("defs path");
  assert.match(path.id, /^tarvo-text-path-text-1-\d+$/);
  assert.notEqual(second.querySelector("defs path").id, path.id);
  assert.equal(path.getAttribute("d"), "M 0 10 L 400 10");
  const drawn = first.querySelector("text.dtp-text-path-rendered-text");
  assert.deepEqual(["text-anchor", "font-size", "fill", "font-family", "dy"].map((name) => drawn.getAttribute(name)), ["middle", "24", "#ff0000", "Inter", "-4"]);
  const along = drawn.querySelector("textPath");
  assert.deepEqual([along.getAttribute("href"), along.getAttribute("startOffset")], [`#${path.id}`, "100%"]);
  assert.deepEqual([...along.children].map((span) => [span.textContent, span.getAttribute("font-weight")]), [["A ", null], ["B", "700"]]);
  assert.equal(first.classList.contains("dtp-text-path-content"), true);
  assert.equal(textPath.renderInto(first, text, { type: "shape", content: { shapeType: "pentagon" } }, "A", {}), false);
});

test("before building a slide the runtime aligns texts on a path and lays out the stories", async (t) => {
  const deck = (objects) => ({ slides: [{ id: "s1", name: "One", objects }], settings: { width: 800, height: 600 } });
  const text = (id, content, extra = {}) => ({ id, type: "text", x: 0, y: 0, width: 200, height: 100, content, style: {}, ...extra });
  const mountWith = (scripts, project) => {
    const { window: page, runtime } = loadRuntime({ scripts });
    const warnings = [];
    page.console.warn = (...args) => warnings.push(args.map(String).join(" "));
    const host = page.document.createElement("div");
    const controller = runtime.mount(host, project);
    return { host, controller, warnings };
  };

  await t.test("a text follows its moved target; a text whose target is gone or another group's is ordinary text", () => {
    const { controller } = mountWith([...LAYOUT_SCRIPTS, ...coreScripts], deck([
      { id: "line", type: "line", x: 300, y: 200, width: 250, height: 3, rotation: 10 },
      text("on-line", { html: "<p>Along</p>", textPathTargetId: "line" }),
      text("orphan", { html: "<p>Lost</p>", textPathTargetId: "deleted" }),
    ]));
    const [, onLine, orphan] = controller.project.slides[0].objects;
    assert.deepEqual([onLine.x, onLine.y, onLine.width, onLine.rotation, onLine.content.textPathTargetId], [300, 200, 250, 10, "line"]);
    assert.equal(orphan.content.textPathTargetId, "");
  });

  await t.test("a render made while fonts load is laid out again once they have loaded, and redrawn when a cut moved", async () => {
    const stub = { inline: `
      window.layoutCalls = 0;
      window.TarvoDtpTextFlow = { ...window.TarvoDtpTextFlow, layoutAll() {
        window.layoutCalls += 1;
        return new Map([["a", { html: "", start: 0, end: window.layoutCalls > 1 ? 5 : 3, rootId: "a", overset: false, total: 9 }]]);
      } };`, name: "stub-flow" };
    let loaded;
    const { window: page, runtime } = loadRuntime({
      scripts: [...coreScripts, "editor/assets/js/dtp-text-flow.js", stub],
      beforeScripts(win) {
        Object.defineProperty(win.document, "fonts", { value: { status: "loading", ready: new Promise((resolve) => { loaded = resolve; }) } });
      },
    });
    const changes = [];
    runtime.mount(page.document.createElement("div"), deck([text("a", { html: "<p>x</p>" })]), { onSlideChange: (index) => changes.push(index) });
    assert.deepEqual([page.layoutCalls, changes], [1, [0]]);
    page.document.fonts.status = "loaded";
    loaded();
    await new Promise((resolve) => setImmediate(resolve));
    // The settled layout moved the cut, so the slide is drawn again and lays its stories out once more.
    assert.deepEqual([page.layoutCalls, changes], [3, [0, 0]]);
  });

  await t.test("a failing layout is logged and the slide still renders", () => {
    const broken = { inline: "window.TarvoDtpTextFlow = { ...window.TarvoDtpTextFlow, layoutAll() { throw new Error(\"broken\"); } };", name: "broken-flow" };
    const { host, warnings } = mountWith([...coreScripts, "editor/assets/js/dtp-text-flow.js", broken], deck([text("a", { html: "<p>x</p>" })]));
    assert.deepEqual(warnings.filter((line) => line.includes("object render failed")), [], "the text itself is drawn");
    assert.equal(warnings.some((line) => line.startsWith("Tarvo Slidora runtime: linked text layout failed")), true);
    assert.equal(host.querySelector(".tarvo-runtime-stage").getAttribute("aria-label"), "One");
  });
});
