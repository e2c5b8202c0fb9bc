// The canvas zoom between 25 % and 500 %: zooming about the selection or the page centre, zooming about
// the pointer with a deferred rebuild while the wheel turns, fitting the page or spread into the window,
// and the fit that repeats while the window's layout settles.

// The canvas's zoom, and whether it is the last fit of the canvas to its viewport, which it then follows.
let zoom = 0.75;
let zoomFitsWindow = false;

const ZOOM_MIN = 0.25;
const ZOOM_MAX = 5;
const WHEEL_ZOOM_REBUILD_MS = 130;
const FIT_RULER_ALLOWANCE = 24;
const FIT_GUTTER = 28;
const FIT_MIN_AVAILABLE = 100;
const STABLE_FIT_DELAYS = Object.freeze([0, 50, 140, 300]);
let wheelZoomFinalizeTimer = 0;

const CANVAS_SIDE_PANEL_CLASSES = Object.freeze(["tarvo-ui-side-panel-open", "slides-layers-open", "slides-animation-open"]);

function setZoom(next, options = {}) {
  zoomFitsWindow = false;
  const focus = options.focus !== false;
  const point = options.focusPoint || zoomFocusPoint();
  zoom = clampZoom(next);
  renderCanvas();
  if (focus) requestAnimationFrame(() => centerCanvasPointInViewport(point));
}

function zoomFocusPoint() {
  const bounds = selectedObjectIds.size ? visualSelectionBounds(selectedObjects()) : null;
  if (bounds) return { x: bounds.left + bounds.width / 2, y: bounds.top + bounds.height / 2 };
  return { x: pageWidth() / 2, y: pageHeight() / 2 };
}

function centerCanvasPointInViewport(point = zoomFocusPoint()) {
  const scroll = els.canvasScroll || document.getElementById("canvasScroll");
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  if (!scroll || !frame) return;
  const given = point || {};
  const x = Number.isFinite(given.x) ? ruleClamp(given.x, 0, pageWidth()) : pageWidth() / 2;
  const y = Number.isFinite(given.y) ? ruleClamp(given.y, 0, pageHeight()) : pageHeight() / 2;
  const scrollBox = scroll.getBoundingClientRect();
  const frameBox = frame.getBoundingClientRect();
  const contentX = scroll.scrollLeft + (frameBox.left - scrollBox.left) + x * zoom;
  const contentY = scroll.scrollTop + (frameBox.top - scrollBox.top) + y * zoom;
  scroll.scrollLeft = Math.max(0, contentX - scroll.clientWidth / 2);
  scroll.scrollTop = Math.max(0, contentY - scroll.clientHeight / 2);
}

function centerCanvasInViewport() {
  centerCanvasPointInViewport({ x: pageWidth() / 2, y: pageHeight() / 2 });
}

function centerSpreadInViewport() {
  const scroll = els.canvasScroll || document.getElementById("canvasScroll");
  const stage = els.canvasStage || document.getElementById("canvasStage");
  if (!scroll || !stage) {
    centerCanvasInViewport();
    return;
  }
  const scrollBox = scroll.getBoundingClientRect();
  const stageBox = stage.getBoundingClientRect();
  const dx = stageBox.left + stageBox.width / 2 - (scrollBox.left + scroll.clientLeft + scroll.clientWidth / 2);
  const dy = stageBox.top + stageBox.height / 2 - (scrollBox.top + scroll.clientTop + scroll.clientHeight / 2);
  scroll.scrollLeft = Math.max(0, scroll.scrollLeft + dx);
  scroll.scrollTop = Math.max(0, scroll.scrollTop + dy);
}

function setZoomAtClientPoint(next, clientX, clientY, options = {}) {
  const scroll = els.canvasScroll || document.getElementById("canvasScroll");
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  if (!scroll || !frame || !Number.isFinite(clientX) || !Number.isFinite(clientY)) {
    setZoom(next);
    return;
  }
  const box = frame.getBoundingClientRect();
  if (clientX < box.left || clientX > box.right || clientY < box.top || clientY > box.bottom) {
    setZoom(next);
    return;
  }
  const oldZoom = Math.max(0.01, zoom);
  const anchor = {
    x: ruleClamp((clientX - box.left) / oldZoom, 0, pageWidth()),
    y: ruleClamp((clientY - box.top) / oldZoom, 0, pageHeight()),
  };
  const target = clampZoom(next);
  if (Math.abs(target - zoom) < 0.0001) return;
  zoom = target;
  zoomFitsWindow = false;
  if (options.fast === true) {
    applyCanvasZoomVisuals();
    clearTimeout(wheelZoomFinalizeTimer);
    wheelZoomFinalizeTimer = setTimeout(() => {
      wheelZoomFinalizeTimer = 0;
      renderCanvas();
    }, WHEEL_ZOOM_REBUILD_MS);
  } else {
    renderCanvas();
  }
  const restore = () => {
    const moved = frame.getBoundingClientRect();
    const limitX = Math.max(0, scroll.scrollWidth - scroll.clientWidth);
    const limitY = Math.max(0, scroll.scrollHeight - scroll.clientHeight);
    scroll.scrollLeft = ruleClamp(scroll.scrollLeft + (moved.left + anchor.x * zoom - clientX), 0, limitX);
    scroll.scrollTop = ruleClamp(scroll.scrollTop + (moved.top + anchor.y * zoom - clientY), 0, limitY);
  };
  restore();
  requestAnimationFrame(() => requestAnimationFrame(restore));
}

function applyCanvasZoomVisuals() {
  setCanvasCssProperties(false);
  placeCanvasStage();
  rescaleSpreadCompanion();
  updateZoomControls();
}

function fitCanvasToWindow() {
  const scroll = els.canvasScroll || document.getElementById("canvasScroll");
  const editor = ruleIsRecord(project.editor) ? project.editor : {};
  const rulers = editor.rulers && editor.rulers.show === false ? 0 : FIT_RULER_ALLOWANCE;
  const extent = spreadDisplayExtent();
  const width = Math.max(FIT_MIN_AVAILABLE, (scroll ? scroll.clientWidth : 0) - FIT_GUTTER - rulers);
  const height = Math.max(FIT_MIN_AVAILABLE, (scroll ? scroll.clientHeight : 0) - FIT_GUTTER - rulers);
  zoom = clampZoom(Math.min(width / extent.width, height / extent.height));
  zoomFitsWindow = true;
  renderCanvas();
  centerSpreadInViewport();
}

// A canvas fitted to its viewport is fitted again when a side panel or pane opens or closes beside it
// and takes or gives back room; a zoom the user chose is kept, and the interface scale keeps any zoom.
// The fit runs as the class changes, not at the next frame: WebKitGTK may hold frames back, and a fit
// waiting for one moved the page under a press made right after the panel opened.
function bindCanvasRefit() {
  const panels = () => CANVAS_SIDE_PANEL_CLASSES.filter((name) => document.body.classList.contains(name)).join(" ");
  let open = panels();
  new MutationObserver(() => {
    const now = panels();
    if (now === open) return;
    open = now;
    if (zoomFitsWindow && project) fitCanvasToWindow();
  }).observe(document.body, { attributes: true, attributeFilter: ["class"] });
}

// The passes run from their timers, not from animation frames: WebKitGTK gives a newly shown window
// no frames until it first composites, seconds later on a slow display, and a fit waiting for one
// moved the page under the user's first press. Reading the viewport lays the page out, so a timer
// measures what a frame would. Answers once the last pass has run.
function fitCanvasToWindowStable() {
  return Promise.all(STABLE_FIT_DELAYS.map((delay) => new Promise((done) => {
    setTimeout(() => {
      if (project) fitCanvasToWindow();
      done();
    }, delay);
  })));
}

// The status bar's zoom row: fit, actual size, the slider, and the minus and plus buttons.
function bindZoomControls() {
  const on = (elementId, event, handler) => {
    const element = els[elementId] || document.getElementById(elementId);
    if (element) element.addEventListener(event, handler);
  };
  bindCanvasRefit();
  on("fitZoomButton", "click", () => fitCanvasToWindow());
  on("actualSizeButton", "click", () => setZoom(1));
  on("zoomOutButton", "click", () => setZoom(zoom - 0.1));
  on("zoomInButton", "click", () => setZoom(zoom + 0.1));
  on("zoomRange", "input", (event) => setZoom(ruleNumber(event.target.value, 75) / 100));
}

// ---- helpers

function clampZoom(value) {
  const number = typeof value === "number" && Number.isFinite(value) ? value : zoom;
  return ruleClamp(number, ZOOM_MIN, ZOOM_MAX);
}

function updateZoomControls() {
  const percent = Math.round(zoom * 100);
  const range = els.zoomRange || document.getElementById("zoomRange");
  const label = els.zoomLabel || document.getElementById("zoomLabel");
  if (range) setIfChanged(range, "value", String(percent));
  if (label) setIfChanged(label, "textContent", `${percent}%`);
}

// The facing page's slot and companion follow the new display size without being rebuilt.
function rescaleSpreadCompanion() {
  const stage = els.canvasStage || document.getElementById("canvasStage");
  if (!stage) return;
  const displayWidth = pageWidth() * zoom;
  const displayHeight = pageHeight() * zoom;
  for (const box of stage.querySelectorAll(".spread-empty-slot, .spread-companion-frame")) {
    const right = box.classList.contains("spread-slot-right") || box.classList.contains("spread-page-right");
    Object.assign(box.style, { left: `${right ? displayWidth : 0}px`, top: "0px", width: `${displayWidth}px`, height: `${displayHeight}px` });
  }
  for (const page of stage.querySelectorAll(".spread-companion-canvas")) {
    Object.assign(page.style, { transform: `scale(${zoom})`, transformOrigin: "0 0" });
  }
}

function pageWidth() {
  return ruleNumber(project && project.settings && project.settings.width, 1280);
}

function pageHeight() {
  return ruleNumber(project && project.settings && project.settings.height, 720);
}
