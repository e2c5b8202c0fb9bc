// Synthetic pointer and locale events for page-script bodies that drive the editing canvas as a mouse
// would; the canvas takes synthetic pointers (it cannot capture them and need not). Prepend `pageHelpers`.
// Also the frame time of a step, as a user sees it: from the event at the start of a frame through its
// handler, layout and paint, until the task after that frame's rendering.
"use strict";

// Page script defining painted(): resolves once the next frame has been rendered (a message posted from
// an animation-frame callback runs after that frame's style, layout and paint).
const painted = `const painted = () => new Promise((resolve) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  }));`;

// Page script defining frameTime(act): runs \`act\` at the start of a frame and answers the milliseconds
// until that frame has been laid out and painted (more when the work runs over into later frames).
const frameTimeHelper = `const frameTime = (act) => new Promise((resolve, reject) => requestAnimationFrame(async () => {
    try {
      const started = performance.now();
      await act();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now() - started);
      channel.port2.postMessage(null);
    } catch (error) {
      reject(error);
    }
  }));`;

const pageHelpers = `
  ${painted}
  ${frameTimeHelper}
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const viewOf = (id) => document.querySelector('#canvas .canvas-object[data-object-id="' + id + '"]');
  const centre = (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  };
  const pointer = (target, type, at, extra = {}) => target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true,
    pointerId: 7, pointerType: "mouse", isPrimary: true, button: 0, buttons: type === "pointerup" ? 0 : 1, clientX: at.x, clientY: at.y, ...extra }));
  const click = async (element, extra = {}) => {
    const at = centre(element);
    pointer(element, "pointerdown", at, extra);
    pointer(document.getElementById("canvas"), "pointerup", at, extra);
    await frame();
  };
  // The editor's whole pass, as a change of language starts it.
  const renderAll = () => window.dispatchEvent(new CustomEvent("tarvo:locale-changed"));`;

// A page-script block that selects the object `id` on the canvas with a click at its centre.
const clickObject = (id) => `{
  const view = document.querySelector('#canvas .canvas-object[data-object-id="${id}"]');
  const box = view.getBoundingClientRect();
  const at = { bubbles: true, cancelable: true, pointerId: 7, isPrimary: true, button: 0, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
  view.dispatchEvent(new PointerEvent("pointerdown", { ...at, buttons: 1 }));
  document.getElementById("canvas").dispatchEvent(new PointerEvent("pointerup", { ...at, buttons: 0 }));
}`;

module.exports = { pageHelpers, clickObject, painted };
