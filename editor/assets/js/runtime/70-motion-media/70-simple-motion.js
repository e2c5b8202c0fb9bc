// The motion any object may carry on its own: the entrance class when its element is built, the exit
// classes played before a relative move, and the simple motion path. Sequence steps of the slide take
// precedence over each of them for the objects they name. Reduced motion plays none of these.

const ENTRANCE_CLEANUP_MARGIN_MS = 50;
const MOTION_SAMPLES_PER_SEGMENT = 14;

objectConstructionSteps.startEntrance = function startEntrance(player, object, outer) {
  if (player.reducedMotion) return;
  const visual = outer.querySelector(":scope > .runtime-object-visual");
  const enter = object.animation && object.animation.enter;
  if (visual && enter && enter.type !== "none" && !sequenceNames(player, object.id, "enter")) {
    const className = `runtime-enter-${enter.type}`;
    visual.classList.add(className);
    visual.style.animationDuration = `${Math.max(0, enter.duration)}s`;
    visual.style.animationDelay = `${Math.max(0, enter.delay)}s`;
    playerTimeout(player, () => {
      visual.classList.remove(className);
      visual.style.animationDuration = "";
      visual.style.animationDelay = "";
    }, (enter.delay + enter.duration) * 1000 + ENTRANCE_CLEANUP_MARGIN_MS);
  }
  if (!sequenceNames(player, object.id, "motionPath")) {
    playerTimeout(player, () => playSimpleMotionPath(player, object, outer), 0);
  }
};

// Whether the slide being rendered has a sequence step of this phase for the object.
function sequenceNames(player, objectId, phase) {
  const slide = player.project.slides[player.currentIndex];
  return Boolean(slide) && slide.animationSequence.some((step) => step.objectId === objectId && step.phase === phase);
}

function playSimpleMotionPath(player, object, outer) {
  const motion = object.animation && object.animation.motionPath;
  if (player.reducedMotion || !motion || !outer.isConnected) return;
  const points = parseMotionPoints(motion.points);
  if (!points.length) return;
  animateTracked(player, outer, motionPathFrames(object, sampleMotionPath(points, motion.curve)), {
    duration: Math.max(50, motion.duration * 1000),
    delay: motion.delay * 1000,
    easing: "linear",
    fill: "forwards",
  });
}

// The path runs from the object's own position (0, 0) through the given offsets; "smooth" passes a
// Catmull-Rom spline through them, MOTION_SAMPLES_PER_SEGMENT samples per pair after the start.
function sampleMotionPath(points, curve) {
  const path = [[0, 0], ...points];
  if (curve === "linear" || path.length < 3) return path;
  const samples = [path[0]];
  for (let index = 0; index < path.length - 1; index += 1) {
    const p0 = path[Math.max(0, index - 1)];
    const p1 = path[index];
    const p2 = path[index + 1];
    const p3 = path[Math.min(path.length - 1, index + 2)];
    for (let step = 1; step <= MOTION_SAMPLES_PER_SEGMENT; step += 1) {
      const t = step / MOTION_SAMPLES_PER_SEGMENT;
      samples.push([0, 1].map((axis) => 0.5 * (2 * p1[axis] + (p2[axis] - p0[axis]) * t
        + (2 * p0[axis] - 5 * p1[axis] + 4 * p2[axis] - p3[axis]) * t * t
        + (3 * p1[axis] - p0[axis] - 3 * p2[axis] + p3[axis]) * t * t * t)));
    }
  }
  return samples;
}

function motionPathFrames(object, samples) {
  return samples.map(([x, y]) => ({ left: `${object.x + x}px`, top: `${object.y + y}px` }));
}

// Plays the exit classes of the current slide's own objects (those without an exit step) and answers
// how long the longest of them lasts, in milliseconds.
function playSlideExits(player) {
  if (player.reducedMotion) return 0;
  const slide = player.project.slides[player.currentIndex];
  if (!slide) return 0;
  let longest = 0;
  for (const object of slide.objects) {
    const exit = object.animation && object.animation.exit;
    if (!exit || exit.type === "none" || sequenceNames(player, object.id, "exit")) continue;
    const visual = objectVisualElement(player, object.id);
    if (!visual) continue;
    const duration = Math.max(0.05, exit.duration);
    const delay = Math.max(0, exit.delay);
    visual.classList.add(`runtime-exit-${exit.type}`);
    visual.style.animationDuration = `${duration}s`;
    visual.style.animationDelay = `${delay}s`;
    longest = Math.max(longest, (delay + duration) * 1000);
  }
  return longest;
}

function objectOuterElement(player, objectId) {
  for (const element of player.stage.children) {
    if (element.dataset.objectId === objectId) return element;
  }
  return null;
}

function objectVisualElement(player, objectId) {
  const outer = objectOuterElement(player, objectId);
  return outer ? outer.querySelector(":scope > .runtime-object-visual") : null;
}

// A Web Animation the mount cancels when it renders another slide or is destroyed; null where the
// element cannot be animated.
function animateTracked(player, element, frames, timing) {
  if (player.destroyed || typeof element.animate !== "function") return null;
  const animation = element.animate(frames, timing);
  player.animations.add(animation);
  const forget = () => player.animations.delete(animation);
  animation.addEventListener("finish", forget);
  animation.addEventListener("cancel", forget);
  return animation;
}

function cancelTrackedAnimations(player) {
  for (const animation of [...player.animations]) animation.cancel();
  player.animations.clear();
}
