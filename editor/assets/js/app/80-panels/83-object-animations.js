// Entrance and exit animations of objects set from the ribbon, each choice of an effect appending a
// step to the slide's animation sequence, and their quick preview on the canvas with the same key
// frames the animation pane plays.

const ANIMATION_PHASE_DEFAULTS = Object.freeze({ enter: 0.5, exit: 0.35 });
const ANIMATION_BASE_FRAME = Object.freeze({ opacity: 1, transform: "translate(0,0) scale(1) rotate(0deg)" });
// The frames an entrance starts from (an exit ends in them), before the base frame.
const ANIMATION_ENTRANCE_FRAMES = Object.freeze({
  fade: [{ opacity: 0 }],
  "slide-up": [{ opacity: 0, transform: "translateY(34px)" }],
  "slide-down": [{ opacity: 0, transform: "translateY(-34px)" }],
  "slide-left": [{ opacity: 0, transform: "translateX(36px)" }],
  "slide-right": [{ opacity: 0, transform: "translateX(-36px)" }],
  zoom: [{ opacity: 0, transform: "scale(.85)" }],
  rotate: [{ opacity: 0, transform: "rotate(-14deg)" }],
  grow: [{ opacity: 0, transform: "scale(.55)" }, { opacity: 1, transform: "scale(1.06)" }],
  spin: [{ opacity: 0, transform: "rotate(-180deg) scale(.8)" }],
  float: [{ opacity: 0, transform: "translateY(18px)" }, { opacity: 1, transform: "translateY(-4px)" }],
  bounce: [{ opacity: 0, transform: "translateY(28px)" }, { opacity: 1, transform: "translateY(-8px)" }, { opacity: 1, transform: "translateY(3px)" }],
});
// The frames an exit runs through after the base frame.
const ANIMATION_EXIT_FRAMES = Object.freeze({
  fade: [{ opacity: 0 }],
  "slide-up": [{ opacity: 0, transform: "translateY(-34px)" }],
  "slide-down": [{ opacity: 0, transform: "translateY(34px)" }],
  "slide-left": [{ opacity: 0, transform: "translateX(-36px)" }],
  "slide-right": [{ opacity: 0, transform: "translateX(36px)" }],
  zoom: [{ opacity: 0, transform: "scale(.85)" }],
  rotate: [{ opacity: 0, transform: "rotate(14deg)" }],
  grow: [{ opacity: 1, transform: "scale(1.06)" }, { opacity: 0, transform: "scale(.55)" }],
  spin: [{ opacity: 0, transform: "rotate(180deg) scale(.8)" }],
  float: [{ opacity: 1, transform: "translateY(-4px)" }, { opacity: 0, transform: "translateY(-22px)" }],
  bounce: [{ opacity: 1, transform: "translateY(-6px)" }, { opacity: 0, transform: "translateY(28px)" }],
});
const EXIT_PREVIEW_GAP_MS = 100;

// phase "enter" or "exit", field "type", "duration" or "delay"; answers whether anything changed.
function applyRibbonObjectAnimation(phase, field, value) {
  const slide = currentSlide();
  const key = phase === "exit" ? "exit" : "enter";
  const objects = activeScope === "slide" ? selectedObjects().filter((object) => object.locked !== true) : [];
  if (!slide || !objects.length || !["type", "duration", "delay"].includes(field)) return false;
  return performEdit(() => {
    slide.animationSequence = normalizeAnimationSequence(slide.animationSequence, slide.objects.map((object) => object.id));
    const sequence = slide.animationSequence;
    let touched = null;
    for (const object of objects) {
      const own = objectAnimationPhase(object, key);
      if (field === "type") {
        own.type = animationType(value);
        if (own.type === "none") continue;
        touched = normalizeAnimationStep({ objectId: object.id, phase: key, type: own.type, trigger: "on-click",
          duration: Math.max(0.05, own.duration), delay: Math.max(0, own.delay), repeat: 1, autoReverse: false }, object.id);
        sequence.push(touched);
      } else {
        const number = field === "duration"
          ? ruleClamp(ruleNumber(value, ANIMATION_PHASE_DEFAULTS[key]), 0.05, 20)
          : ruleClamp(ruleNumber(value, 0), 0, 60);
        own[field] = number;
        const chosen = sequence[animationPaneSelectedIndex];
        const step = chosen && chosen.objectId === object.id && chosen.phase === key ? chosen
          : sequence.filter((entry) => entry.objectId === object.id && entry.phase === key).pop();
        if (step) {
          step[field] = number;
          touched = step;
        }
      }
    }
    if (touched) {
      setAnimationPaneSelectedIndex(sequence.indexOf(touched));
      setAnimationPaneScrollToSelected(true);
      openAnimationPane();
    }
    return true;
  }, {
    redraw: () => {
      renderCanvas();
      renderObjectProperties();
      renderAnimationPane();
      editorSeams.notifyRibbonState();
    },
  });
}

// The key frames of an effect: an entrance ends in the base frame, an exit starts from it.
function ribbonAnimationFrames(type, phase) {
  const base = { ...ANIMATION_BASE_FRAME };
  const table = phase === "exit" ? ANIMATION_EXIT_FRAMES : ANIMATION_ENTRANCE_FRAMES;
  const frames = table[type];
  if (!frames) return [base, { ...ANIMATION_BASE_FRAME }];
  const copies = frames.map((frame) => ({ ...frame }));
  return phase === "exit" ? [base, ...copies] : [...copies, base];
}

// Plays the first selected object's entrance, motion path and exit once; true when played.
function previewRibbonObjectAnimation() {
  const object = selectedObjects()[0];
  const target = object ? animationTargetOf(object) : null;
  if (!target) return false;
  const enter = objectAnimationPhase(object, "enter", false);
  const exit = objectAnimationPhase(object, "exit", false);
  if (enter.type !== "none") {
    target.animate(ribbonAnimationFrames(enter.type, "enter"), {
      duration: Math.max(50, enter.duration * 1000), delay: Math.max(0, enter.delay * 1000), easing: "ease-in-out", fill: "none",
    });
  }
  const motionMs = ruleNumber(previewMotionPathOnCanvas(object), 0);
  if (exit.type !== "none") {
    const enterMs = Math.max(50, (enter.delay + enter.duration) * 1000);
    const wait = Math.max(enterMs, motionMs) + EXIT_PREVIEW_GAP_MS;
    target.animate(ribbonAnimationFrames(exit.type, "exit"), {
      duration: Math.max(50, exit.duration * 1000), delay: wait + Math.max(0, exit.delay * 1000), easing: "ease-in-out", fill: "none",
    });
  }
  return enter.type !== "none" || exit.type !== "none" || motionMs > 0;
}

// ---- helpers

// The object's entrance or exit {type, duration, delay}; created as "none" when create is not false.
function objectAnimationPhase(object, key, create = true) {
  const stored = ruleIsRecord(object.animation) && ruleIsRecord(object.animation[key]) ? object.animation[key] : null;
  const phase = stored || { type: "none", duration: ANIMATION_PHASE_DEFAULTS[key], delay: 0 };
  if (!stored && create) {
    if (!ruleIsRecord(object.animation)) object.animation = {};
    object.animation[key] = phase;
  }
  phase.type = animationType(phase.type);
  phase.duration = Math.max(0, ruleNumber(phase.duration, ANIMATION_PHASE_DEFAULTS[key]));
  phase.delay = Math.max(0, ruleNumber(phase.delay, 0));
  return phase;
}

// The element an effect moves: the view's content, else the view, when it can run element animations.
function animationTargetOf(object) {
  const view = canvasViewOf(object.id);
  const target = view ? view.querySelector(".object-content") || view : null;
  return target && typeof target.animate === "function" ? target : null;
}
