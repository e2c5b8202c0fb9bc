"use strict";
// Text wrap geometry runs without a page: the served script is evaluated against a bare window object.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { webRoot } = require("../support/page-loader");

function loadGeometry() {
  const window = {};
  const source = fs.readFileSync(path.join(webRoot, "editor/assets/js/text-wrap-geometry.js"), "utf8");
  vm.runInNewContext(source, { window });
  return window.TarvoTextWrapGeometry;
}

const geometry = loadGeometry();
// Values from the script's own realm, made comparable with this one's.
const plain = (value) => JSON.parse(JSON.stringify(value));
const text = (style = {}, box = {}) => ({
  id: "text", type: "text", x: 0, y: 0, width: 400, height: 300, rotation: 0, ...box,
  style: { wrapAroundObjects: true, ...style },
});
const picture = (x, y, width, height, extra = {}) => ({ id: `image-${x}-${y}`, type: "image", x, y, width, height, style: {}, ...extra });
const profileWith = (obstacles, style, box) => {
  const wrapping = text(style, box);
  return plain(geometry.computeProfile(wrapping, [wrapping, ...obstacles], { step: 2 }));
};
const near = (actual, expected, tolerance, label) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${label}: ${actual} is not within ${tolerance} of ${expected}`);

test("a profile exists only for unrotated text that wraps", () => {
  assert.equal(geometry.computeProfile(text({}, { rotation: 5 }), [], { step: 2 }), null);
  assert.equal(geometry.computeProfile(text({ wrapAroundObjects: "true" }), [], { step: 2 }), null);
  const flat = plain(geometry.computeProfile(text({ paddingLeft: 10, paddingTop: 4, paddingBottom: 6 }), [], {}));
  assert.deepEqual([flat.innerW, flat.innerH, flat.step, flat.left, flat.right], [390, 290, 2, [], []]);
});

test("an oval on the left half gives a round edge widened by the margin and reaching five rows beyond", () => {
  const oval = { id: "oval", type: "shape", x: 0, y: 50, width: 200, height: 200, content: { shapeType: "oval" }, style: {} };
  const profile = profileWith([oval]);
  assert.equal(profile.right.every((width) => width === 0), true);
  near(profile.left[75], 210, 0.01, "widest row at the oval's middle");
  near(profile.left[20], 110, 0.01, "the margin's reach above the oval's top row");
  assert.equal(profile.left[20] > 0 && profile.left[19] === 0, true, "the margin reaches five rows above");
  assert.equal(profile.left[129] > 0 && profile.left[130] === 0, true, "and five rows below");
  // Row 60 takes the widest row within its reach (30 px below the top): 100 + sqrt(100² - 70²) + margin.
  near(profile.left[35], 100 + Math.sqrt(100 ** 2 - 70 ** 2) + 10, 2, "round edge");
});

test("obstacles count by their outline, their side, their visibility and the enlarged box", async (t) => {
  const rows = Math.ceil(300 / 2) + 1;
  const cases = [
    ["a pentagon wraps as its box", [{ type: "shape", x: 0, y: 0, width: 100, height: 100, content: { shapeType: "pentagon" } }],
      (p) => p.left[25] === 110 && p.left[0] === 110],
    ["a hidden picture is ignored", [picture(0, 0, 100, 100, { visible: false })], (p) => p.left.length === 0],
    ["a picture touching the enlarged right edge is outside", [picture(410, 0, 50, 50)], (p) => p.left.length === 0],
    ["a picture touching the enlarged top edge is outside", [picture(0, -60, 50, 50)], (p) => p.left.length === 0],
    ["a picture on the right half blocks the right side", [picture(300, 0, 100, 100)],
      (p) => p.right[10] === 110 && p.left.every((width) => width === 0)],
    ["two pictures on one side keep the larger width per row",
      [picture(0, 0, 120, 40), picture(0, 0, 60, 200)], (p) => p.left[10] === 130 && p.left[50] === 70],
    ["an open path is ignored", [pathObject(false)], (p) => p.left.length === 0],
    ["a closed path counts", [pathObject(true)], (p) => p.left[25] === 110],
  ];
  for (const [name, obstacles, holds] of cases) {
    await t.test(name, () => {
      const profile = profileWith(obstacles.map((object, index) => ({ id: `o${index}`, style: {}, ...object })));
      assert.ok(holds(profile), JSON.stringify({ left: profile.left.slice(0, 60), right: profile.right.slice(0, 60) }));
      if (profile.left.length) assert.equal(profile.left.length, rows);
    });
  }
});

function pathObject(closed) {
  const nodes = [[0, 0], [100, 0], [100, 100], [0, 100]].map(([x, y]) => ({ x, y, inX: 0, inY: 0, outX: 0, outY: 0 }));
  return { type: "path", x: 0, y: 0, width: 100, height: 100, content: { pathType: "bezier", nodes, closed } };
}

test("a rotated picture wraps along its rotated outline", () => {
  const profile = profileWith([picture(50, 50, 100, 100, { rotation: 45 })]);
  const half = 50 * Math.SQRT2;
  near(profile.left[50], 100 + half + 10, 0.01, "the corner row");
  near(profile.left[30], 100 + (half - 30) + 10, 0.01, "the slope: the row reaches thirty pixels above the corner");
  assert.equal(profile.left[Math.floor((100 - half - 10) / 2)], 0, "above the margin the text is free");
});

test("the float shape of a rectangle obstacle is an exact polygon, and the free segment follows it", () => {
  const wrapping = text({ wrapMargin: 0, paddingLeft: 5, paddingRight: 5 }, { width: 110, height: 20 });
  const block = { id: "block", type: "shape", x: 5, y: 0, width: 40, height: 20, content: { shapeType: "rectangle" }, style: {} };
  const profile = plain(geometry.computeProfile(wrapping, [wrapping, block], { step: 5 }));
  assert.deepEqual(profile.left, [40, 40, 40, 40, 0]);
  assert.deepEqual(plain(geometry.cssShape(profile, "left")), {
    width: 40, polygon: "polygon(0% 0%, 0% 100%, 0% 100%, 100% 75%, 100% 50%, 100% 25%, 100% 0%)",
  });
  assert.equal(geometry.cssShape(profile, "right"), null);
  assert.equal(geometry.cssShape(null, "left"), null);
  assert.deepEqual(plain(geometry.segmentAtY(profile, 5, 110)), { left: 45, width: 60 });
  assert.deepEqual(plain(geometry.segmentAtY(profile, 17.5, 110)), { left: 25, width: 80 });
  assert.deepEqual(plain(geometry.segmentAtY(null, 5, 110)), { left: 0, width: 110 });
});

test("outlines follow masks, shapes and flips in the object's box and on the slide", () => {
  const ellipse = geometry.localContours(picture(0, 0, 200, 100, { style: { imageMask: "ellipse" } }));
  assert.equal(ellipse[0].length, 48);
  assert.deepEqual(plain(ellipse[0][0]), { x: 100, y: 0 });
  const rounded = geometry.localContours({ type: "shape", width: 100, height: 50, content: { shapeType: "rectangle" }, style: { radius: 40 } })[0];
  assert.equal(rounded.length, 36);
  assert.ok(rounded.every((point) => point.x >= -1e-9 && point.x <= 100 + 1e-9 && point.y >= -1e-9 && point.y <= 50 + 1e-9));
  const triangle = { type: "shape", x: 10, y: 20, width: 100, height: 100, content: { shapeType: "triangle" }, style: { flipY: true } };
  assert.deepEqual(plain(geometry.worldContours(triangle, [])[0]).map(({ x, y }) => [Math.round(x), Math.round(y)]), [[60, 120], [110, 20], [10, 20]]);
  assert.equal(geometry.localContours({ type: "text", width: 10, height: 10 }).length, 0);
});
