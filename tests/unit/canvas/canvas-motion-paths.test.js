"use strict";
// Motion paths on the editor page's fragments in jsdom: the path data and its curve, editing with
// presses on the canvas, saving into the object and the slide's sequence, the ribbon's fields,
// clearing, and the canvas preview's timing.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));

// One slide with a 100 × 50 shape "a" at (100, 200) (its centre is (150, 225)) and a locked "l".
function fresh(motion = {}, select = ["a"]) {
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    zoom = 1;
    interaction = null;
    motionPathCanvasEdit = null;
    const shape = (id, x, extra) => Object.assign(defaultObject("shape"), { id, x, y: 200, width: 100, height: 50, z: 1 }, extra);
    const a = shape("a", 100, {});
    a.animation.motionPath = Object.assign(a.animation.motionPath, value.motion);
    currentSlide().objects = [a, shape("l", 400, { locked: true })];
    resetHistory();
    setSelection(value.select, value.select[0]);
    renderCanvas();
  })()`, { motion, select });
  app.toasts.length = 0;
}

const press = (x, y, target = null) => run("handleCanvasPointerDown(value)", { pointerId: 1, button: 0, clientX: x, clientY: y, target, preventDefault() {} });
const release = (x, y) => run("handleCanvasPointerUp(value)", { pointerId: 1, button: 0, clientX: x, clientY: y });
const motion = () => run("currentSlide().objects[0].animation.motionPath");
const sequence = () => run("currentSlide().animationSequence");
const steps = () => run("history.length - 1");
const canvas = () => app.window.document.getElementById("canvas");

test("path data: waypoint text read back, the curve through the waypoints and the sampled movement", () => {
  assert.deepEqual(run("parseMotionPathPoints('10,20; 3.456 , -7\\nbad\\n')"), [{ x: 10, y: 20 }, { x: 3.46, y: -7 }]);
  assert.equal(run("serializeMotionPathPoints([{ x: 1.006, y: 2 }, { x: -3, y: 4.444 }])"), "1.01, 2\n-3, 4.44");
  const cases = [
    [[], "smooth", ""],
    [[{ x: 10, y: 0 }], "smooth", "M 5 5 L 15 5"],
    [[{ x: 10, y: 0 }, { x: 10, y: 10 }], "linear", "M 5 5 L 15 5 L 15 15"],
    [[{ x: 10, y: 0 }, { x: 10, y: 10 }], "smooth", "M 5 5 Q 15 5 15 10 T 15 15"],
    [[{ x: 10, y: 0 }, { x: 10, y: 10 }, { x: 0, y: 10 }], "smooth", "M 5 5 Q 15 5 15 10 Q 15 15 10 15 T 5 15"],
  ];
  for (const [points, curve, d] of cases) {
    assert.equal(run("motionPathSvgD(value.points, value.curve, { x: 5, y: 5 })", { points, curve }), d, `${curve} ${points.length}`);
  }
  const smooth = run("sampleMotionPath([{ x: 100, y: 0 }, { x: 100, y: 100 }], 'smooth')");
  assert.equal(smooth.length, 29);
  assert.deepEqual(smooth[14], { x: 100, y: 0 }, "the spline passes through each waypoint");
  assert.deepEqual(run("sampleMotionPath([{ x: 100, y: 0 }, { x: 100, y: 100 }], 'linear')"), [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }]);
});

test("editing needs one unlocked object; presses add waypoints from the centre, Cancel keeps the stored path", () => {
  fresh({}, ["l"]);
  assert.equal(run("startMotionPathCanvasEdit()"), false, "locked");
  fresh({}, ["a", "l"]);
  assert.equal(run("startMotionPathCanvasEdit()"), false, "two selected");

  fresh({ points: "5, 5" });
  assert.equal(run("startMotionPathCanvasEdit()"), true);
  assert.equal(app.toasts.at(-1).message, "Motion path editing is active.");
  assert.equal(run("motionPathSelectedWaypoint"), 0, "the last waypoint is selected");
  assert.equal(app.window.document.getElementById("motionPathCanvasToolbar").classList.contains("hidden"), false);
  for (const [x, y] of [[200, 225], [250, 300], [150.126, 100]]) press(x, y);
  assert.deepEqual(run("motionPathCanvasEdit.points"), [{ x: 5, y: 5 }, { x: 50, y: 0 }, { x: 100, y: 75 }, { x: 0.13, y: -125 }]);
  const waypoints = [...canvas().querySelectorAll("button.motion-path-waypoint")];
  assert.deepEqual(waypoints.map((button) => [button.textContent, button.title, button.style.left]),
    [["1", "Waypoint 1", "155px"], ["2", "Waypoint 2", "200px"], ["3", "Waypoint 3", "250px"], ["4", "Waypoint 4", "150.13px"]]);
  assert.ok(waypoints[3].classList.contains("selected"));
  assert.equal(canvas().querySelectorAll(".motion-path-curve-handle").length, 4);
  assert.equal(canvas().querySelector(".motion-path-waypoint.start").style.left, "150px");
  assert.equal(canvas().querySelector(".editor-motion-path-overlay"), null, "the plain path is not drawn while editing");

  assert.equal(run("finishMotionPathCanvasEdit(false)"), true);
  assert.equal(motion().points, "5, 5");
  assert.equal(steps(), 0);
  assert.equal(app.window.document.getElementById("motionPathCanvasToolbar").classList.contains("hidden"), true);
  assert.equal(run("finishMotionPathCanvasEdit()"), false, "nothing to finish");
});

test("dragging: a curve handle inserts its segment's midpoint and drags it; a waypoint follows the pointer", () => {
  fresh({ points: "100, 0\n100, 100" });
  run("startMotionPathCanvasEdit()");
  const handle = canvas().querySelector("[data-motion-curve-segment='1']");
  press(250, 225, handle);
  assert.deepEqual(run("motionPathCanvasEdit.points"), [{ x: 100, y: 0 }, { x: 100, y: 50 }, { x: 100, y: 100 }]);
  assert.equal(run("motionPathSelectedWaypoint"), 1);
  run("handleCanvasPointerMove(value)", { pointerId: 1, clientX: 300.555, clientY: 260 });
  release(300.555, 260);
  assert.deepEqual(run("motionPathCanvasEdit.points[1]"), { x: 150.56, y: 35 });
  press(0, 0, canvas().querySelector("[data-motion-waypoint='0']"));
  release(0, 0);
  assert.equal(run("motionPathSelectedWaypoint"), 0);
  assert.equal(run("deleteSelectedMotionPathWaypoint()"), true);
  assert.equal(run("motionPathSelectedWaypoint"), 0, "the waypoint that took its place is selected");
  run("applyRibbonMotionPathField('curve', 'linear')");
  run("renderCanvas()");
  assert.equal(canvas().querySelectorAll(".motion-path-curve-handle").length, 0, "a straight path has no curve handles");
  assert.equal(run("motionPathCanvasEdit.curve"), "linear");
});

test("Done saves the path and one motion path step; saving again updates that step; an empty path leaves the sequence", () => {
  fresh({ duration: 3, delay: 0.5 });
  run("currentSlide().animationSequence = [{ id: 'e', objectId: 'a', phase: 'enter', type: 'fade' }]");
  run("startMotionPathCanvasEdit()");
  press(250, 225);
  assert.equal(run("finishMotionPathCanvasEdit(true)"), true);
  assert.equal(motion().points, "100, 0");
  assert.equal(steps(), 1);
  const [enter, step] = sequence();
  assert.equal(enter.id, "e");
  assert.deepEqual([step.objectId, step.phase, step.type, step.trigger, step.duration, step.delay, step.repeat, step.autoReverse],
    ["a", "motionPath", "motionPath", "on-click", 3, 0.5, 1, false]);
  assert.equal(run("animationPaneSelectedIndex"), 1);
  assert.equal(run("ribbonAnimationState(currentSlide().objects[0]).motionPathPresent"), true, "the ribbon sees the stored path");
  run("renderCanvas()");
  const overlay = canvas().querySelector("svg.editor-motion-path-overlay");
  assert.equal(overlay.querySelector(".editor-motion-path-line").getAttribute("d"), "M 150 225 L 250 225");
  assert.equal(overlay.querySelector(".editor-motion-path-label").textContent, "Motion path");

  run("startMotionPathCanvasEdit()");
  press(250, 325);
  run("finishMotionPathCanvasEdit()");
  assert.equal(sequence().filter((entry) => entry.phase === "motionPath").length, 1, "the same step is kept");
  assert.equal(sequence()[1].id, step.id);

  fresh({ points: "10, 10" });
  run("startMotionPathCanvasEdit()");
  run("deleteSelectedMotionPathWaypoint()");
  assert.equal(run("motionPathSelectedWaypoint"), -1);
  run("finishMotionPathCanvasEdit(true)");
  assert.deepEqual([steps(), sequence().length, motion().points], [1, 0, ""], "emptied: one step, no sequence step");
});

test("ribbon fields clamp into the path and its step; clearing removes the path and its steps", () => {
  fresh({ points: "10, 10", duration: 2, delay: 1 });
  run("currentSlide().animationSequence = [{ id: 'm', objectId: 'a', phase: 'motionPath', duration: 2, delay: 1 }]");
  const cases = [["duration", 30, 20], ["duration", "NaN", 20], ["duration", "", 20], ["duration", "0.5", 0.5], ["delay", -4, 0], ["delay", 99, 60]];
  for (const [field, value, expected] of cases) {
    assert.equal(run("applyRibbonMotionPathField(value.field, value.value)", { field, value }), true);
    assert.equal(motion()[field], expected, `${field} ${value}`);
    assert.equal(sequence()[0][field], expected, `step ${field} ${value}`);
  }
  assert.equal(sequence().length, 1);
  assert.equal(steps(), 4, "a value that changes nothing adds no step");
  fresh({}, ["l"]);
  assert.equal(run("applyRibbonMotionPathField('duration', 3)"), false, "only unlocked objects");
  fresh({}, ["a"]);
  assert.equal(run("applyRibbonMotionPathField('duration', 3)"), true, "an object without points is still processed");
  assert.deepEqual([motion().duration, sequence().length], [3, 0]);

  fresh({ points: "10, 10", curve: "linear" });
  run("currentSlide().animationSequence = [{ objectId: 'a', phase: 'motionPath' }, { objectId: 'a', phase: 'enter' }, { objectId: 'a', phase: 'motionPath' }]");
  // The editor draws a document it loads; the pane, open since the fields above, then shows its slide.
  run("renderAll()");
  run("animationPaneSelectedIndex = 2");
  assert.equal(run("clearSelectedMotionPath()"), true);
  assert.deepEqual([motion().points, motion().curve, sequence().map((entry) => entry.phase), run("animationPaneSelectedIndex")],
    ["", "linear", ["enter"], 0]);
  assert.equal(steps(), 1);
  assert.equal(run("clearSelectedMotionPath()"), false, "nothing left to clear");
});

test("the preview moves the canvas view along the samples and reports delay + duration", () => {
  fresh({ points: "100, 0\n100, 100", delay: 0.5, duration: 2 });
  assert.equal(run("previewMotionPathOnCanvas(currentSlide().objects[0])"), 0, "no element animations here");
  const calls = [];
  const thumb = app.window.document.createElement("div");
  thumb.dataset.objectId = "a";
  thumb.animate = () => calls.push("thumbnail");
  app.window.document.body.prepend(thumb);
  app.window.Element.prototype.animate = function animate(frames, timing) {
    calls.push({ id: this.dataset.objectId, first: frames[0], last: frames.at(-1), count: frames.length, timing });
  };
  try {
    assert.equal(run("previewMotionPathOnCanvas(currentSlide().objects[0])"), 2500);
    assert.deepEqual(JSON.parse(JSON.stringify(calls)), [{
      id: "a", first: { left: "100px", top: "200px" }, last: { left: "200px", top: "300px" }, count: 29,
      timing: { duration: 2000, delay: 500, easing: "linear", fill: "none" },
    }]);
    fresh();
    assert.equal(run("previewMotionPathOnCanvas(currentSlide().objects[0])"), 0, "no waypoints");
  } finally {
    delete app.window.Element.prototype.animate;
    thumb.remove();
  }
});
