// The ribbon's formatting operations on the editor's own fragments: one table of selection, command
// and value against what the document stores, the undo steps a live field leaves, and the gradient
// side panel's live edits, apply and cancel.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const text = (id, style = {}) => ({ id, type: "text", name: id, x: 10, y: 10, width: 200, height: 60, style, content: { html: "<p>Hi</p>" } });
const deck = () => ({
  projectType: "presentation",
  metadata: { id: "fmt", title: "Formatting" },
  settings: { width: 1280, height: 720 },
  slides: [
    { id: "s1", name: "One", background: { color: "#ffffff" }, objects: [
      text("bold", { fontWeight: "700", fontSize: 18 }),
      text("plain", { fontWeight: "400", fontSize: 24 }),
      text("locked", { fontWeight: "400", fontSize: 30 }),
      { id: "box", type: "shape", name: "Box", x: 50, y: 50, width: 100, height: 100, content: { shapeType: "rectangle" }, style: { fill: "#112233", borderWidth: 2 } },
      { id: "star", type: "shape", name: "Star", x: 50, y: 50, width: 100, height: 100, content: { shapeType: "star" }, style: { fill: "#445566" } },
      { id: "wire", type: "line", name: "Wire", x: 0, y: 300, width: 300, height: 3, style: { color: "#000000", lineWidth: 3 } },
      { id: "grid", type: "table", name: "Grid", x: 400, y: 300, width: 300, height: 120, style: { background: "#abcdef" } },
      { id: "photo", type: "image", name: "Photo", x: 600, y: 20, width: 300, height: 200, content: { src: "" } },
    ] },
    { id: "s2", name: "Two", background: { color: "#000000" }, objects: [] },
  ],
});

function editor(options = {}) {
  const app = loadEditorApp({ document: deck(), ...options });
  app.run("objectByIdInScope('locked').locked = true; resetHistory()");
  app.select = (...ids) => app.run("clearSelection(); selectedObjectIds = new Set(value); selectedObjectId = value[0] || ''", ids);
  app.style = (objectId) => JSON.parse(JSON.stringify(app.run("objectByIdInScope(value).style", objectId)));
  app.steps = () => app.run("historyIndex");
  return app;
}

test("formatting commands store what the ribbon asks on each kind of target", async () => {
  const app = editor();
  const cases = [
    { name: "bold on a mixed pair makes both bold", select: ["bold", "plain"], command: "text-bold",
      expect: { bold: { fontWeight: "700" }, plain: { fontWeight: "700" } } },
    { name: "bold again on two bold texts clears it", select: ["bold", "plain"], command: "text-bold",
      expect: { bold: { fontWeight: "400" }, plain: { fontWeight: "400" } } },
    { name: "a locked text is never formatted", select: ["plain", "locked"], command: "text-italic",
      expect: { plain: { fontStyle: "italic" }, locked: { fontStyle: "normal" } } },
    { name: "grow steps each text from its own size", select: ["bold", "plain"], command: "text-font-size-delta", payload: { delta: 1 },
      expect: { bold: { fontSize: 19 }, plain: { fontSize: 25 } } },
    { name: "a font size is kept within 8 to 240", select: ["bold"], command: "text-font-size", payload: { value: 900 }, expect: { bold: { fontSize: 240 } } },
    { name: "an unknown alignment is left", select: ["bold"], command: "text-align", payload: { value: "middle" }, expect: { bold: { textAlign: "left" } } },
    { name: "transparent in any case clears a shape fill", select: ["box", "grid"], command: "object-fill", payload: { value: "TRANSPARENT" },
      expect: { box: { fillType: "none", fill: "transparent" }, grid: { background: "#abcdef" } } },
    { name: "a fill colour on a table is its background", select: ["grid"], command: "object-fill", payload: { value: "#FF0000" },
      expect: { grid: { background: "#ff0000" } } },
    { name: "line width 0 keeps a line at 1 and a border at 0", select: ["wire", "box"], command: "object-line-width", payload: { value: 0 },
      expect: { wire: { lineWidth: 1 }, box: { borderWidth: 0 } } },
    { name: "a line colour goes to a line's colour and a shape's border", select: ["wire", "box"], command: "object-line-color", payload: { value: "#0a0" },
      expect: { wire: { color: "#00aa00" }, box: { borderColor: "#00aa00" } } },
    { name: "an unknown dash is solid", select: ["box"], command: "object-line-style", payload: { value: "wavy" }, expect: { box: { lineStyle: "solid" } } },
    { name: "radius 12 links four corners on rectangles only", select: ["box", "star"], command: "object-corner-radius", payload: { value: 12 },
      expect: { box: { radius: 12, radiusTL: 12, radiusTR: 12, radiusBR: 12, radiusBL: 12, radiusLinked: true }, star: { radiusTL: undefined } } },
    { name: "a frame radius of 900 on 300 x 200 stops at 100", select: ["photo"], command: "image-frame-radius", payload: { value: 900 },
      expect: { photo: { radius: 100, radiusTL: 100, maskRadius: 100 } } },
    { name: "an unknown mask is none", select: ["photo"], command: "image-frame-mask", payload: { value: "star" }, expect: { photo: { imageMask: "none" } } },
    { name: "a shadow preset comes from the graphics kit", select: ["box"], command: "object-shadow-preset", payload: { value: "no-such-preset" },
      expect: { box: { effectShadow: "none" } } },
    { name: "a glow detail switches the glow to custom", select: ["box"], command: "object-glow-radius", payload: { value: 500 },
      expect: { box: { effectGlow: "custom", glowRadius: 100 } } },
  ];
  for (const entry of cases) {
    app.select(...entry.select);
    await app.execute(entry.command, entry.payload || {});
    for (const [objectId, keys] of Object.entries(entry.expect)) {
      const style = app.style(objectId);
      for (const [key, value] of Object.entries(keys)) assert.deepEqual(style[key], value, `${entry.name}: ${objectId}.${key}`);
    }
  }
});

test("a live field leaves one undo step per property, and a change that alters nothing leaves none", async () => {
  const app = editor();
  // Steps fold by time; the page's clock stands still so a busy machine cannot split them.
  const now = app.window.Date.now();
  app.window.Date.now = () => now;
  app.select("plain");
  const start = app.steps();
  await app.execute("text-font-size", { value: "2" });
  await app.execute("text-font-size", { value: "24" });
  assert.equal(app.steps(), start + 1, "typing 24 is one step");
  for (let value = 25; value < 40; value += 1) await app.execute("text-font-size", { value });
  assert.equal(app.steps(), start + 1, "a held spinner folds into the same step");
  await app.execute("text-color", { value: "#123456" });
  assert.equal(app.steps(), start + 2, "another property is its own step");
  app.run("undo()");
  assert.equal(app.style("plain").fontSize, 39);
  app.run("undo()");
  assert.equal(app.style("plain").fontSize, 24, "one undo takes the whole typed size back");
  app.select("box");
  const steps = app.steps();
  assert.equal(app.run("applyRibbonObjectColor('fill', '#112233')"), false);
  assert.equal(app.steps(), steps);
  app.select("locked");
  assert.equal(app.run("applyRibbonTextProperty('fontSize', 20)"), false, "only locked texts: no target");
});

test("slide background colour and image removal act on the slides chosen in the list", async () => {
  const app = editor();
  app.run("selectedSlideIds = new Set(['s1', 's2'])");
  assert.equal(app.run("applyRibbonSlideBackgroundColor('#336699')"), true);
  const backgrounds = app.run("project.slides.map((slide) => [slide.background.color, slide.background.fillType])");
  assert.deepEqual(JSON.parse(JSON.stringify(backgrounds)), [["#336699", "color"], ["#336699", "color"]]);
  const steps = app.steps();
  assert.equal(app.run("clearRibbonSlideBackgroundImage()"), false, "no slide had a picture");
  assert.equal(app.steps(), steps);
});

test("the gradient panel edits live, applies as one step and cancels back to the exact styles", () => {
  const app = editor({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
  app.select("box", "star");
  const before = { box: app.style("box"), star: app.style("star") };
  const steps = app.steps();
  assert.equal(app.run("openRibbonGradientEditor('object')"), true);
  const panel = app.window.document.querySelector(".ribbon-gradient-side-panel");
  assert.ok(panel, "the side panel is open");
  app.run("applyRibbonGradientEdit(ribbonGradientContext, { ...objectByIdInScope('box').style, gradientType: 'radial', gradientStops: [{ color: '#ff0000', offset: 0 }, { color: '#0000ff', offset: 100 }] })");
  assert.equal(app.style("box").fillType, "gradient");
  assert.equal(app.style("star").gradientType, "radial", "the other target copies the edit");
  assert.equal(app.style("star").gradientColor2, "#0000ff");
  assert.equal(app.steps(), steps, "live edits leave no step");
  panel.querySelector("[data-tarvo-side-cancel]").click();
  assert.deepEqual(app.style("box"), before.box);
  assert.deepEqual(app.style("star"), before.star);
  assert.equal(app.window.document.querySelector(".ribbon-gradient-side-panel"), null);

  app.run("openRibbonGradientEditor('object')");
  app.run("applyRibbonGradientEdit(ribbonGradientContext, { ...objectByIdInScope('box').style, gradientAngle: 45 })");
  app.window.document.querySelector(".ribbon-gradient-side-panel [data-tarvo-side-apply]").click();
  assert.equal(app.steps(), steps + 1);
  assert.equal(app.style("star").gradientAngle, 45);
  app.run("undo()");
  assert.deepEqual(app.style("box"), before.box);

  app.run("clearSelection()");
  assert.equal(app.run("openRibbonGradientEditor('object')"), false);
  assert.equal(app.toasts.at(-1).kind, "error");
});
