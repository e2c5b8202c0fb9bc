// Drawing and changing an object's motion path on the canvas: the editing mode in which presses add,
// pick and drag waypoints, saving the edit into the object and the slide's animation sequence, the
// ribbon's curve, duration and delay fields, clearing a path, and the quick preview of the movement.
// The sequence keeps one motion path step per object whose duration and delay follow the path.

// The waypoint selected on the motion path being edited (-1 for none).
let motionPathSelectedWaypoint = -1;

function startMotionPathCanvasEdit() {
  const object = selectedMotionPathObject();
  if (!object || object.locked === true) return false;
  editorSeams.finishInlineEditing();
  const motion = normalizeMotionPathAnimation(object.animation && object.animation.motionPath);
  setMotionPathCanvasEdit({ objectId: object.id, points: parseMotionPathPoints(motion.points), curve: motion.curve });
  motionPathSelectedWaypoint = motionPathCanvasEdit.points.length - 1;
  openAnimationPaneIfPresent();
  renderCanvas();
  editorSeams.showToast(ruleText("motionPathCanvasActive", "Motion path editing is active."));
  return true;
}

function finishMotionPathCanvasEdit(save = true) {
  const edit = motionPathCanvasEdit;
  if (!edit) return false;
  const object = save ? objectByIdInScope(edit.objectId) : null;
  let savedSteps = false;
  // Leaving without saving is a change of the view alone.
  performEdit(() => {
    if (object) {
      const motion = objectMotionPath(object);
      motion.points = serializeMotionPathPoints(edit.points);
      motion.curve = edit.curve === "linear" ? "linear" : "smooth";
      const slide = currentSlide();
      if (edit.points.length && slide) {
        const sequence = normalizedSlideSequence(slide);
        const index = motionPathStepIndex(sequence, object.id, -1);
        selectAnimationPaneStep(syncMotionPathStep(sequence, object, index, motion));
        savedSteps = true;
      }
    }
    setMotionPathCanvasEdit(null);
    motionPathSelectedWaypoint = -1;
    if (interaction && interaction.mode === "motion-waypoint") endCanvasInteraction();
    updateMotionPathToolbarState(false);
  }, { record: Boolean(object) });
  if (savedSteps) {
    openAnimationPaneIfPresent();
    renderAnimationPaneIfOpen();
  }
  return true;
}

function addMotionPathWaypointAt(point) {
  const edit = motionPathCanvasEdit;
  const object = edit ? objectByIdInScope(edit.objectId) : null;
  if (!object) return false;
  edit.points.push(motionPathOffset(object, point));
  motionPathSelectedWaypoint = edit.points.length - 1;
  renderCanvas();
  return true;
}

function deleteSelectedMotionPathWaypoint() {
  const edit = motionPathCanvasEdit;
  if (!edit || motionPathSelectedWaypoint < 0 || motionPathSelectedWaypoint >= edit.points.length) return false;
  edit.points.splice(motionPathSelectedWaypoint, 1);
  motionPathSelectedWaypoint = Math.min(motionPathSelectedWaypoint, edit.points.length - 1);
  renderCanvas();
  return true;
}

// Locked objects too: clearing takes nothing the user could not also undo.
function clearSelectedMotionPath() {
  const object = selectedMotionPathObject();
  const slide = currentSlide();
  if (!object) return false;
  const motion = objectMotionPath(object);
  const sequence = slide ? normalizedSlideSequence(slide) : [];
  const kept = sequence.filter((step) => !(step.objectId === object.id && step.phase === "motionPath"));
  if (!motion.points && kept.length === sequence.length) return false;
  performEdit(() => {
    motion.points = "";
    if (slide) slide.animationSequence = kept;
    setAnimationPaneSelectedIndex(Math.min(animationPaneSelectedIndex, kept.length - 1));
  });
  renderAnimationPaneIfOpen();
  return true;
}

function applyRibbonMotionPathField(field, value) {
  const objects = selectedObjects().filter((object) => object.locked !== true);
  if (!objects.length || !["curve", "duration", "delay"].includes(field)) return false;
  const slide = currentSlide();
  const sequence = slide ? normalizedSlideSequence(slide) : null;
  performEdit(() => {
    let lastStep = null;
    for (const object of objects) {
      const motion = objectMotionPath(object);
      if (field === "curve") {
        motion.curve = value === "linear" ? "linear" : "smooth";
        if (motionPathCanvasEdit && motionPathCanvasEdit.objectId === object.id) updateMotionPathCanvasEdit({ curve: motion.curve });
      } else {
        const [min, max] = field === "duration" ? [0.05, 20] : [0, 60];
        motion[field] = ruleClamp(motionFieldNumber(value, motion[field]), min, max);
      }
      if (sequence && motion.points) {
        const index = motionPathStepIndex(sequence, object.id, animationPaneSelectedIndex);
        lastStep = syncMotionPathStep(sequence, object, index, motion);
      }
    }
    if (lastStep) {
      selectAnimationPaneStep(lastStep);
      openAnimationPaneIfPresent();
    }
  });
  renderAnimationPaneIfOpen();
  return true;
}

// Moves the object's view on the canvas along its path once; the answer is how long that takes in
// milliseconds (0 when nothing plays). Thumbnails carry views with the same id, so only the canvas is
// searched.
function previewMotionPathOnCanvas(object) {
  const canvas = motionPathCanvas();
  if (!object || !canvas) return 0;
  const view = [...canvas.querySelectorAll("[data-object-id]")].find((element) => element.dataset.objectId === object.id);
  const motion = normalizeMotionPathAnimation(object.animation && object.animation.motionPath);
  const points = parseMotionPathPoints(motion.points);
  if (!view || !points.length || typeof view.animate !== "function") return 0;
  const x = ruleNumber(object.x, 0);
  const y = ruleNumber(object.y, 0);
  const frames = sampleMotionPath(points, motion.curve).map((sample) => ({ left: `${x + sample.x}px`, top: `${y + sample.y}px` }));
  view.animate(frames, {
    duration: Math.max(50, 1000 * motion.duration), delay: Math.max(0, 1000 * motion.delay), easing: "linear", fill: "none",
  });
  return 1000 * (motion.delay + motion.duration);
}

// ---- helpers

// While a path is edited every primary press on the canvas belongs to it: a curve handle inserts a
// waypoint in the middle of its segment, a waypoint is picked up, anywhere else gets a new waypoint.
function handleMotionPathPress(event) {
  if (!motionPathCanvasEdit || event.button !== 0) return false;
  event.preventDefault();
  const object = objectByIdInScope(motionPathCanvasEdit.objectId);
  if (!object) return true;
  const target = event.target instanceof Element ? event.target : null;
  const handle = target && target.closest("[data-motion-curve-segment]");
  const waypoint = target && target.closest("[data-motion-waypoint]");
  const points = motionPathCanvasEdit.points;
  let index = -1;
  if (handle) {
    index = ruleClamp(Math.round(ruleNumber(handle.dataset.motionCurveSegment, 0)), 0, Math.max(0, points.length - 1));
    const from = index === 0 ? { x: 0, y: 0 } : points[index - 1];
    const to = points[index] || from;
    points.splice(index, 0, { x: Math.round((from.x + to.x) / 2), y: Math.round((from.y + to.y) / 2) });
  } else if (waypoint) {
    index = ruleClamp(Math.round(ruleNumber(waypoint.dataset.motionWaypoint, 0)), 0, points.length - 1);
  } else {
    addMotionPathWaypointAt(pointerToCanvas(event));
    return true;
  }
  motionPathSelectedWaypoint = index;
  beginGesture(event, { mode: "motion-waypoint", delegate: motionWaypointDrag(object, index) });
  renderCanvas();
  return true;
}

function motionWaypointDrag(object, index) {
  return {
    move(event) {
      const edit = motionPathCanvasEdit;
      if (!edit || !edit.points[index]) return;
      edit.points[index] = motionPathOffset(object, pointerToCanvas(event));
      renderCanvas();
    },
    // The edit is saved when it closes; the release only ends the drag.
    up() {},
  };
}

function motionPathOffset(object, point) {
  const origin = motionPathObjectOrigin(object);
  const round = (value) => presentationCore().round(value, 2);
  return { x: round(ruleNumber(point && point.x, 0) - origin.x), y: round(ruleNumber(point && point.y, 0) - origin.y) };
}

// The object's motion path, normalised in place so the fields can be set one by one.
function objectMotionPath(object) {
  if (!ruleIsRecord(object.animation)) object.animation = {};
  object.animation.motionPath = normalizeMotionPathAnimation(object.animation.motionPath);
  return object.animation.motionPath;
}

function normalizedSlideSequence(slide) {
  slide.animationSequence = normalizeAnimationSequence(slide.animationSequence, new Set((slide.objects || []).map((object) => object.id)));
  return slide.animationSequence;
}

// The step at `preferred` when it is this object's motion path step, else its last one; -1 for none.
function motionPathStepIndex(sequence, objectId, preferred) {
  const isOwn = (step) => step && step.objectId === objectId && step.phase === "motionPath";
  if (isOwn(sequence[preferred])) return preferred;
  for (let index = sequence.length - 1; index >= 0; index -= 1) if (isOwn(sequence[index])) return index;
  return -1;
}

// The step at `index` (appended when -1) takes the path's duration and delay.
function syncMotionPathStep(sequence, object, index, motion) {
  if (index < 0) {
    sequence.push(normalizeAnimationStep({
      objectId: object.id, phase: "motionPath", type: "motionPath", trigger: "on-click",
      duration: motion.duration, delay: motion.delay, repeat: 1, autoReverse: false,
    }, object.id));
    return sequence[sequence.length - 1];
  }
  Object.assign(sequence[index], { duration: motion.duration, delay: motion.delay });
  return sequence[index];
}

function selectAnimationPaneStep(step) {
  const slide = currentSlide();
  setAnimationPaneSelectedIndex(slide ? slide.animationSequence.indexOf(step) : -1);
  setAnimationPaneScrollToSelected(true);
}

// A number typed into a ribbon field; an empty or unreadable text keeps the old value.
function motionFieldNumber(value, fallback) {
  if (typeof value === "string" && value.trim() === "") return fallback;
  return ruleNumber(value, fallback);
}

function openAnimationPaneIfPresent() {
  openAnimationPane();
}

function renderAnimationPaneIfOpen() {
  if (document.body.classList.contains("slides-animation-open")) renderAnimationPane();
}

registerCanvasPressHandler(handleMotionPathPress);
