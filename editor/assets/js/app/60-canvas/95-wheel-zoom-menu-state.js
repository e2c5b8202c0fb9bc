// Zoom with Ctrl or Cmd and the wheel, and the flags of a native Edit menu sent to a host that has one.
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
let menuStateFrame = 0;

function bindWheelZoom() {
  if (wheelZoomBound) return;
  wheelZoomBound = true;
  document.addEventListener("wheel", handleWheelZoom, { capture: true, passive: false });
  document.addEventListener("focusin", () => editorSeams.scheduleNativeMenuStateSync());
  document.addEventListener("selectionchange", () => editorSeams.scheduleNativeMenuStateSync());
  installEditorSeams({ scheduleNativeMenuStateSync: scheduleEditMenuState });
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

function scheduleEditMenuState() {
  const bridge = desktopBridge();
  if (menuStateFrame || !bridge || typeof bridge.updateMenuState !== "function") return;
  menuStateFrame = requestAnimationFrame(() => {
    menuStateFrame = 0;
    try {
      Promise.resolve(bridge.updateMenuState(editMenuState())).catch((error) => warnQuietly("Menu state", error));
    } catch (error) {
      warnQuietly("Menu state", error);
    }
  });
}

function editMenuState() {
  const selection = project ? selectedObjects() : [];
  const unlocked = selection.filter((object) => object.locked !== true);
  const allUnlocked = selection.length > 0 && unlocked.length === selection.length;
  const field = textFieldOf(document.activeElement);
  const textSelected = Boolean(window.getSelection && String(window.getSelection() || ""));
  const single = selection.length === 1 ? selection[0] : null;
  const image = single && single.type === "image" && single.locked !== true ? single : null;
  const adjusted = (key) => Boolean(image && ruleIsRecord(image.style) && ruleNumber(image.style[key], 0) > 0);
  return {
    editUndo: historyIndex > 0,
    editRedo: historyIndex < history.length - 1,
    editCut: allUnlocked || Boolean(field && textSelected),
    editCopy: selection.length > 0 || textSelected,
    editPaste: objectClipboard.length > 0 || Boolean(field),
    editSelectAll: Boolean(field) || (project ? isolationSelectableObjects().length > 0 : false),
    arrangeBack: allUnlocked && someSelectedHasUnselected(selection, -1),
    arrangeBackward: allUnlocked && someSelectedHasUnselected(selection, -1),
    arrangeForward: allUnlocked && someSelectedHasUnselected(selection, 1),
    arrangeFront: allUnlocked && someSelectedHasUnselected(selection, 1),
    align: unlocked.length > 0,
    distribute: unlocked.length >= 3,
    group: selection.length >= 2 && allUnlocked,
    ungroup: allUnlocked && selection.some((object) => Boolean(object.groupId)),
    transform: unlocked.length > 0,
    boolean: canBooleanPathSelection(selection) === true,
    image: Boolean(image),
    imageAdjustmentsCopied: Boolean(imageAdjustmentClipboard),
    imageMulti: unlocked.length > 0 && unlocked.every((object) => object.type === "image"),
    imageGrayscale: adjusted("imageGrayscale"),
    imageSepia: adjusted("imageSepia"),
    imageInvert: adjusted("imageInvert"),
    imageThreshold: adjusted("imageThreshold"),
    pageDelete: Boolean(project && project.slides.length > 1),
  };
}

// ---- helpers

function modalSurfaceShown() {
  return [...document.querySelectorAll(".modal-backdrop, .tarvo-ui-dialog-layer")]
    .some((node) => !node.classList.contains("hidden") && !node.hidden && node.getClientRects().length > 0);
}

// Whether some selected object has an unselected object below (direction -1) or above (1) it in z order.
function someSelectedHasUnselected(selection, direction) {
  const others = activeObjects().filter((object) => !selectedObjectIds.has(object.id));
  return selection.some((object) => others.some((other) => (ruleNumber(other.z, 0) - ruleNumber(object.z, 0)) * direction > 0));
}

if (typeof document !== "undefined") {
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bindWheelZoom, { once: true });
  else bindWheelZoom();
}
