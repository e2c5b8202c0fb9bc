// The animation pane: the current slide's ordered animation steps in a side panel of the inspector
// column, each row editing its step's effect, start, timing, repeat and auto reverse, moved by buttons
// or by drag and drop, and the whole sequence previewed on the canvas. A step's timing follows into
// the object's own animation, so the ribbon and the pane show the same values.

// The animation pane's dialog and the row being dragged (-1 for none).
let animationPaneDialog = null;
let animationPaneDragIndex = -1;
// What the open pane was last drawn for: the slide, the selected objects and the whole list's key.
let animationPaneDrawn = { slideId: "", selection: "", key: "" };

const ANIMATION_PANE_EFFECTS = Object.freeze([["fade", "fade", "Fade"], ["slide-up", "slideUp", "Slide up"],
  ["slide-down", "slideDown", "Slide down"], ["slide-left", "slideLeftAnimation", "Slide left"],
  ["slide-right", "slideRightAnimation", "Slide right"], ["zoom", "zoomAnimation", "Zoom"], ["rotate", "rotateAnimation", "Rotate"],
  ["grow", "growAnimation", "Grow"], ["spin", "spinAnimation", "Spin"], ["float", "floatAnimation", "Float"],
  ["bounce", "bounceAnimation", "Bounce"]]);
const ANIMATION_PANE_TRIGGERS = Object.freeze([["on-click", "onClick", "On Click"], ["with-previous", "withPrevious", "With Previous"],
  ["after-previous", "afterPrevious", "After Previous"]]);
const ANIMATION_PANE_NUMBERS = Object.freeze({
  duration: { min: 0.05, max: 20, step: 0.05, key: "durationSeconds", english: "Duration (s)" },
  delay: { min: 0, max: 60, step: 0.05, key: "delay", english: "Delay (s)" },
  repeat: { min: 1, max: 20, step: 1, key: "repeat", english: "Repeat" },
});
const ANIMATION_PHASE_LABELS = Object.freeze({ enter: ["entrance", "Entrance"], exit: ["exit", "Exit"], motionPath: ["motionPath", "Motion path"] });
const ON_CLICK_PREVIEW_GAP_MS = 500;
const PREVIEW_SETTLE_MS = 80;

function openAnimationPane() {
  const slide = currentSlide();
  if (!slide) return false;
  document.body.classList.remove("slides-layers-open");
  document.body.classList.add("slides-animation-open");
  if (!animationPaneDialog || !animationPaneDialog.isConnected) {
    slide.animationSequence = normalizeAnimationSequence(slide.animationSequence, slide.objects.map((object) => object.id));
    animationPaneDialog = buildAnimationPane();
    (document.querySelector(".inspector-panel") || document.body).append(animationPaneDialog);
  }
  animationPaneDialog.hidden = false;
  renderAnimationPane();
  editorSeams.notifyRibbonState();
  return true;
}

function closeAnimationPane() {
  if (animationPaneDialog) animationPaneDialog.remove();
  animationPaneDialog = null;
  animationPaneDrawn = { slideId: "", selection: "", key: "" };
  animationPaneDragIndex = -1;
  setAnimationPaneSelectedIndex(-1);
  setAnimationPaneScrollToSelected(false);
  document.body.classList.remove("slides-animation-open");
  editorSeams.notifyRibbonState();
}

// True when the pane opened, false when it closed.
function toggleAnimationPane() {
  if (document.body.classList.contains("slides-animation-open")) {
    closeAnimationPane();
    return false;
  }
  return openAnimationPane();
}

// Steps of removed objects leave the list here, without a step of their own.
function renderAnimationPane() {
  const list = animationPaneDialog ? animationPaneDialog.querySelector(".animation-pane-list") : null;
  const slide = currentSlide();
  if (!list || !slide) return;
  slide.animationSequence = normalizeAnimationSequence(slide.animationSequence, slide.objects.map((object) => object.id));
  const steps = slide.animationSequence;
  // A step index means nothing on another slide.
  if (animationPaneDrawn.slideId && animationPaneDrawn.slideId !== slide.id) setAnimationPaneSelectedIndex(-1);
  setAnimationPaneSelectedIndex(Math.min(animationPaneSelectedIndex, steps.length - 1));
  animationPaneDrawn = { slideId: slide.id, selection: objectSelectionText(), key: animationPaneKey(slide) };
  list.replaceChildren(...steps.map((step, index) => animationPaneRow(step, index, slide)));
  hydrateIcons(list);
  animationPaneDialog.querySelector(".animation-pane-empty").classList.toggle("hidden", steps.length > 0);
  if (animationPaneScrollToSelected) {
    setAnimationPaneScrollToSelected(false);
    const row = list.querySelector(".animation-pane-row.selected");
    if (row && typeof row.scrollIntoView === "function") row.scrollIntoView({ block: "nearest" });
  }
}

// While open, the pane follows every redraw: another slide shows its own steps, and an object newly
// selected on the canvas marks its first step unless the marked step is already one of the selection's.
function followAnimationPane() {
  const slide = currentSlide();
  if (!animationPaneDialog || !slide) return;
  if (slide.id !== animationPaneDrawn.slideId) {
    setAnimationPaneSelectedIndex(-1);
    animationPaneDrawn.slideId = slide.id;
  }
  const steps = Array.isArray(slide.animationSequence) ? slide.animationSequence : [];
  const marked = steps[animationPaneSelectedIndex];
  if (objectSelectionText() !== animationPaneDrawn.selection && !(marked && selectedObjectIds.has(marked.objectId))) {
    const first = steps.findIndex((step) => selectedObjectIds.has(step.objectId));
    if (first >= 0) setAnimationPaneSelectedIndex(first);
  }
  if (animationPaneKey(slide) !== animationPaneDrawn.key) renderAnimationPane();
  else animationPaneDrawn.selection = objectSelectionText();
}

// phase "enter", "exit" or "motionPath", for the first selected object of the slide.
function addAnimationPaneStep(phase) {
  const slide = currentSlide();
  const object = slide && activeScope === "slide" ? selectedObjects()[0] : null;
  if (!object) {
    editorSeams.showToast(ruleText("selectObject", "Select object"), "error");
    return false;
  }
  let timing;
  if (phase === "motionPath") {
    const motion = ruleIsRecord(object.animation) && ruleIsRecord(object.animation.motionPath) ? object.animation.motionPath : null;
    if (!motion || !parseMotionPathPoints(motion.points).length) {
      editorSeams.showToast(ruleText("drawMotionPathFirst", "Draw a motion path for the selected object first."), "error");
      return false;
    }
    timing = { type: "motionPath", duration: ruleNumber(motion.duration, 1), delay: ruleNumber(motion.delay, 0) };
  } else {
    timing = objectAnimationPhase(object, phase === "exit" ? "exit" : "enter", false);
  }
  performEdit(() => {
    slide.animationSequence.push(normalizeAnimationStep({ ...timing, phase, trigger: "on-click", repeat: 1, autoReverse: false }, object.id));
    setAnimationPaneSelectedIndex(slide.animationSequence.length - 1);
    setAnimationPaneScrollToSelected(true);
  });
  renderAnimationPane();
  return true;
}

// One field of a step; the number fields take two decimals and quick changes of one field coalesce.
function setAnimationPaneField(index, field, value) {
  const slide = currentSlide();
  const step = slide ? slide.animationSequence[index] : null;
  if (!step) return false;
  const limits = ANIMATION_PANE_NUMBERS[field];
  const redraw = () => {
    renderAnimationPane();
    editorSeams.notifyRibbonState();
  };
  return performEdit(() => {
    setAnimationPaneSelectedIndex(index);
    if (limits) {
      const number = documentText(value).trim() === "" ? NaN : Number(value);
      if (!Number.isFinite(number)) {
        renderAnimationPane();
        return false;
      }
      const rounded = Math.round(number * 100) / 100;
      step[field] = ruleClamp(field === "repeat" ? Math.round(rounded) : rounded, limits.min, limits.max);
    } else if (field === "type") {
      if (step.phase === "motionPath") return false;
      const type = animationType(value);
      step.type = type === "none" ? "fade" : type;
    } else if (field === "trigger") {
      step.trigger = ruleChoice(value, ["with-previous", "after-previous"], "on-click");
    } else if (field === "autoReverse") {
      step.autoReverse = value === true;
    } else {
      return false;
    }
    syncObjectAnimationWithStep(slide, step);
    return true;
  }, limits ? { coalesceKey: `animation-${step.id}-${field}`, redraw } : { redraw });
}

// Steps a number field by its step from the number it shows (else the stored value).
function stepAnimationPaneValue(index, field, direction, shown) {
  const slide = currentSlide();
  const step = slide ? slide.animationSequence[index] : null;
  const limits = ANIMATION_PANE_NUMBERS[field];
  if (!step || !limits) return false;
  const base = Number.isFinite(Number(shown)) && documentText(shown).trim() !== "" ? Number(shown) : step[field];
  return setAnimationPaneField(index, field, base + limits.step * (direction < 0 ? -1 : 1));
}

function moveAnimationStep(from, to) {
  const slide = currentSlide();
  const steps = slide ? slide.animationSequence : [];
  if (from === to || from < 0 || to < 0 || from >= steps.length || to >= steps.length) return false;
  return performEdit(() => {
    const [step] = steps.splice(from, 1);
    steps.splice(to, 0, step);
    const selected = animationPaneSelectedIndex;
    if (selected === from) setAnimationPaneSelectedIndex(to);
    else if (from < selected && to >= selected) setAnimationPaneSelectedIndex(selected - 1);
    else if (from > selected && to <= selected) setAnimationPaneSelectedIndex(selected + 1);
    return true;
  }, { redraw: () => renderAnimationPane() });
}

function removeAnimationStep(index) {
  const slide = currentSlide();
  const steps = slide ? slide.animationSequence : [];
  if (index < 0 || index >= steps.length) return false;
  performEdit(() => {
    steps.splice(index, 1);
    if (animationPaneSelectedIndex > index) setAnimationPaneSelectedIndex(animationPaneSelectedIndex - 1);
    else if (animationPaneSelectedIndex === index) setAnimationPaneSelectedIndex(Math.min(index, steps.length - 1));
  });
  renderAnimationPane();
  return true;
}

// When each step starts and ends, in milliseconds from the start of the preview.
function animationSequenceSchedule(steps) {
  const plan = [];
  let previousStart = 0;
  let ended = 0;
  steps.forEach((step, index) => {
    let start = 0;
    if (index > 0) start = step.trigger === "with-previous" ? previousStart : ended + (step.trigger === "on-click" ? ON_CLICK_PREVIEW_GAP_MS : 0);
    const iterations = step.repeat * (step.autoReverse ? 2 : 1);
    const end = start + (step.delay + step.duration * iterations) * 1000;
    plan.push({ step, start, end, iterations });
    previousStart = start;
    ended = Math.max(ended, end);
  });
  return plan;
}

// Plays the slide's whole sequence on the canvas once.
function previewAnimationPaneSequence() {
  const slide = currentSlide();
  const steps = slide ? normalizeAnimationSequence(slide.animationSequence, slide.objects.map((object) => object.id)) : [];
  if (!steps.length) {
    editorSeams.showToast(ruleText("animationPaneEmpty", "No ordered effects yet. Select an object and add an effect."), "error");
    return false;
  }
  const views = new Map(steps.map((step) => [step.objectId, canvasViewOf(step.objectId)]));
  for (const view of views.values()) if (view) view.style.visibility = "";
  const plan = animationSequenceSchedule(steps);
  for (const entry of plan) playPreviewStep(entry, slide, views.get(entry.step.objectId));
  const last = plan.reduce((latest, entry) => Math.max(latest, entry.end), 0);
  window.setTimeout(() => {
    for (const view of views.values()) if (view) view.style.visibility = "";
  }, Math.max(PREVIEW_SETTLE_MS, last + PREVIEW_SETTLE_MS));
  return true;
}

// ---- helpers

function playPreviewStep({ step, start, iterations }, slide, view) {
  if (!view) return;
  const timing = {
    duration: Math.max(50, step.duration * 1000),
    delay: start + step.delay * 1000,
    iterations: step.autoReverse ? iterations : step.repeat,
    direction: step.autoReverse ? "alternate" : "normal",
    fill: "none",
  };
  if (step.phase === "enter" && start > 0) {
    view.style.visibility = "hidden";
    window.setTimeout(() => { view.style.visibility = ""; }, start);
  }
  const object = slide.objects.find((entry) => entry.id === step.objectId);
  if (step.phase === "motionPath") {
    const motion = object && ruleIsRecord(object.animation) ? object.animation.motionPath : null;
    if (motion && typeof view.animate === "function") {
      const frames = sampleMotionPath(parseMotionPathPoints(motion.points), motion.curve)
        .map((point) => ({ left: `${object.x + point.x}px`, top: `${object.y + point.y}px` }));
      view.animate(frames, { ...timing, easing: "linear" });
    }
    return;
  }
  const target = view.querySelector(".object-content") || view;
  if (typeof target.animate === "function") target.animate(ribbonAnimationFrames(step.type, step.phase), { ...timing, easing: "ease-in-out" });
}

function syncObjectAnimationWithStep(slide, step) {
  const object = slide.objects.find((entry) => entry.id === step.objectId);
  if (!object) return;
  if (step.phase === "motionPath") {
    if (!ruleIsRecord(object.animation)) object.animation = {};
    object.animation.motionPath = { ...(ruleIsRecord(object.animation.motionPath) ? object.animation.motionPath : {}), duration: step.duration, delay: step.delay };
    return;
  }
  Object.assign(objectAnimationPhase(object, step.phase), { type: step.type, duration: step.duration, delay: step.delay });
}

function buildAnimationPane() {
  const aside = document.createElement("aside");
  aside.className = "animation-pane-side-panel";
  aside.setAttribute("role", "complementary");
  aside.setAttribute("aria-label", ruleText("animationPane", "Animation Pane"));
  const header = document.createElement("header");
  header.className = "animation-pane-header";
  const title = document.createElement("h3");
  title.textContent = ruleText("animationPane", "Animation Pane");
  const close = paneButton("close", "x", ruleText("close", "Close"), true);
  const help = classedSpan("muted-text animation-pane-help", ruleText("animationPaneHelp", "Effects play in this order. Drag a row to change the order."));
  header.append(title, close, help);
  const toolbar = document.createElement("div");
  toolbar.className = "animation-pane-toolbar";
  toolbar.append(paneButton("add-enter", "log-in", ruleText("addEntrance", "Add Entrance")),
    paneButton("add-motionPath", "route", ruleText("addMotionPath", "Add Motion Path")),
    paneButton("add-exit", "log-out", ruleText("addExit", "Add Exit")),
    paneButton("preview", "play", ruleText("previewAll", "Preview all")));
  const empty = document.createElement("p");
  empty.className = "muted-text animation-pane-empty";
  empty.textContent = ruleText("animationPaneEmpty", "No ordered effects yet. Select an object and add an effect.");
  const list = document.createElement("div");
  list.className = "animation-pane-list";
  aside.append(header, toolbar, empty, list);
  hydrateIcons(aside);
  bindAnimationPane(aside, list);
  return aside;
}

function paneButton(action, icon, label, iconOnly = false) {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.paneAction = action;
  button.title = label;
  button.setAttribute("aria-label", label);
  if (iconOnly) button.className = "icon-button";
  button.append(lucideIcon(icon));
  if (!iconOnly) button.append(classedSpan("", label));
  return button;
}

function animationPaneRow(step, index, slide) {
  const object = slide.objects.find((entry) => entry.id === step.objectId);
  const row = document.createElement("div");
  row.className = index === animationPaneSelectedIndex ? "animation-pane-row selected" : "animation-pane-row";
  row.dataset.stepIndex = String(index);
  row.draggable = true;
  const [phaseKey, phaseEnglish] = ANIMATION_PHASE_LABELS[step.phase];
  const name = documentText(object && object.name).trim() || (object && object.type) || ruleText("object", "Object");
  const heading = document.createElement("div");
  heading.className = "animation-step-heading";
  heading.append(classedSpan("animation-step-number", String(index + 1)), lucideIcon("grip-vertical"),
    classedSpan("animation-step-name", name), classedSpan("animation-step-phase", ruleText(phaseKey, phaseEnglish)));
  const effect = document.createElement("select");
  effect.dataset.stepField = "type";
  effect.setAttribute("aria-label", ruleText("effect", "Effect"));
  if (step.phase === "motionPath") {
    effect.append(new Option(ruleText("motionPath", "Motion path"), "motionPath"));
    effect.disabled = true;
  } else {
    for (const [value, key, english] of ANIMATION_PANE_EFFECTS) effect.append(new Option(ruleText(key, english), value));
  }
  effect.value = step.type;
  const trigger = document.createElement("select");
  trigger.dataset.stepField = "trigger";
  trigger.setAttribute("aria-label", ruleText("start", "Start"));
  for (const [value, key, english] of ANIMATION_PANE_TRIGGERS) trigger.append(new Option(ruleText(key, english), value));
  trigger.value = step.trigger;
  const numbers = Object.entries(ANIMATION_PANE_NUMBERS).map(([field, limits]) => paneNumberField(field, limits, step[field]));
  const reverse = document.createElement("label");
  reverse.className = "check-row";
  const box = Object.assign(document.createElement("input"), { type: "checkbox", checked: step.autoReverse === true });
  box.dataset.stepField = "autoReverse";
  reverse.append(box, classedSpan("", ruleText("autoReverse", "Auto Reverse")));
  const actions = document.createElement("div");
  actions.className = "animation-step-actions";
  actions.append(paneButton("up", "arrow-up", ruleText("moveUp", "Move up"), true),
    paneButton("down", "arrow-down", ruleText("moveDown", "Move down"), true),
    paneButton("delete", "trash-2", ruleText("delete", "Delete"), true));
  row.append(heading, effect, trigger, ...numbers, reverse, actions);
  return row;
}

function paneNumberField(field, limits, value) {
  const wrap = document.createElement("label");
  wrap.className = "animation-step-number-field";
  const label = ruleText(limits.key, limits.english);
  const input = Object.assign(document.createElement("input"), { type: "number", value: String(value) });
  Object.assign(input, { min: String(limits.min), max: String(limits.max), step: String(limits.step) });
  input.dataset.stepField = field;
  const up = paneButton(`increase-${field}`, "chevron-up", ruleText("increaseAnimationValue", "Increase {field}", { field: label }), true);
  const down = paneButton(`decrease-${field}`, "chevron-down", ruleText("decreaseAnimationValue", "Decrease {field}", { field: label }), true);
  wrap.append(classedSpan("", label), input, up, down);
  return wrap;
}

function bindAnimationPane(aside, list) {
  const indexOf = (node) => {
    const row = node instanceof Element ? node.closest(".animation-pane-row") : null;
    return row ? Number(row.dataset.stepIndex) : -1;
  };
  aside.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-pane-action]") : null;
    const index = indexOf(event.target);
    if (!button) {
      if (index >= 0 && index !== animationPaneSelectedIndex) markSelectedAnimationRow(index);
      return;
    }
    const action = button.dataset.paneAction;
    const nudge = /^(increase|decrease)-(\w+)$/.exec(action);
    if (action === "close") closeAnimationPane();
    else if (action.startsWith("add-")) addAnimationPaneStep(action.slice(4));
    else if (action === "preview") previewAnimationPaneSequence();
    else if (action === "up") moveAnimationStep(index, index - 1);
    else if (action === "down") moveAnimationStep(index, index + 1);
    else if (action === "delete") removeAnimationStep(index);
    else if (nudge) {
      const input = button.closest(".animation-step-number-field").querySelector("input");
      stepAnimationPaneValue(index, nudge[2], nudge[1] === "increase" ? 1 : -1, input.value);
    }
  });
  list.addEventListener("change", (event) => {
    const field = event.target instanceof Element ? event.target.closest("[data-step-field]") : null;
    if (field) setAnimationPaneField(indexOf(field), field.dataset.stepField, field.type === "checkbox" ? field.checked : field.value);
  });
  list.addEventListener("keydown", (event) => {
    const field = event.target instanceof HTMLInputElement && event.target.type === "number" ? event.target : null;
    if (!field || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
    event.preventDefault();
    stepAnimationPaneValue(indexOf(field), field.dataset.stepField, event.key === "ArrowUp" ? 1 : -1, field.value);
  });
  list.addEventListener("wheel", (event) => {
    const field = event.target instanceof HTMLInputElement && event.target.type === "number" ? event.target : null;
    if (!field || event.ctrlKey || !event.deltaY) return;
    event.preventDefault();
    stepAnimationPaneValue(indexOf(field), field.dataset.stepField, event.deltaY < 0 ? 1 : -1, field.value);
  }, { passive: false });
  list.addEventListener("dragstart", (event) => {
    animationPaneDragIndex = indexOf(event.target);
    if (event.dataTransfer) event.dataTransfer.effectAllowed = "move";
  });
  list.addEventListener("dragover", (event) => {
    if (animationPaneDragIndex >= 0 && indexOf(event.target) >= 0) event.preventDefault();
  });
  list.addEventListener("drop", (event) => {
    const target = indexOf(event.target);
    event.preventDefault();
    const from = animationPaneDragIndex;
    animationPaneDragIndex = -1;
    if (from >= 0 && target >= 0) moveAnimationStep(from, target);
  });
  list.addEventListener("dragend", () => { animationPaneDragIndex = -1; });
}

function objectSelectionText() {
  return [...selectedObjectIds].join("\u0000");
}

// Everything a row shows: the steps and the names of their objects.
function animationPaneKey(slide) {
  const names = (slide.animationSequence || []).map((step) => {
    const object = slide.objects.find((entry) => entry.id === step.objectId);
    return object ? `${documentText(object.name)}\u0000${object.type}` : "";
  });
  return `${slide.id}\u0001${animationPaneSelectedIndex}\u0001${JSON.stringify(slide.animationSequence || [])}\u0001${names.join("\u0001")}`;
}

function markSelectedAnimationRow(index) {
  setAnimationPaneSelectedIndex(index);
  for (const row of animationPaneDialog.querySelectorAll(".animation-pane-row")) {
    row.classList.toggle("selected", Number(row.dataset.stepIndex) === index);
  }
}
