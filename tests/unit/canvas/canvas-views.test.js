"use strict";
// Object views, the canvas pass, selection and zoom on the editor session in jsdom.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadSession, fakeBridge, installFakeClock } = require("../support/editor-session");

const s = loadSession({ withCanvas: true, beforeScripts(window) { window.tarvoDesktop = fakeBridge(); } });
const doc = s.window.document;

function object(objectId, type, extra = {}) {
  return Object.assign(s.defaultObject(type), { id: objectId, name: objectId }, extra);
}

function fresh(objects = [], configure = () => {}) {
  const data = s.createBlankProject();
  data.slides[0].objects = objects;
  configure(data);
  s.loadProjectData(data);
  s.set("els", {});
  s.set("zoom", 0.75);
  return s.get("project");
}

const view = (objectId, scope = "slide") => [...doc.querySelectorAll("#canvas .canvas-object")]
  .find((node) => node.dataset.objectId === objectId && node.dataset.scope === scope);

test("views of the 14 object types carry their classes, attributes and look", () => {
  const types = ["text", "comment", "formula", "chart", "web", "shape", "path", "flowchart", "connector", "line", "image", "table", "video", "audio"];
  const objects = types.map((type, index) => object(`o${index}`, type, { z: index + 1 }));
  const byType = Object.fromEntries(types.map((type, index) => [type, objects[index]]));
  Object.assign(byType.shape, { rotation: 30, style: { ...byType.shape.style, flipX: true, blendMode: "multiply", blur: 60 } });
  byType.video.content = { ...byType.video.content, src: "data:video/mp4;base64,AA", volume: 250 };
  byType.audio.content = { ...byType.audio.content, controls: false, showSeek: false, showDuration: false, showVolume: false, fileName: "" };
  byType.table.content = { ...byType.table.content, headerRow: true, mergedCells: [{ row: 0, column: 0, rowSpan: 1, columnSpan: 2 }] };
  byType.web.content = { ...byType.web.content, url: "https://tarvo.localhost/other.html" };
  byType.text.content = { ...byType.text.content, html: "<p>Hi<img src=x onerror=alert(1)></p>", pageNumberField: true };
  fresh(objects);
  s.renderCanvas();
  for (const [index, type] of types.entries()) {
    const node = view(`o${index}`);
    assert.ok(node, type);
    assert.ok(node.classList.contains(`object-${type}`), type);
    assert.ok(node.querySelector(":scope > .object-content"), `${type} has its content element`);
  }
  const shape = view("o5");
  assert.equal(shape.style.transform, "rotate(30deg) scaleX(-1) scaleY(1)");
  assert.equal(shape.style.mixBlendMode, "multiply");
  assert.equal(shape.querySelector(".object-content").style.filter, "blur(40px)");
  assert.equal(shape.querySelector(".object-content").dataset.shapeType, "rectangle");
  assert.equal(shape.style.zIndex, String(10000 + 6));
  const video = view("o12").querySelector("video");
  assert.equal(video.volume, 1);
  assert.equal(video.muted, true);
  assert.equal(view("o13").querySelector(".editor-audio-no-controls").textContent, "Audio");
  assert.ok(view("o3").querySelector("svg[role='img']"), "the chart is drawn by the shared chart renderer");
  const header = view("o11").querySelector("th[data-table-merged='1']");
  assert.ok(header, "the merged header cell is a th");
  assert.equal(header.colSpan, 2);
  assert.equal(view("o4").querySelector("iframe").getAttribute("sandbox"), "allow-scripts allow-forms allow-popups",
    "a page of the editor's own origin runs without it");
  const text = view("o0").querySelector(".object-content");
  assert.equal(text.querySelector("img[onerror]"), null, "a page-number field is sanitised");
  assert.ok(view("o0").classList.contains("master-page-number"));
});

test("selection classes: one selected object, two, locked, isolation", () => {
  fresh([object("a", "shape", { groupId: "g1" }), object("b", "shape", { groupId: "g1" }), object("c", "shape", { locked: true })]);
  s.setSelection(["a"], "a");
  s.renderCanvas();
  assert.ok(view("a").classList.contains("blend-ui-external"));
  s.setSelection(["a", "c"], "zzz");
  assert.equal(s.get("selectedObjectId"), "a", "a primary outside the selection gives the first");
  s.renderCanvas();
  assert.ok(!view("a").classList.contains("blend-ui-external"));
  assert.ok(view("a").classList.contains("multi-selected") && view("a").classList.contains("group-selected"));
  assert.ok(view("c").classList.contains("locked"));
  assert.deepEqual(s.selectedMovementObjects().map((entry) => entry.id).join(), "a", "a locked object stays selected but does not move");
  assert.equal(s.getObjectGroupIds(s.selectedObject()).join(), "a,b");
  s.enterIsolationForObject(view && s.get("project").slides[0].objects[0]);
  assert.equal(s.getObjectGroupIds(s.get("project").slides[0].objects[1]).join(), "b", "inside the isolation only the member");
  s.renderCanvas();
  assert.ok(view("c").classList.contains("isolation-dimmed"));
  assert.equal(s.exitIsolation(), true);
  assert.equal([...s.get("selectedObjectIds")].join(), "a,b", "leaving the isolation selects the group again");
  s.setSelection(["nope"], "nope");
  assert.equal(s.get("selectedObjectIds").size, 0);
  assert.equal(s.get("selectedObjectId"), "");
});

test("group labels follow first appearance; an isolated group without members ends", () => {
  const objects = [object("x", "shape", { groupId: "g2" }), object("y", "shape", { groupId: "g1" }), object("z", "shape", { groupId: "g3" })];
  fresh(objects);
  assert.equal(s.groupDisplayLabel("g3"), "Group 3");
  assert.equal(s.groupDisplayLabel("g2"), "Group 1");
  s.set("isolationContext", { kind: "group", id: "gone" });
  s.ensureIsolationValid();
  assert.equal(s.get("isolationContext"), null);
});

test("layers over scopes and master configurations", () => {
  const master = (data) => {
    data.master.id = "master";
    data.master.objects = [object("m1", "shape", { z: 1 }), object("m2", "shape", { z: 2 })];
    data.master.topObjects = [object("t1", "shape", { z: 1 })];
  };
  const slideObjects = [object("s1", "shape", { z: 5 }), object("s0", "shape", { z: 5 }),
    object("ov", "shape", { z: 1, masterOverrideOf: "m2", masterOverrideScope: "master", masterOverrideMasterPageId: "master" })];
  fresh(slideObjects, master);
  s.renderCanvas();
  const order = () => [...doc.querySelectorAll("#canvas .canvas-object")].map((node) => `${node.dataset.scope}:${node.dataset.objectId}`);
  assert.deepEqual(order(), ["master:m1", "slide:ov", "slide:s1", "slide:s0", "masterTop:t1"], "the override replaces its master object; equal z keeps list order");
  assert.ok(view("m1", "master").classList.contains("context-object") && view("m1", "master").classList.contains("master-override-source"));

  fresh(slideObjects, (data) => { master(data); data.slides[0].masterPageId = "none"; });
  s.renderCanvas();
  assert.deepEqual(order(), ["slide:s1", "slide:s0"], "no master: no master objects and no overrides");

  fresh(slideObjects, (data) => {
    master(data);
    data.slides[0].background = { fillType: "image", image: "data:image/png;base64,AA", color: "#ff0000" };
    data.editor.showGrid = false;
    data.settings.bleed = { top: 0, right: 0, bottom: 0, left: 3 };
  });
  s.set("activeScope", "master");
  s.renderCanvas();
  const canvas = doc.getElementById("canvas");
  assert.deepEqual(order(), ["master:m1", "master:m2", "masterTop:t1"], "editing the master draws only its two lists");
  assert.equal(canvas.style.backgroundImage, "none");
  assert.ok(/(#fff|rgb\(255, 255, 255\))/.test(canvas.style.backgroundColor), "the master is edited on a white page");
  assert.ok(canvas.classList.contains("bleed-editable"));
  s.set("activeScope", "slide");
  s.renderCanvas();
  assert.match(canvas.style.backgroundImage, /^url\(/, "grid off keeps the background image");
  s.get("project").editor.showGrid = true;
  s.renderCanvas();
  assert.equal(canvas.style.backgroundImage.split("linear-gradient").length - 1, 2);
  assert.ok(canvas.classList.contains("grid-on"));
});

test("zoom: CSS properties, limits, label and the fit", () => {
  fresh([]);
  s.renderCanvas();
  assert.equal(doc.getElementById("zoomLabel").textContent, "75%");
  const root = doc.documentElement.style;
  s.setZoom(2, { focus: false });
  assert.equal(root.getPropertyValue("--canvas-scale"), "2");
  assert.equal(root.getPropertyValue("--canvas-ui-42"), "21px");
  assert.equal(root.getPropertyValue("--tarvo-ui-handle-size"), "4.5px");
  assert.equal(root.getPropertyValue("--canvas-display-w"), "2560px");
  const cases = [[10, 5], [0.1, 0.25], [Number.NaN, 0.25], ["2", 0.25]];
  for (const [value, expected] of cases) {
    s.setZoom(value, { focus: false });
    assert.equal(s.get("zoom"), expected, String(value));
  }
  s.set("zoom", 4.95);
  s.setZoom(s.get("zoom") + 0.1, { focus: false });
  assert.equal(s.get("zoom"), 5);
  const scroll = doc.getElementById("canvasScroll");
  const fit = (width, height, configure = () => {}) => {
    fresh([], configure);
    Object.defineProperty(scroll, "clientWidth", { configurable: true, value: width });
    Object.defineProperty(scroll, "clientHeight", { configurable: true, value: height });
    s.fitCanvasToWindow();
    return s.get("zoom");
  };
  assert.ok(Math.abs(fit(1028, 580) - 528 / 720) < 1e-12);
  assert.ok(Math.abs(fit(1028, 580, (data) => { data.settings.pageLayout = { facingPages: true }; }) - 976 / 2560) < 1e-12);
  assert.equal(fit(10, 10), 0.25);
});

test("zoom about a screen point: anchor kept, one deferred rebuild, equal zoom changes nothing", () => {
  fresh([]);
  const clock = installFakeClock(s.window);
  s.window.requestAnimationFrame = () => 0;
  const scroll = doc.getElementById("canvasScroll");
  const frame = doc.getElementById("canvasFrame");
  // The frame sits 40 px into the scroll area, moved by the scroll offsets; the page is 1280 by 720.
  for (const [name, value] of [["clientWidth", 800], ["clientHeight", 600], ["scrollWidth", 5000], ["scrollHeight", 5000]]) {
    Object.defineProperty(scroll, name, { configurable: true, value });
  }
  scroll.getBoundingClientRect = () => ({ left: 0, top: 0, right: 800, bottom: 600, width: 800, height: 600 });
  frame.getBoundingClientRect = () => {
    const left = 40 - scroll.scrollLeft;
    const top = 40 - scroll.scrollTop;
    const z = s.get("zoom");
    return { left, top, right: left + 1280 * z, bottom: top + 720 * z, width: 1280 * z, height: 720 * z };
  };
  scroll.scrollLeft = 0;
  scroll.scrollTop = 0;
  const pagePointAt = (x, y) => {
    const box = frame.getBoundingClientRect();
    return [(x - box.left) / s.get("zoom"), (y - box.top) / s.get("zoom")];
  };
  const before = pagePointAt(300, 200);
  // A marker in the canvas shows whether it was rebuilt.
  const canvas = doc.getElementById("canvas");
  canvas.append(doc.createElement("span"));
  for (let step = 0; step < 5; step += 1) {
    if (step) clock.tick(50);
    s.setZoomAtClientPoint(s.get("zoom") * 1.12, 300, 200, { fast: true });
  }
  assert.ok(canvas.querySelector(":scope > span"), "no rebuild while the wheel turns");
  const after = pagePointAt(300, 200);
  assert.ok(Math.abs(after[0] - before[0]) < 1e-9 && Math.abs(after[1] - before[1]) < 1e-9, "the page point stays under the pointer");
  clock.tick(129);
  assert.ok(canvas.querySelector(":scope > span"));
  clock.tick(1);
  assert.equal(canvas.querySelector(":scope > span"), null, "one rebuild 130 ms after the last step");
  const scrolled = [scroll.scrollLeft, scroll.scrollTop];
  s.setZoomAtClientPoint(s.get("zoom"), 300, 200);
  assert.deepEqual([scroll.scrollLeft, scroll.scrollTop], scrolled, "an equal zoom changes no scroll");
});

test("attached connectors are routed before the history starts, and drawing them again changes nothing", () => {
  const boxA = object("a", "shape", { x: 100, y: 100, width: 100, height: 50 });
  const boxB = object("b", "shape", { x: 500, y: 300, width: 100, height: 50 });
  const link = object("c", "connector", { x: 0, y: 0, width: 20, height: 20 });
  link.content = { ...link.content, fromId: "a", toId: "b" };
  fresh([boxA, boxB, link]);
  const routed = s.get("project").slides[0].objects[2];
  assert.deepEqual([routed.x, routed.y, routed.width, routed.height], [200, 150, 300, 150], "the connector spans its two objects once open");
  s.renderCanvas();
  s.renderCanvas();
  assert.equal(s.commitHistory(), false, "drawing a routed document adds no history step");
  assert.equal(s.get("dirty"), false);
});

test("the zoom focus is the centre of the selection's rotated box", () => {
  fresh([object("r", "shape", { x: 100, y: 100, width: 100, height: 50, rotation: 90 })]);
  s.setSelection(["r"], "r");
  const bounds = s.visualSelectionBounds(s.selectedObjects());
  assert.deepEqual([bounds.width, bounds.height].map((value) => Math.round(value)), [50, 100]);
  const focus = s.zoomFocusPoint();
  assert.deepEqual([focus.x, focus.y], [150, 125]);
  s.setSelection([], "");
  const page = s.zoomFocusPoint();
  assert.deepEqual([page.x, page.y], [640, 360]);
});

test("gradient handles of the one selected gradient shape; thumbnails are never selected", () => {
  const stops = [{ color: "#000000", offset: 0 }, { color: "#ff0000", offset: 50 }, { color: "#ffffff", offset: 100 }];
  const shape = object("g", "shape", { x: 0, y: 0, width: 200, height: 100 });
  shape.style = { ...shape.style, fillType: "gradient", gradientType: "linear", gradientAngle: 0, gradientStops: stops };
  fresh([shape]);
  const live = s.get("project").slides[0].objects[0];
  const host = doc.createElement("div");
  s.appendGradientCanvasHandles(host, live);
  assert.equal(host.children.length, 0, "nothing while the shape is not selected");
  s.setSelection(["g"], "g");
  s.appendGradientCanvasHandles(host, live);
  const handle = (name) => host.querySelector(`[data-gradient-handle="${name}"]`);
  assert.deepEqual([handle("start").style.left, handle("start").style.top], ["100px", "100px"], "0 degrees starts at the bottom edge centre");
  assert.deepEqual([handle("end").style.left, handle("end").style.top], ["100px", "0px"]);
  assert.equal(handle("start").title, "Gradient start");
  assert.equal(host.querySelector(".gradient-stop").title, "Gradient stop 2 · 50%");

  live.style.gradientType = "radial";
  live.style.gradientShape = "circle";
  host.replaceChildren();
  s.appendGradientCanvasHandles(host, live);
  const radius = Math.hypot(100, 50);
  assert.ok(Math.abs(Number.parseFloat(handle("radius-x").style.left) - (100 + radius)) < 1e-9, "the circle's radius reaches the farthest corner");

  const thumbnail = s.createEditorObject(live, "thumbnail", 0, [live]);
  assert.ok(!thumbnail.classList.contains("selected") && !thumbnail.classList.contains("blend-ui-external"));
  assert.ok(thumbnail.classList.contains("context-object"));
  s.setSelection([], "");
});

test("a film's view takes back its element from the last pass; other surfaces and other films get their own", () => {
  const film = object("f", "video", { content: { ...s.defaultObject("video").content, src: "data:video/mp4;base64,AAAA" } });
  fresh([film]);
  const live = () => s.get("project").slides[0].objects[0];
  const element = () => view("f").querySelector("video");
  s.renderCanvas();
  const first = element();
  s.renderCanvas();
  assert.equal(element(), first, "a canvas pass sets up no new film");
  const thumbnail = s.createEditorObject(live(), "thumbnail", 0, null, { pageIndex: 0 }).querySelector("video");
  assert.notEqual(thumbnail, first, "the thumbnail keeps its own element");
  const beside = s.createEditorObject(live(), "slide", 0, null, { pageIndex: 0 }).querySelector("video");
  assert.notEqual(beside, first, "a view shown in this turn keeps its element");

  s.renderCanvas();
  live().content.src = "data:video/mp4;base64,BBBB";
  const shown = element();
  s.renderCanvas();
  assert.notEqual(element(), shown, "another film gets a new element");
  assert.equal(element().getAttribute("src"), "data:video/mp4;base64,BBBB");
  // Emptying a player whose film still loads locks WebKitGTK's web process: unshown elements are only let go.
  shown.load = () => assert.fail("an unshown film element is not emptied");
  s.forgetUnshownFilmElements(); // what the frame after the pass runs
});
