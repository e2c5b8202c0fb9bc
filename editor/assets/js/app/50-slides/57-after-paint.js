// Work that waits for the page to be drawn: measuring or drawing it in the middle of a redraw makes the
// browser lay out the whole changed page there, and again to paint it.

const tasksAfterPaint = new Set();

// Runs `task` once the next frame is painted, once however many times it was asked for by then.
function runAfterNextPaint(task) {
  if (tasksAfterPaint.has(task)) return;
  tasksAfterPaint.add(task);
  if (tasksAfterPaint.size > 1) return;
  // A task queued from the next frame runs once that frame is painted.
  requestAnimationFrame(() => setTimeout(() => {
    const tasks = [...tasksAfterPaint];
    tasksAfterPaint.clear();
    for (const run of tasks) run();
  }, 0));
}

// Work nothing on screen waits for (a tab the page keeps current but never shows) runs once the user
// has paused: no press or key for a moment. The second press of a double-click, or the next key of a
// run of nudges, then does not queue behind it.
const SETTLED_DELAY_MS = 250;
const tasksOnceSettled = new Set();
let settledTimer = 0;

function runOnceSettled(task) {
  tasksOnceSettled.add(task);
  waitForSettling();
}

function waitForSettling() {
  clearTimeout(settledTimer);
  if (!tasksOnceSettled.size) return;
  settledTimer = setTimeout(() => {
    const tasks = [...tasksOnceSettled];
    tasksOnceSettled.clear();
    for (const run of tasks) run();
  }, SETTLED_DELAY_MS);
}

if (typeof window !== "undefined") {
  for (const type of ["pointerdown", "keydown"]) window.addEventListener(type, waitForSettling, true);
}
