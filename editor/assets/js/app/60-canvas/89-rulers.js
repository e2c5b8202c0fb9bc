// The two rulers beside the canvas: a tick scale in page pixels that suits the zoom, the extent of the
// selection, and guides dragged out of them. A ruler's content is rebuilt only when what it shows
// changes; scrolling only shifts it, so it follows the page without a rebuild.

// The frame a ruler redraw waits for (0 for none).
let rulerRenderRaf = 0;

const RULER_THICKNESS = 24;
const RULER_STEPS = Object.freeze([10, 20, 25, 50, 100, 200, 250, 500, 1000]);
const RULER_MIN_MAJOR_SCREEN_PX = 64;
const RULER_SETTLE_DELAYS = Object.freeze([40, 120, 260, 520]);

function rulerMajorStep() {
  const scale = Math.max(0.01, zoom);
  const majorPx = RULER_STEPS.find((step) => step * scale >= RULER_MIN_MAJOR_SCREEN_PX) || 1000;
  return { majorPx, minorPx: majorPx / 5 };
}

function positionScrollRulers() {
  const parts = rulerElements();
  if (!parts) return false;
  const { viewport, scroll, horizontal, vertical, corner } = parts;
  const editor = project && ruleIsRecord(project.editor) ? project.editor : {};
  if (ruleIsRecord(editor.rulers) && editor.rulers.show === false) {
    viewport.classList.add("rulers-hidden");
    return false;
  }
  viewport.classList.remove("rulers-hidden");
  Object.assign(corner.style, { left: "0px", top: "0px" });
  Object.assign(horizontal.style, { left: `${RULER_THICKNESS}px`, top: "0px", width: `${scroll.clientWidth}px`, height: `${RULER_THICKNESS}px` });
  Object.assign(vertical.style, { left: "0px", top: `${RULER_THICKNESS}px`, width: `${RULER_THICKNESS}px`, height: `${scroll.clientHeight}px` });
  return true;
}

function renderRulers() {
  const parts = rulerElements();
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  if (!project || !parts || !frame) return;
  const { horizontal, vertical, corner } = parts;
  if (!positionScrollRulers()) {
    for (const element of [horizontal, vertical, corner]) element.replaceChildren();
    for (const ruler of [horizontal, vertical]) delete ruler.dataset.renderKey;
    return;
  }
  // The boxes are read before anything here writes, and the corner's text is written only when it
  // differs: a read after a write lays the page out again, at every step of a drag.
  const frameBox = frame.getBoundingClientRect();
  const shift = { x: frameBox.left - horizontal.getBoundingClientRect().left, y: frameBox.top - vertical.getBoundingClientRect().top };
  if (corner.textContent !== "px") corner.textContent = "px";
  const step = rulerMajorStep();
  const shared = [pageWidth(), pageHeight(), presentationCore().round(zoom, 2), step.majorPx];
  drawRuler(horizontal, "h", { max: pageWidth(), step, key: [...shared, "h"].join("|") });
  drawRuler(vertical, "v", { max: pageHeight(), step, key: [...shared, "v"].join("|") });
  const selection = visualSelectionBounds(selectedObjects());
  placeRulerSelection(horizontal, "h", selection);
  placeRulerSelection(vertical, "v", selection);
  shiftRulerContent(horizontal, shift.x, "x");
  shiftRulerContent(vertical, shift.y, "y");
}

function scheduleRulerRender() {
  if (rulerRenderRaf) return;
  rulerRenderRaf = requestAnimationFrame(() => {
    rulerRenderRaf = 0;
    renderRulers();
  });
}

// The layout around the canvas settles over a few frames after a panel opens or the window changes.
function refreshRulersAfterLayout() {
  requestAnimationFrame(() => requestAnimationFrame(renderRulers));
  for (const delay of RULER_SETTLE_DELAYS) setTimeout(renderRulers, delay);
}

// A guide is made on the press (within the page, on the ruler's axis), follows the pointer and is
// kept as one history step at the release. The document holds at most the number of guides a saved
// file keeps, so a press beyond that makes none.
function startGuideFromRuler(axis, event) {
  if (!project || event.button !== 0 || interaction) return;
  event.preventDefault();
  const editor = editorViewSettings();
  const guides = ensureProjectGuidesRecord(editor);
  if (guides.items.length >= PROJECT_GUIDE_LIMIT) return;
  guides.show = true;
  const guide = { id: ruleNewId("guide"), axis, position: rulerPointerPosition(axis, event) };
  guides.items.push(guide);
  interaction = { mode: "new-guide", guideId: guide.id, axis, pointerId: event.pointerId };
  const ruler = event.currentTarget;
  if (ruler && typeof ruler.setPointerCapture === "function") {
    try {
      ruler.setPointerCapture(event.pointerId);
    } catch {
      // A synthetic pointer cannot be captured; the ruler still receives its moves.
    }
  }
  renderProjectGuides();
}

function moveGuideFromRuler(event) {
  if (!isRulerGuideGesture(event)) return;
  const guide = projectGuideItems().find((entry) => entry.id === interaction.guideId);
  if (guide) guide.position = rulerPointerPosition(interaction.axis, event);
  renderProjectGuides();
}

function finishGuideFromRuler(event) {
  if (!isRulerGuideGesture(event)) return;
  const ruler = event.currentTarget;
  if (ruler && typeof ruler.releasePointerCapture === "function") {
    try {
      ruler.releasePointerCapture(event.pointerId);
    } catch {
      // Already released.
    }
  }
  interaction = null;
  // Gesture step: the guide dragged out of the ruler moved live; its drag is one step, recorded at the release.
  commitHistory();
  renderAll(); // Gesture step: the release redraws what the drag drew on the canvas alone.
  canvasSeams.renderProjectProperties();
}

// Capture-phase listeners on both rulers; bound once.
function bindRulerEvents() {
  const horizontal = document.getElementById("horizontalRuler");
  const vertical = document.getElementById("verticalRuler");
  if (!horizontal || !vertical || horizontal.dataset.guideBound === "1") return;
  for (const [ruler, axis] of [[horizontal, "x"], [vertical, "y"]]) {
    ruler.dataset.guideBound = "1";
    ruler.addEventListener("pointerdown", (event) => startGuideFromRuler(axis, event), true);
    ruler.addEventListener("pointermove", moveGuideFromRuler, true);
    ruler.addEventListener("pointerup", finishGuideFromRuler, true);
    ruler.addEventListener("pointercancel", finishGuideFromRuler, true);
  }
}

// ---- helpers

function rulerElements() {
  const get = (id) => els[id] || document.getElementById(id);
  const parts = {
    viewport: get("canvasViewport"), scroll: get("canvasScroll"), horizontal: get("horizontalRuler"),
    vertical: get("verticalRuler"), corner: get("rulerCorner"),
  };
  return Object.values(parts).every(Boolean) ? parts : null;
}

// Ticks every minor step from 0 to the page edge, major ones labelled below the edge; rebuilt only when
// the key (page size and scale) changes, so moving the selection leaves them alone.
function drawRuler(ruler, letter, { max, step, key }) {
  let content = ruler.querySelector(".ruler-content");
  if (content && ruler.dataset.renderKey === key) return;
  if (!content) {
    content = document.createElement("div");
    content.className = "ruler-content";
    ruler.replaceChildren(content);
  }
  const along = letter === "h" ? "left" : "top";
  const parts = [];
  const count = Math.floor(max / step.minorPx + 0.000001);
  for (let index = 0; index <= count; index += 1) {
    const value = index * step.minorPx;
    const ratio = value / step.majorPx;
    const major = Math.abs(ratio - Math.round(ratio)) < 0.00001;
    const tick = document.createElement("span");
    tick.className = major ? "ruler-tick major" : "ruler-tick";
    tick.style[along] = `${value * zoom}px`;
    parts.push(tick);
    if (major && value < max) {
      const label = document.createElement("span");
      label.className = "ruler-label";
      label.style[along] = `${value * zoom}px`;
      label.textContent = String(Math.round(value));
      parts.push(label);
    }
  }
  content.replaceChildren(...parts);
  ruler.dataset.renderKey = key;
}

// The selection's extent, one band under the ticks.
function placeRulerSelection(ruler, letter, selection) {
  const content = ruler.querySelector(".ruler-content");
  let range = content ? content.querySelector(".ruler-selection-range") : null;
  if (!selection) {
    if (range) range.remove();
    return;
  }
  if (!content) return;
  if (!range) {
    range = document.createElement("span");
    range.className = "ruler-selection-range";
    content.prepend(range);
  }
  range.style[letter === "h" ? "left" : "top"] = `${(letter === "h" ? selection.left : selection.top) * zoom}px`;
  range.style[letter === "h" ? "width" : "height"] = `${(letter === "h" ? selection.width : selection.height) * zoom}px`;
}

function shiftRulerContent(ruler, offset, axis) {
  const content = ruler.querySelector(".ruler-content");
  if (!content) return;
  const shift = presentationCore().round(offset, 2);
  content.style.transform = axis === "x" ? `translate3d(${shift}px, 0, 0)` : `translate3d(0, ${shift}px, 0)`;
}

function rulerPointerPosition(axis, event) {
  const point = pointerToCanvas(event);
  return axis === "y" ? ruleClamp(point.y, 0, pageHeight()) : ruleClamp(point.x, 0, pageWidth());
}

function isRulerGuideGesture(event) {
  return Boolean(interaction && interaction.mode === "new-guide" && event.pointerId === interaction.pointerId);
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindRulerEvents, { once: true });
  else bindRulerEvents();
}
