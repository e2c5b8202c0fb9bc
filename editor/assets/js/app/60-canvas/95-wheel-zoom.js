// Zoom with Ctrl or Cmd and the wheel.
// A touchpad sends bursts of small wheel movements where a mouse sends one per notch, so the movement
// is summed and one zoom step is taken per notch's worth; a notch is never more than one step.

const WHEEL_ZOOM_FACTOR = 1.12;
// One mouse notch in the legacy wheel units both engines report, 120. A notch's pixel delta differs:
// 120 in Chromium, and in WebKitGTK a tenth of the view's height (93 to 104 in the measured windows).
const WHEEL_NOTCH_UNITS = 120;
// A pause this long starts a new gesture, so a remainder never carries over into the next one.
const WHEEL_GESTURE_GAP_MS = 300;

let wheelZoomBound = false;
let wheelZoomRemainder = 0;
let wheelZoomLastTime = 0;

function bindWheelZoom() {
  if (wheelZoomBound) return;
  wheelZoomBound = true;
  document.addEventListener("wheel", handleWheelZoom, { capture: true, passive: false });
}

function handleWheelZoom(event) {
  if (!(event.ctrlKey || event.metaKey)) return;
  event.preventDefault();
  if (!project || modalSurfaceShown()) return;
  const steps = wheelZoomSteps(event);
  if (!steps) return;
  const next = steps < 0 ? zoom * WHEEL_ZOOM_FACTOR : zoom / WHEEL_ZOOM_FACTOR;
  const frame = els.canvasFrame || document.getElementById("canvasFrame");
  const box = frame ? frame.getBoundingClientRect() : null;
  const overFrame = box && event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
  if (overFrame) setZoomAtClientPoint(next, event.clientX, event.clientY, { fast: true });
  else setZoom(next);
  editorSeams.notifyRibbonState();
}

// -1 for a step in (wheel up), 1 for a step out, 0 while the movement is below a notch's worth.
function wheelZoomSteps(event) {
  const delta = Number(event.deltaY) || 0;
  if (!delta) return 0;
  if (event.deltaMode !== 0) {
    wheelZoomRemainder = 0;
    return Math.sign(delta);
  }
  const now = typeof event.timeStamp === "number" ? event.timeStamp : Date.now();
  const notches = wheelNotches(event);
  if (now - wheelZoomLastTime > WHEEL_GESTURE_GAP_MS || Math.sign(notches) !== Math.sign(wheelZoomRemainder)) wheelZoomRemainder = 0;
  wheelZoomLastTime = now;
  wheelZoomRemainder += notches;
  // A little slack for touchpad fractions that add up to a notch in floating point.
  if (Math.abs(wheelZoomRemainder) < 0.999) return 0;
  const step = Math.sign(wheelZoomRemainder);
  wheelZoomRemainder = 0;
  return step;
}

// The movement in notches, downward positive. An engine's own event carries the legacy delta,
// opposite in sign to deltaY; an event without it counts Chromium's 120 pixels per notch.
function wheelNotches(event) {
  const legacy = Number(event.wheelDeltaY) || 0;
  if (legacy && Math.sign(legacy) === -Math.sign(event.deltaY)) return -legacy / WHEEL_NOTCH_UNITS;
  return event.deltaY / WHEEL_NOTCH_UNITS;
}

// ---- helpers

function modalSurfaceShown() {
  return [...document.querySelectorAll(".modal-backdrop, .tarvo-ui-dialog-layer")]
    .some((node) => !node.classList.contains("hidden") && !node.hidden && node.getClientRects().length > 0);
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindWheelZoom, { once: true });
  else bindWheelZoom();
}
