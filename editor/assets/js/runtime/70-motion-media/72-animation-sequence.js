// A slide's animation sequence: objects with an entrance step wait hidden, the steps before the first
// click run at once, each click runs the next click group, and a group blocks further clicks while it
// plays. Steps run even with reduced motion, so that their objects still appear.

const GROUP_MIN_WINDOW_MS = 30;
const GROUP_END_MARGIN_MS = 40;
const STEP_END_MARGIN_MS = 30;

const NORMAL_FRAME = motionFrame(1, 0, 0, 1, 0);
const SEQUENCE_FRAMES = Object.freeze({
  fade: { enter: [motionFrame(0, 0, 0, 1, 0)], exit: [motionFrame(0, 0, 0, 1, 0)] },
  "slide-up": { enter: [motionFrame(0, 0, 34, 1, 0)], exit: [motionFrame(0, 0, -34, 1, 0)] },
  "slide-down": { enter: [motionFrame(0, 0, -34, 1, 0)], exit: [motionFrame(0, 0, 34, 1, 0)] },
  "slide-left": { enter: [motionFrame(0, 36, 0, 1, 0)], exit: [motionFrame(0, -36, 0, 1, 0)] },
  "slide-right": { enter: [motionFrame(0, -36, 0, 1, 0)], exit: [motionFrame(0, 36, 0, 1, 0)] },
  zoom: { enter: [motionFrame(0, 0, 0, 0.85, 0)], exit: [motionFrame(0, 0, 0, 0.85, 0)] },
  rotate: { enter: [motionFrame(0, 0, 0, 1, -14)], exit: [motionFrame(0, 0, 0, 1, 14)] },
  grow: { enter: [motionFrame(0, 0, 0, 0.55, 0), motionFrame(1, 0, 0, 1.06, 0)], exit: [motionFrame(1, 0, 0, 1.06, 0), motionFrame(0, 0, 0, 0.55, 0)] },
  spin: { enter: [motionFrame(0, 0, 0, 0.8, -180)], exit: [motionFrame(0, 0, 0, 0.8, 180)] },
  float: { enter: [motionFrame(0, 0, 18, 1, 0), motionFrame(1, 0, -4, 1, 0)], exit: [motionFrame(1, 0, -4, 1, 0), motionFrame(0, 0, -22, 1, 0)] },
  bounce: {
    enter: [motionFrame(0, 0, 28, 1, 0), motionFrame(1, 0, -8, 1, 0), motionFrame(1, 0, 3, 1, 0)],
    exit: [motionFrame(1, 0, -6, 1, 0), motionFrame(0, 0, 28, 1, 0)],
  },
});

function motionFrame(opacity, x, y, scale, turn) {
  return { opacity, transform: `translate(${x}px, ${y}px) scale(${scale}) rotate(${turn}deg)` };
}

// Called by every render once the slide's objects are on the stage.
function prepareSequence(player, slide) {
  cancelSequence(player);
  const steps = slide.animationSequence;
  if (!steps.length) return;
  for (const step of steps) {
    if (step.phase !== "enter") continue;
    const outer = objectOuterElement(player, step.objectId);
    if (outer) outer.style.visibility = "hidden";
  }
  const { automatic, clicks } = groupSequence(steps);
  player.sequence = { clicks, nextClick: 0, running: false, timers: new Set() };
  if (automatic.length) runSequenceGroup(player, automatic);
}

function cancelSequence(player) {
  if (player.sequence) {
    for (const timer of player.sequence.timers) clearPlayerTimeout(player, timer);
  }
  player.sequence = null;
}

// Runs the next click group; false when the request was not consumed (no group is left).
function runNextClickGroup(player) {
  const sequence = player.sequence;
  if (!sequence) return false;
  if (sequence.running) return true;
  if (sequence.nextClick >= sequence.clicks.length) return false;
  const group = sequence.clicks[sequence.nextClick];
  sequence.nextClick += 1;
  runSequenceGroup(player, group);
  return true;
}

// The steps before the first "on-click" step run at once whatever their triggers; each "on-click" step
// opens a click group that the following steps join.
function groupSequence(steps) {
  const automatic = [];
  const clicks = [];
  for (const step of steps) {
    if (step.trigger === "on-click") clicks.push([step]);
    else if (clicks.length) clicks[clicks.length - 1].push(step);
    else automatic.push(step);
  }
  return { automatic, clicks };
}

function stepIterationMs(step) {
  return Math.max(50, step.duration * 1000);
}

function stepTotalMs(step) {
  return stepIterationMs(step) * step.repeat * (step.autoReverse ? 2 : 1) + step.delay * 1000;
}

// Start and end of each step within its group: "with-previous" starts with the step before it,
// "after-previous" when it ends; a step whose object is not on the stage takes no time.
function scheduleGroup(steps, isPresent) {
  let previous = null;
  return steps.map((step, index) => {
    const total = isPresent(step) ? stepTotalMs(step) : 0;
    let start = 0;
    if (index > 0 && step.trigger === "after-previous") start = previous.end;
    else if (index > 0) start = previous.start;
    previous = { step, start, end: start + total, present: total > 0 };
    return previous;
  });
}

function runSequenceGroup(player, steps) {
  const sequence = player.sequence;
  const timed = scheduleGroup(steps, (step) => Boolean(objectOuterElement(player, step.objectId)));
  const latestEnd = timed.reduce((end, entry) => Math.max(end, entry.end), 0);
  sequence.running = true;
  sequenceTimeout(player, () => { sequence.running = false; }, Math.max(GROUP_MIN_WINDOW_MS, latestEnd + GROUP_END_MARGIN_MS));
  for (const entry of timed) {
    if (!entry.present) continue;
    sequenceTimeout(player, () => playSequenceStep(player, entry.step), entry.start + entry.step.delay * 1000);
  }
}

function sequenceTimeout(player, callback, delay) {
  const sequence = player.sequence;
  const timer = playerTimeout(player, () => {
    sequence.timers.delete(timer);
    if (player.sequence === sequence) callback();
  }, delay);
  sequence.timers.add(timer);
}

function playSequenceStep(player, step) {
  const outer = objectOuterElement(player, step.objectId);
  if (!outer) return;
  if (step.phase === "enter") outer.style.visibility = "";
  const iterations = step.repeat * (step.autoReverse ? 2 : 1);
  const timing = {
    duration: stepIterationMs(step),
    iterations,
    direction: step.autoReverse ? "alternate" : "normal",
    easing: step.phase === "motionPath" ? "linear" : "ease-in-out",
    fill: "forwards",
  };
  if (step.phase === "motionPath") {
    const object = player.project.slides[player.currentIndex].objects.find((item) => item.id === step.objectId);
    const motion = object.animation.motionPath;
    const points = parseMotionPoints(motion.points);
    if (points.length) animateTracked(player, outer, motionPathFrames(object, sampleMotionPath(points, motion.curve)), timing);
  } else {
    const visual = outer.querySelector(":scope > .runtime-object-visual");
    if (visual) animateTracked(player, visual, sequenceFrames(step), timing);
  }
  const hidesAtEnd = (step.phase === "exit" && !step.autoReverse) || (step.phase === "enter" && step.autoReverse);
  if (hidesAtEnd) {
    sequenceTimeout(player, () => { outer.style.visibility = "hidden"; }, stepIterationMs(step) * iterations + STEP_END_MARGIN_MS);
  }
}

function sequenceFrames(step) {
  const frames = SEQUENCE_FRAMES[step.type];
  if (!frames) return [NORMAL_FRAME, NORMAL_FRAME];
  return step.phase === "enter" ? [...frames.enter, NORMAL_FRAME] : [NORMAL_FRAME, ...frames.exit];
}
