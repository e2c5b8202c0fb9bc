"use strict";
// The graphics kit's shapes, effects and selection summaries: shape markup and menus, effect patches
// and CSS, command state and capabilities, and the shape tables the player and the editor join.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts, loadFragments } = require("../support/page-loader");

const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-graphics.js"]);
const graphics = window.TarvoGraphics;
const json = (value) => JSON.stringify(value);

test("the module and its tables are frozen, and the player and the editor name the same shapes", () => {
  assert.equal(graphics.VERSION, "1.23.0");
  for (const value of [graphics, graphics.SHAPE_TYPES, graphics.SHAPE_POINTS, graphics.SHAPE_PATHS, graphics.SHADOW_PRESETS,
    graphics.SHADOW_PRESETS.soft, graphics.GLOW_PRESETS, graphics.REFLECTION_PRESETS.full, graphics.RESIZE_HANDLES]) {
    assert.ok(Object.isFrozen(value));
  }
  assert.throws(() => { graphics.SHAPE_POINTS.star = "0,0"; }, TypeError);
  assert.equal(graphics.SHAPE_TYPES.length, 17);
  assert.equal(graphics.SHAPE_POINTS.star, "50,0 61,35 98,35 68,57 79,94 50,72 21,94 32,57 2,35 39,35");
  assert.equal(graphics.SHAPE_POINTS.cross, "35,0 65,0 65,35 100,35 100,65 65,65 65,100 35,100 35,65 0,65 0,35 35,35");
  assert.ok(graphics.SHAPE_PATHS.heart.startsWith("M50 100 C41.6667 89.0244 0 63.4146 0 31.7073"));
  // Every kind but rectangle, oval and heart is a polygon of the table.
  assert.equal(Object.keys(graphics.SHAPE_POINTS).length + 3, graphics.SHAPE_TYPES.length);
});

test("shape geometry and element markup", () => {
  assert.equal(json(graphics.shapeGeometry("rectangle", 80)), json({ kind: "rectangle", tag: "rect", attrs: { x: 1, y: 1, width: 98, height: 98, rx: 50, ry: 50 } }));
  assert.equal(json(graphics.shapeGeometry("Ellipse")), json({ kind: "oval", tag: "ellipse", attrs: { cx: 50, cy: 50, rx: 49, ry: 49 } }));
  assert.equal(graphics.shapeGeometry("heart").tag, "path");
  assert.equal(graphics.shapeGeometry("cloud").kind, "rectangle");
  assert.equal(graphics.shapeElementMarkup("diamond"), '<polygon points="50,0 100,50 50,100 0,50" fill="none" stroke="currentColor"'
    + ' stroke-width="2" stroke-linejoin="round" stroke-linecap="round" vector-effect="non-scaling-stroke"/>');
  const hostile = graphics.shapeElementMarkup("oval", { fill: `"><script>'&`, vectorEffect: false, extraAttrs: { stroke: "red", "data-x": "<b>" } });
  assert.equal(hostile, '<ellipse cx="50" cy="50" rx="49" ry="49" fill="&quot;&gt;&lt;script&gt;&#39;&amp;" stroke="red" stroke-width="2"'
    + ' stroke-linejoin="round" stroke-linecap="round" data-x="&lt;b&gt;"/>');
  const svg = graphics.shapeSvgMarkup("star", { title: "A <star>", ariaHidden: false });
  assert.match(svg, /^<svg viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="false" class="tarvo-shape-svg"><title>A &lt;star&gt;<\/title><polygon /);
  assert.match(graphics.shapeSvgMarkup("star", { svgClass: "x" }), /aria-hidden="true" class="x"><polygon/);
});

test("shape menus: items, button markup, previews and hydration", () => {
  const items = graphics.shapeMenuItems({ oval: "Elipsa" });
  assert.equal(json(items.slice(0, 2)), json([{ kind: "rectangle", label: "Rectangle" }, { kind: "oval", label: "Elipsa" }]));
  assert.equal(json(items.slice(10, 14).map((item) => item.label)), json(["Right arrow", "Left arrow", "Up arrow", "Down arrow"]));
  const { document } = window;
  const host = document.createElement("div");
  host.innerHTML = graphics.shapeMenuMarkup({ buttonClass: "gallery", labels: { heart: "Srce & <3" } });
  const buttons = host.querySelectorAll("button.gallery[data-shape-kind]");
  assert.equal(buttons.length, 17);
  const heart = buttons[16];
  assert.equal(heart.querySelector(".shape-swatch").getAttribute("data-shape-preview"), "heart");
  assert.ok(heart.querySelector(".shape-swatch svg.tarvo-shape-preview-svg path[stroke-width='1'][fill='none']"));
  assert.equal(heart.lastElementChild.textContent, "Srce & <3");

  host.innerHTML = '<p data-shape-kind="star"><i class="shape-swatch"></i></p><p data-shape-type="Ellipse"><i class="shape-swatch"></i></p>'
    + '<i data-shape-preview="cross"></i><b data-shape-preview=""></b>';
  assert.equal(graphics.hydrateShapeMenu(host), 4);
  assert.equal(json([...host.querySelectorAll("svg")].map((svg) => svg.parentElement.getAttribute("data-shape-preview"))),
    json(["star", "oval", "cross", "rectangle"]));
  const svg = graphics.renderShapePreview(host.querySelector("b"), "hexagon", { strokeWidth: 3 });
  assert.equal(svg.querySelector("polygon").getAttribute("stroke-width"), "3");
  assert.equal(graphics.renderShapePreview(null, "star"), null);
});

test("effect preset and detail patches keep the colour and never change their input", () => {
  const style = Object.freeze({ shadowColor: "#FF0000", shadowAngle: 45, effectShadow: "soft", glowColor: "#00FF00" });
  assert.equal(json(graphics.shadowPresetPatch("strong", style)), json({ effectShadow: "strong", shadowColor: "#ff0000", shadowAngle: 90,
    shadowDistance: 12, shadowBlur: 20, shadowOpacity: 32 }));
  assert.equal(json(graphics.shadowPresetPatch("none", style)), json({ effectShadow: "none" }));
  assert.equal(json(graphics.shadowPresetPatch("glossy", style)), json({ effectShadow: "none" }));
  const details = [
    ["color", "#ABCDEF", { shadowColor: "#abcdef" }], ["color", "red", { shadowColor: "#ff0000" }], ["angle", -30, { shadowAngle: 330 }],
    ["distance", 140, { shadowDistance: 100 }], ["blur", "abc", { shadowBlur: 6 }], ["opacity", null, { shadowOpacity: 0 }], ["spread", 5, {}],
  ];
  for (const [kind, value, field] of details) {
    assert.equal(json(graphics.shadowDetailPatch(kind, value, style)), json({ effectShadow: "custom", ...field }), kind);
  }
  assert.equal(json(graphics.glowPresetPatch("medium", style)), json({ effectGlow: "medium", glowColor: "#00ff00", glowRadius: 8, glowOpacity: 38 }));
  assert.equal(json(graphics.reflectionPresetPatch("tight", style)), json({ effectReflection: "tight", reflectionDistance: 2,
    reflectionOpacity: 28, reflectionBlur: 0, reflectionSize: 42 }));
  assert.equal(json(graphics.reflectionPresetPatch("mirror", style)), json({ effectReflection: "none" }));
  const advanced = [
    ["glow-color", "#123", { glowColor: "#00ff00", effectGlow: "custom" }], ["glow-radius", 250, { glowRadius: 100, effectGlow: "custom" }],
    ["soft-edges", 70, { softEdges: 50 }], ["reflection-size", 1, { reflectionSize: 5, effectReflection: "custom" }],
    ["reflection-blur", 60, { reflectionBlur: 40, effectReflection: "custom" }], ["sparkle", 3, {}],
  ];
  for (const [kind, value, patch] of advanced) assert.equal(json(graphics.advancedEffectDetailPatch(kind, value, style)), json(patch), kind);
});

test("effect CSS: shadow, glow, soft edges and reflection", () => {
  assert.equal(graphics.shadowCss({ effectShadow: "soft" }), "drop-shadow(0px 3px 6px rgba(16,24,40,0.18))");
  assert.equal(graphics.shadowCss({ effectShadow: "soft", shadowOpacity: 0 }), "none");
  assert.equal(graphics.shadowCss({}), "none");
  assert.equal(graphics.shadowCss({ effectShadow: "custom", shadowAngle: 45, shadowDistance: 10, shadowBlur: 3, shadowColor: "#FFFFFF",
    shadowOpacity: 33.33 }, { scale: 2 }), "drop-shadow(14.14px 14.14px 6px rgba(255,255,255,0.333))");
  assert.equal(graphics.shadowCss({ effectShadow: "soft" }, { scale: 0 }), "drop-shadow(0px 0.03px 0.06px rgba(16,24,40,0.18))");
  assert.equal(graphics.objectEffectFilterCss({}), "none");
  assert.equal(graphics.objectEffectFilterCss({ softEdges: 25 }), "blur(2px)");
  assert.equal(graphics.objectEffectFilterCss({ effectShadow: "soft", effectGlow: "soft", softEdges: 25 }, { scale: 0.5 }),
    "drop-shadow(0px 1.5px 3px rgba(16,24,40,0.18)) drop-shadow(0 0 2px rgba(91,141,239,0.25)) blur(1px)");
  assert.equal(graphics.objectEffectFilterCss({ effectGlow: "custom", glowRadius: 0 }), "none");
  const fades = [[{ effectReflection: "full" }, "below 6px linear-gradient(to bottom, transparent 18%, rgba(0,0,0,0.2) 100%)"],
    [{ effectReflection: "custom", reflectionSize: 100 }, "below 4px linear-gradient(to bottom, transparent 5%, rgba(0,0,0,0.24) 100%)"],
    [{ effectReflection: "custom", reflectionSize: 5 }, "below 4px linear-gradient(to bottom, transparent 95%, rgba(0,0,0,0.24) 100%)"],
    [{ effectReflection: "half", reflectionOpacity: 0 }, "none"], [{}, "none"]];
  for (const [style, css] of fades) assert.equal(graphics.reflectionCss(style), css, json(style));
  const node = window.document.createElement("div");
  assert.equal(graphics.applyObjectEffectStyles(node, { effectShadow: "soft" }), node);
  assert.equal(node.style.filter, "drop-shadow(0px 3px 6px rgba(16,24,40,0.18))");
  graphics.applyObjectEffectStyles(node, {});
  assert.equal(node.style.filter, "none");
});

test("command state and selection capabilities", () => {
  const none = graphics.objectCommandState([]);
  assert.equal(json([none.count, none.hasGroup]), json([0, false]));
  assert.ok(Object.values(none.commands).every((command) => command.disabled));
  assert.equal(json(Object.keys(none.commands)), json(graphics.OBJECT_COMMANDS));
  const node = window.document.createElement("div");
  node.dataset.docGroupId = "g1";
  const grouped = graphics.objectCommandState([node]);
  assert.equal(json([grouped.commands.ungroup.disabled, grouped.commands.group.disabled, grouped.commands.front.disabled]), json([false, true, false]));
  assert.equal(graphics.objectCommandState([{ id: "a" }, { id: "b" }]).commands.group.disabled, false);

  const lockedImage = graphics.selectionCapabilities([{ type: "picture", locked: true }]);
  assert.equal(json([lockedImage.canCrop, lockedImage.canMove, lockedImage.single, lockedImage.types]), json([false, false, true, ["image"]]));
  assert.equal(graphics.selectionCapabilities([{ type: "image" }]).canCrop, true);
  const chart = graphics.selectionCapabilities([{ type: "chart" }, null]);
  assert.equal(json([chart.count, chart.canFormatShadow, chart.canResize, chart.canFormatCorners, chart.canFormatFill, chart.allGraphics]),
    json([1, true, false, true, false, false]));
  const mixed = graphics.selectionCapabilities([{ type: "shape", groupId: "g" }, { type: "connector" }, { type: "textbox" }]);
  assert.equal(json([mixed.mixed, mixed.types, mixed.canRotate, mixed.canGroup, mixed.canUngroup, mixed.canFormatLine, mixed.canFormatFill]),
    json([true, ["shape", "connector", "text"], false, true, true, true, false]));
  const empty = graphics.selectionCapabilities([]);
  assert.equal(json([empty.allUnlocked, empty.canMove, empty.canFormatShadow]), json([false, false, false]));
});
