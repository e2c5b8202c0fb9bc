// The per-slide settings outside the canvas: the slide properties (name, background colour, transition,
// auto-advance), the ribbon's transition commands on the chosen slides, and the transition played once
// on the canvas frame with the player's own motion classes (never when the system asks for less motion).

const TRANSITION_TYPES = Object.freeze(["none", "fade", "dissolve", "push-left", "push-right", "push-up", "push-down",
  "wipe-left", "wipe-right", "wipe-up", "wipe-down", "split-horizontal", "split-vertical", "slide-left", "slide-right",
  "slide-up", "slide-down", "zoom", "zoom-out", "blur", "flip-x", "flip-y"]);
const TRANSITION_DURATION_DEFAULT = 0.35;
const TRANSITION_CLASS_PREFIX = "runtime-slide-";

function renderSlideProperties() {
  const slide = currentSlide();
  if (!slide) return;
  const background = ruleIsRecord(slide.background) ? slide.background : {};
  showFieldValue("slideNameInput", documentText(slide.name));
  showFieldValue("slideBackgroundInput", normalizeHexColor(background.color, "#ffffff"));
  showFieldValue("slideTransitionSelect", ruleIsRecord(slide.transition) ? documentText(slide.transition.type) || "none" : "none");
  showFieldValue("slideAutoAdvanceInput", ruleNumber(slide.autoAdvance, 0));
}

// field: "name", "background", "transition" or "autoAdvance"; one step each.
function applySlideProperty(field, value) {
  const slide = currentSlide();
  if (!slide || presentationProtected()) return false;
  return performEdit(() => {
    if (field === "name") {
      slide.name = documentText(value).trim() || slideDefaultName(project.slides.indexOf(slide) + 1);
    } else if (field === "background") {
      const color = normalizeHexColor(value, "#ffffff");
      slide.background = { ...normalizeSlideBackground(slide.background), color, fill: color, fillType: "color" };
      delete slide.background.image;
    } else if (field === "transition") {
      slide.transition = { ...ensureTransition(slide), type: transitionTypeValue(value) };
    } else if (field === "autoAdvance") {
      slide.autoAdvance = Math.max(0, ruleNumber(value, 0));
    } else {
      return false;
    }
    return true;
  }, { redraw: () => redrawSlideProperty(field) });
}

// A slide's name shows in the list and the page name; its background on the canvas and the cards.
function redrawSlideProperty(field) {
  if (field === "name") {
    editorSeams.renderSlideList();
    renderCurrentPageName();
  } else if (field === "background") {
    renderCanvas();
    editorSeams.renderSlideList();
    editorSeams.notifyRibbonState();
  }
}

// kind "type", "duration" or "autoAdvance", on the slides chosen in the slide list (else the current one).
function applyRibbonSlideTransition(kind, value) {
  if (!project || !project.slides.length) return false;
  performEdit(() => {
    for (const slide of selectedSlidesInOrder()) {
      const transition = ensureTransition(slide);
      if (kind === "type") transition.type = transitionTypeValue(value);
      else if (kind === "duration") transition.duration = transitionDuration(value);
      else if (kind === "autoAdvance") slide.autoAdvance = autoAdvanceSeconds(value);
    }
  });
  editorSeams.notifyRibbonState();
  return true;
}

function applyCurrentTransitionToAllSlides() {
  const current = currentSlide();
  if (!current) return false;
  const source = ensureTransition(current);
  const type = transitionTypeValue(source.type);
  const duration = transitionDuration(source.duration);
  const autoAdvance = autoAdvanceSeconds(current.autoAdvance);
  performEdit(() => {
    for (const slide of project.slides) {
      slide.transition = { type, duration };
      slide.autoAdvance = autoAdvance;
    }
    editorSeams.notifyRibbonState();
    return true;
  });
}

// Plays the current slide's transition once on the canvas frame; true when an animation started.
function previewCurrentSlideTransition() {
  const frame = document.getElementById("canvasFrame");
  const slide = currentSlide();
  if (!frame || !slide) return false;
  clearTransitionPreview(frame);
  const type = ruleIsRecord(slide.transition) ? documentText(slide.transition.type) : "";
  if (!type || type === "none" || prefersReducedMotion()) return false;
  void frame.offsetWidth;
  frame.style.animationDuration = `${transitionDuration(slide.transition.duration)}s`;
  frame.classList.add(`${TRANSITION_CLASS_PREFIX}${type}`);
  const running = typeof frame.getAnimations === "function" ? frame.getAnimations() : [];
  const last = running[running.length - 1];
  if (!last) {
    clearTransitionPreview(frame);
    return false;
  }
  last.finished.then(() => clearTransitionPreview(frame), () => clearTransitionPreview(frame));
  return true;
}

function bindSlideProperties() {
  for (const [id, field] of [["slideNameInput", "name"], ["slideBackgroundInput", "background"],
    ["slideTransitionSelect", "transition"], ["slideAutoAdvanceInput", "autoAdvance"]]) {
    const input = document.getElementById(id);
    if (input) input.addEventListener("change", () => applySlideProperty(field, input.value));
  }
}

// ---- helpers

function ensureTransition(slide) {
  if (!ruleIsRecord(slide.transition)) slide.transition = { type: "none", duration: TRANSITION_DURATION_DEFAULT };
  return slide.transition;
}

function transitionTypeValue(value) {
  return ruleChoice(value, TRANSITION_TYPES, "none");
}

function transitionDuration(value) {
  return ruleClamp(ruleNumber(value, TRANSITION_DURATION_DEFAULT), 0.05, 10);
}

function autoAdvanceSeconds(value) {
  return ruleClamp(ruleNumber(value, 0), 0, 3600);
}

function clearTransitionPreview(frame) {
  for (const name of [...frame.classList]) if (name.startsWith(TRANSITION_CLASS_PREFIX)) frame.classList.remove(name);
  frame.style.animationDuration = "";
}

function prefersReducedMotion() {
  return typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
}
