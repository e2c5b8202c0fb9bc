"use strict";
// The graphics kit's geometry: boxes and transforms, stacking and groups, draw and transform gestures,
// crop, connectors and selection handles.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-graphics.js"]);
const graphics = window.TarvoGraphics;
const json = (value) => JSON.stringify(value);
const box = (value) => json([value.left, value.top, value.width, value.height]);
const close = (actual, expected, message) => assert.ok(Math.abs(actual - expected) < 1e-6, `${message}: ${actual} is not ${expected}`);

// A small deterministic generator so that a failing case can be replayed.
function random(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

function pageCorner(frame, signX, signY) {
  const turn = (frame.rotation * Math.PI) / 180;
  const x = (signX * frame.width) / 2;
  const y = (signY * frame.height) / 2;
  return { x: frame.x + frame.width / 2 + x * Math.cos(turn) - y * Math.sin(turn), y: frame.y + frame.height / 2 + x * Math.sin(turn) + y * Math.cos(turn) };
}

test("boxes, rotated boxes and selection unions", () => {
  assert.equal(json(graphics.rect(1, "2", -5, null)), json({ left: 1, top: 2, width: 0, height: 0, right: 1, bottom: 2, cx: 1, cy: 2 }));
  const turned = graphics.visualObjectBounds({ x: 0, y: 0, width: 100, height: 50, rotation: 90 });
  [[turned.width, 50], [turned.height, 100], [turned.cx, 50], [turned.cy, 25]].forEach(([actual, expected]) => close(actual, expected, "quarter turn"));
  const objects = [{ x: 10, y: 10, width: 20, height: 20, rotation: 45 }, { x: 100, y: 0, width: 10, height: 5 }];
  assert.equal(box(graphics.selectionBounds(objects)), box({ left: 10, top: 0, width: 100, height: 30 }));
  const visual = graphics.selectionBounds(objects, { visual: true, getPosition: (object) => ({ x: object.x + 1000, y: object.y }) });
  close(visual.left, 1020 - 10 * Math.SQRT2, "visual left");
  assert.equal(graphics.unionBounds([]), null);
  assert.equal(box(graphics.unionBounds([{ left: 5, top: 5, right: 10, bottom: 8 }, { x: 0, y: 6, width: 2, height: 10 }])), box({ left: 0, top: 5, width: 10, height: 11 }));
});

test("a multi-selection scales and turns through its snapshot", () => {
  const objects = [{ id: "a", x: 0, y: 0, width: 50, height: 50, rotation: 10 }, { id: "b", x: 50, y: 50, width: 50, height: 50 }];
  const snapshot = graphics.selectionTransformSnapshot(objects, { getExtra: (object) => object.id });
  assert.equal(json(snapshot.map((item) => item.extra)), json(["a", "b"]));
  const source = graphics.snapshotBounds(snapshot);
  const scaled = [];
  const result = graphics.applySelectionTransformSnapshot(snapshot, source, graphics.rect(100, 100, 300, 50), {
    minHeight: 30, onScale: (object, item, scale) => scaled.push(scale.height),
  });
  assert.equal(json([result.sx, result.sy]), json([3, 0.5]));
  assert.equal(json(objects.map((object) => [object.x, object.y, object.width, object.height, object.rotation])),
    json([[100, 100, 150, 30, 10], [250, 125, 150, 30, undefined]]));
  assert.equal(json(scaled), json([30, 30]));
  assert.equal(graphics.applySelectionTransformSnapshot([], source, source), null);

  const pair = [{ x: 0, y: 0, width: 10, height: 10, rotation: 0 }, { x: 90, y: 0, width: 10, height: 10, rotation: 30 }];
  const turns = graphics.selectionTransformSnapshot(pair);
  graphics.applySelectionRotationSnapshot(turns, graphics.snapshotBounds(turns), 90);
  close(pair[0].x, 45, "x after a quarter turn");
  close(pair[0].y, -45, "y after a quarter turn");
  close(pair[1].y, 45, "the other end");
  assert.equal(json(pair.map((object) => object.rotation)), json([90, 120]));
});

test("resizing from handles", () => {
  assert.equal(box(graphics.resizeBounds({ x: 0, y: 0, width: 100, height: 50 }, "se", 50, 10, { lockAspect: true })), box({ left: 0, top: 0, width: 150, height: 75 }));
  assert.equal(box(graphics.resizeBounds({ x: 0, y: 0, width: 100, height: 50 }, "nw", 20, 40, { lockAspect: true, minHeight: 30 })),
    box({ left: 40, top: 20, width: 60, height: 30 }));
  assert.equal(box(graphics.resizeBounds({ left: 10, top: 10, width: 100, height: 50 }, "w", 500, 0)), box({ left: 100, top: 10, width: 10, height: 50 }));
  assert.equal(box(graphics.resizeBounds({ x: 10, y: 10, width: 100, height: 50 }, "N", 5, -20)), box({ left: 10, top: -10, width: 100, height: 70 }));
  const west = graphics.multiResizeBounds("w", graphics.rect(0, 0, 100, 50), 300, 0);
  assert.equal(json([west.left, west.right, west.width]), json([80, 100, 20]));
  const snapped = graphics.multiResizeBounds("e", graphics.rect(0, 0, 100, 50), 7, 0, { snapX: (value, edge) => (edge === "right" ? Math.round(value / 10) * 10 : value) });
  assert.equal(snapped.right, 110);
  const locked = graphics.multiResizeBounds("se", graphics.rect(0, 0, 100, 50), 100, 10, { lockAspect: true });
  assert.equal(box(locked), box({ left: 0, top: 0, width: 200, height: 100 }));
  const local = graphics.localPointerDelta(10, 0, 90);
  close(local.dx, 0, "local dx");
  close(local.dy, -10, "local dy");
  const turned = graphics.resizeObjectBounds({ x: 0, y: 0, width: 100, height: 50 }, "s", 10, 0, { rotation: 90 });
  assert.equal(box(turned), box({ left: 0, top: 0, width: 100, height: 40 }));
});

test("an aspect-locked resize of a rotated box keeps the opposite corner on the page", () => {
  const next = random(7);
  for (let round = 0; round < 200; round += 1) {
    const initial = { x: next() * 400 - 200, y: next() * 400 - 200, width: 20 + next() * 300, height: 20 + next() * 300, rotation: next() * 720 - 360 };
    const handle = ["nw", "ne", "se", "sw"][round % 4];
    const signX = handle.includes("e") ? 1 : -1;
    const signY = handle.includes("s") ? 1 : -1;
    const result = graphics.aspectLockedObjectResize(initial, handle, next() * 400 - 200, next() * 400 - 200, 20);
    const before = pageCorner(initial, -signX, -signY);
    const after = pageCorner({ ...result, rotation: initial.rotation }, -signX, -signY);
    close(after.x, before.x, `corner x, case ${round}`);
    close(after.y, before.y, `corner y, case ${round}`);
    close(result.width / result.height, initial.width / initial.height, `ratio, case ${round}`);
    assert.ok(Math.min(result.width, result.height) >= 20 - 1e-9, `shorter side, case ${round}`);
  }
});

test("rotation from a drag, with and without snapping", () => {
  const centre = { x: 0, y: 0 };
  const cases = [[7.4, 0], [7.5, 15], [352.6, 360], [181, 180]];
  for (const [raw, snapped] of cases) {
    assert.equal(graphics.rotationDelta(centre, { x: 10, y: 0 }, { x: 10, y: 0 }, raw, { snap: true }), snapped, String(raw));
  }
  assert.equal(graphics.rotationDelta(centre, { x: 10, y: 0 }, { x: 0, y: 10 }, 300), 30);
  assert.equal(graphics.rotationDelta(centre, { x: 10, y: 0 }, { x: 10, y: 1 }, 0), 5.7);
  assert.equal(graphics.rotationDelta(centre, { x: 10, y: 0 }, { x: 10, y: 1 }, 0, { snap: true, snapStep: 0 }), 6);
});

test("stacking order and groups", () => {
  const stack = () => [{ id: "c", z: 3 }, { id: "a", z: 1 }, { id: "b", zIndex: 2, z: "2" }, { id: "d", z: 3 }];
  const ids = (items) => items.map((item) => item.id).join("");
  const cases = [["front", ["a"], "bcda"], ["back", ["d"], "dabc"], ["forward", ["a"], "bacd"], ["backward", ["c"], "acbd"],
    ["forward", ["c", "d"], "abcd"], ["backward", new Set(["a"]), "abcd"], ["forward", ["a", "b"], "cabd"], ["shuffle", ["a"], "abcd"]];
  for (const [command, selected, order] of cases) {
    const arranged = graphics.arrangeZ(stack(), selected, command);
    assert.equal(ids(arranged), order, `${command} ${[...selected]}`);
    assert.equal(json(arranged.map((item) => item.z)), json([1, 2, 3, 4]));
  }
  const untouched = graphics.arrangeZ(stack(), [], "front");
  assert.equal(json(untouched.map((item) => item.z)), json([1, "2", 3, 3]));
  const renumbered = graphics.arrangeZ(stack(), ["a"], "front");
  assert.equal(renumbered.find((item) => item.id === "b").zIndex, 1);
  assert.equal(graphics.zValue({ zIndex: 4 }), 4);
  assert.equal(graphics.zValue({ z: "x", zIndex: 5 }, "z"), 5);

  const items = [{ id: "a" }, { id: "b", groupId: "old" }, { id: "c" }];
  assert.equal(graphics.groupObjects(items, ["a"]), "");
  assert.equal(items[0].groupId, undefined);
  assert.match(graphics.groupObjects(items, ["a", "b"]), /^group-[0-9a-z]+$/);
  assert.equal(graphics.groupObjects(items, ["a", "b"], "g1"), "g1");
  assert.equal(json(items.map((item) => item.groupId)), json(["g1", "g1", undefined]));
  assert.equal(graphics.ungroupObjects(items, ["a", "c"]), 1);
});

test("draw gestures: boxes, snapped lines, previews and the new object's patch", () => {
  assert.equal(box(graphics.shapeDrawBounds({ x: 100, y: 100 }, { x: 60, y: 130 }, { lockAspect: true })), box({ left: 60, top: 100, width: 40, height: 40 }));
  const snapped = graphics.snappedEndpoint({ x: 0, y: 0 }, { x: 10, y: 9 }, true);
  close(snapped.x, snapped.y, "45 degrees");
  close(Math.hypot(snapped.x, snapped.y), Math.hypot(10, 9), "same distance");
  assert.equal(json(graphics.snappedEndpoint({ x: 3, y: 4 }, { x: 3, y: 4 }, true)), json({ x: 3, y: 4 }));
  const line = graphics.lineGeometryFromPoints({ x: 0, y: 0 }, { x: 0, y: 100 }, { lineWidth: 6 });
  assert.equal(json([line.rotation, line.left, line.top, line.width, line.height]), json([90, -50, 47, 100, 6]));

  const shape = graphics.createShapeDrawSession("Ellipse", { x: 10, y: 10 });
  graphics.updateShapeDrawSession(shape, { x: 12, y: 12 });
  assert.equal(shape.moved, false);
  graphics.updateShapeDrawSession(shape, { x: 50, y: 30 });
  assert.equal(json(graphics.primitiveObjectPatch(shape)), json({ x: 10, y: 10, width: 40, height: 20, shapeType: "oval" }));
  const arrow = graphics.createPrimitiveDrawSession("arrow", { x: 0, y: 0 }, { lineWidth: 4 });
  graphics.updatePrimitiveDrawSession(arrow, { x: 30, y: 2 }, { lockAngle: true });
  const patch = graphics.primitiveObjectPatch(arrow);
  assert.equal(json([patch.x, patch.y, patch.height, patch.rotation, patch.lineKind]), json([0, -2, 4, 0, "arrow"]));
  close(patch.width, Math.hypot(30, 2), "a snapped line keeps the dragged length");
  const connector = graphics.createPrimitiveDrawSession("connector", { x: 0, y: 0 });
  graphics.updatePrimitiveDrawSession(connector, { x: 40, y: 30 });
  const glued = graphics.primitiveObjectPatch(connector);
  assert.equal(json([glued.rotation, glued.width, glued.end]), json([0, 50, { x: 40, y: 30 }]));
  assert.equal(graphics.createPrimitiveDrawSession("image", { x: 0, y: 0 }, { kind: "star" }).kind, "star");

  assert.match(graphics.primitiveDrawPreviewMarkup("connector"), /<polygon points="96,50 84,43 84,57"[^>]*\/><\/svg><span class="tarvo-graphics-draw-box"><\/span>$/);
  assert.doesNotMatch(graphics.primitiveDrawPreviewMarkup("line"), /polygon/);
  assert.match(graphics.primitiveDrawPreviewMarkup("shape", { shapeType: "heart" }), /class="tarvo-shape-svg"><path d="M50 100[^"]*" fill="currentColor" stroke="currentColor" stroke-width="1.5"/);
  const node = window.document.createElement("div");
  graphics.updatePrimitiveDrawPreview(node, arrow);
  assert.equal(json([node.style.top, node.style.height, node.style.transform]), json(["-2px", "4px", "rotate(0deg)"]));
  graphics.updatePrimitiveDrawPreview(node, { left: 5, top: 6, width: 0, height: 3 });
  assert.equal(json([node.style.left, node.style.width, node.style.transform]), json(["5px", "1px", ""]));
  assert.equal(json(["Picture", "TextBox", "line"].map(graphics.canonicalDrawType)), json([null, "text", "line"]));
});

test("transform gestures and the tool controller", () => {
  const object = { x: 0, y: 0, width: 100, height: 50, rotation: 0 };
  const move = graphics.createTransformSession(object, "drag", { x: 0, y: 0 }, { deltaScale: 2 });
  assert.equal(move.mode, "move");
  graphics.updateTransformSession(move, { x: 1, y: 0 });
  assert.equal(move.moved, false);
  const moved = graphics.finishTransformSession(move, { x: 5, y: 1 });
  assert.equal(json([moved.committed, moved.patch.x, moved.patch.y]), json([true, 10, 2]));
  const resize = graphics.createTransformSession(object, "resize", { x: 0, y: 0 }, { handle: "se", lockAspect: true });
  assert.equal(box(graphics.rect(...Object.values(graphics.updateTransformSession(resize, { x: 50, y: 10 })).slice(0, 4))), box(graphics.rect(0, 0, 150, 75)));
  const rotate = graphics.createTransformSession(object, "rotate", { x: 100, y: 25 });
  assert.equal(graphics.updateTransformSession(rotate, { x: 50, y: 100 }).rotation, 90);
  assert.equal(graphics.updateTransformSession(rotate, { x: 51, y: 100 }, { snap: true }).rotation, 90);

  const ux = graphics.createObjectUxController();
  assert.equal(ux.beginDraw({ x: 0, y: 0 }), null);
  assert.equal(ux.activate("image").type, "select");
  ux.activate("shape", { kind: "star" });
  ux.beginDraw({ x: 0, y: 0 });
  assert.equal(json(ux.state()), json({ tool: { type: "shape", shapeType: "star", oneShot: true }, drawing: true, transforming: false }));
  ux.updateDraw({ x: 20, y: 20 });
  const drawn = ux.finishDraw({ x: 30, y: 40 });
  assert.equal(json([drawn.committed, drawn.shapeType, drawn.patch]), json([true, "star", { x: 0, y: 0, width: 30, height: 40, shapeType: "star" }]));
  assert.equal(ux.tool.type, "select");
  ux.activate("line", { oneShot: false });
  ux.beginDraw({ x: 0, y: 0 });
  assert.equal(ux.finishDraw({ x: 1, y: 0 }).committed, false);
  assert.equal(json([ux.tool.type, ux.tool.shapeType]), json(["line", "star"]));
  ux.beginTransform(object, "move", { x: 0, y: 0 });
  assert.equal(ux.state().transforming, true);
  assert.equal(ux.finishTransform({ x: 3, y: 0 }).patch.x, 3);
  assert.equal(ux.finishTransform(), null);
  ux.beginDraw({ x: 0, y: 0 });
  ux.cancel();
  assert.equal(json(ux.state()), json({ tool: { type: "select", shapeType: "star", oneShot: false }, drawing: false, transforming: false }));
});

test("crop insets and the crop gesture", () => {
  assert.equal(json(graphics.normalizeCropInsets({ left: 60, right: 60, top: -5, bottom: "x" })), json({ left: 47.5, top: 0, right: 47.5, bottom: 0 }));
  assert.equal(json(graphics.cropInsetsFromEdgeDrag({ left: 10, right: 50 }, "left", 100, 0, 200, 100, 0)), json({ left: 45, top: 0, right: 50, bottom: 0 }));
  const turned = graphics.cropInsetsFromEdgeDrag({}, "top", 20, 0, 100, 100, -90);
  close(turned.top, 20, "a drag across a quarter-turned image crops its top");

  const image = { width: 200, height: 100, rotation: 0, content: { crop: { left: 10 } } };
  const events = [];
  const crop = graphics.createCropInteractionController({ minDrag: 3, onChange: () => events.push("change"), onCancel: (target, initial) => events.push(`cancel ${initial.left}`) });
  assert.equal(crop.begin(image, "middle", { x: 0, y: 0 }), null);
  crop.begin(image, "right", { x: 0, y: 0 });
  crop.update({ x: -2, y: 0 });
  assert.equal(json([image.content.crop.right, crop.state.moved]), json([1, false]));
  crop.update({ x: -40, y: 0 });
  assert.equal(json([image.content.crop.right, crop.state.moved]), json([20, true]));
  const ended = crop.cancel();
  assert.equal(json([ended.active, image.content.crop, events]), json([false, { left: 10, top: 0, right: 0, bottom: 0 }, ["change", "change", "cancel 10"]]));
  assert.equal(crop.state, null);
  const framed = { crop: { top: 0 }, width: 100, height: 100 };
  const committed = [];
  const hooks = graphics.createCropInteractionController({ onCommit: (target, current) => committed.push(current.bottom) });
  hooks.begin(framed, "bottom", { x: 0, y: 0 });
  hooks.update({ x: 0, y: -500 });
  hooks.finish();
  assert.equal(json([framed.crop.bottom, committed]), json([95, [95]]));
});

test("connector anchors, gluing and routing", () => {
  const bounds = graphics.rect(0, 0, 100, 50);
  assert.equal(json(graphics.connectorAnchorTowardBounds(bounds, { x: 300, y: 40 })), json({ x: 100, y: 40 }));
  assert.equal(json(graphics.connectorAnchorTowardBounds(bounds, { x: 60, y: -200 })), json({ x: 60, y: 0 }));
  assert.equal(json(graphics.connectorAnchorFromPoint(bounds, { x: 0, y: 0 })), json({ side: "left", t: 0 }));
  assert.equal(json(graphics.connectorAnchorFromPoint(bounds, { x: 30, y: 60 })), json({ side: "bottom", t: 30 }));
  assert.equal(json(graphics.connectorPointFromAnchor(bounds, { side: "right", offset: 20 })), json({ x: 100, y: 10 }));
  assert.equal(graphics.connectorPointFromAnchor(bounds, { side: "middle" }), null);
  assert.equal(json(graphics.connectorDefaultAnchor(bounds, { x: 50, y: 500 })), json({ side: "bottom", t: 50 }));

  const geometry = graphics.connectorGeometryFromEndpoints({ x: 0, y: 0 }, { x: 100, y: 0 });
  assert.equal(json(geometry), json({ x: 0, y: -10, width: 100, height: 20, rotation: 0, startX: 0, startY: 50, endX: 100, endY: 50 }));

  const low = { id: "low", type: "shape", x: 0, y: 0, width: 100, height: 100, z: 1 };
  const high = { id: "high", type: "shape", x: 50, y: 0, width: 100, height: 100, z: 2 };
  const far = { id: "far", type: "shape", x: 300, y: 0, width: 100, height: 100, z: 9 };
  const near = { id: "near", type: "shape", x: 210, y: 0, width: 80, height: 100, z: 0 };
  const connector = { id: "c", type: "connector", x: 0, y: 0, width: 10, height: 10, content: {} };
  const objects = [low, high, far, near, connector, { id: "hidden", type: "shape", x: 0, y: 0, width: 500, height: 500, visible: false, z: 50 }];
  const target = (x, options) => graphics.connectorSnapTargetAtPoint({ x, y: 50 }, connector, objects, options);
  assert.equal(target(75).id, "high");
  assert.equal(target(203).id, "near");
  assert.equal(target(296).id, "far");
  assert.equal(target(204, { zoom: 4 }), null);
  assert.equal(target(75, { excludeId: "high" }).id, "low");
  assert.equal(target(75, { getZ: (object) => -object.z }).id, "low");

  const start = graphics.attachConnectorEndpoint(connector, "start", { x: 2, y: 50 }, objects);
  assert.equal(json([start.target.id, start.anchor, start.point]), json(["low", { side: "left", t: 50 }, { x: 0, y: 50 }]));
  const selfEnd = graphics.attachConnectorEndpoint(connector, "end", { x: 20, y: 50 }, [low]);
  assert.equal(json([selfEnd.target, connector.content.toId, connector.content.toAnchor]), json([null, "", null]));
  assert.equal(graphics.attachConnectorEndpoint(connector, "middle", { x: 0, y: 0 }, objects), null);

  connector.content.toId = "far";
  assert.equal(graphics.syncConnectorGeometry(connector, objects), true);
  assert.equal(json(connector.content.toAnchor), json({ side: "left", t: 50 }));
  const ends = graphics.connectorAbsoluteEndpoints(connector);
  assert.equal(json([ends.start, ends.end]), json([{ x: 0, y: 50 }, { x: 300, y: 50 }]));
  low.x = -100;
  graphics.syncConnectorGeometry(connector, objects);
  assert.equal(json(graphics.connectorAbsoluteEndpoints(connector).start), json({ x: -100, y: 50 }));
  const routed = JSON.stringify(connector);
  graphics.syncConnectorGeometry(connector, objects);
  assert.equal(JSON.stringify(connector), routed, "a routed connector stays as it is");
  const loop = { type: "connector", content: { fromId: "low", toId: "low" } };
  assert.equal(graphics.syncConnectorGeometry(loop, objects), false);
  assert.equal(graphics.syncConnectorGeometry({ type: "connector", content: { fromId: "c" } }, objects), false);
  assert.equal(graphics.syncConnectorGeometry({ type: "connector", content: {} }, objects), false);
});

test("selection handles", () => {
  assert.equal(json(graphics.selectionHandleDescriptors({ rotation: false }).map((item) => item.handle)), json(graphics.RESIZE_HANDLES));
  const host = window.document.createElement("div");
  host.innerHTML = '<span data-tarvo-graphics-handle="resize"></span><span class="keep"></span>';
  const made = graphics.renderSelectionHandles(host, { rotateTitle: "Zakreni", rotationAtBottom: true });
  assert.equal(made.length, 10);
  assert.equal(host.children.length, 11);
  assert.ok(host.classList.contains("tarvo-graphics-selection-host"));
  assert.equal(made[0].className, "tarvo-graphics-selection-box");
  assert.equal(made[1].className, "resize-handle nw tarvo-graphics-resize-handle");
  assert.equal(json([made[1].dataset.handle, made[1].dataset.tarvoGraphicsHandle, made[1].getAttribute("aria-hidden")]), json(["nw", "resize", "true"]));
  const rotate = made[9];
  assert.equal(json([rotate.className, rotate.dataset.rotateHandle, rotate.title, rotate.dataset.tarvoGraphicsHandle]),
    json(["rotation-handle bottom tarvo-graphics-rotation-handle", "1", "Zakreni", "rotate"]));
  assert.equal(json(graphics.renderSelectionHandles(host, { locked: true })), "[]");
  assert.equal(json([...host.children].map((node) => node.className)), json(["keep"]));
  const bare = graphics.renderSelectionHandles(host, { rotation: false, selectionBox: false, resizeDataset: "corner", resizeClass: "h" });
  assert.equal(json([bare.length, bare[4].dataset.corner, bare[4].className]), json([8, "se", "h se tarvo-graphics-resize-handle"]));
});
