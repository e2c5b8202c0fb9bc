// A clock for a jsdom window: the page's Date.now, timers and animation frames move only when a test
// says so, so waits of seconds run at once and in a known order.
"use strict";

function installClock(window, { start = 1_000_000, frameMs = 16 } = {}) {
  let now = start;
  let nextId = 1;
  const timers = new Map();
  const RealDate = window.Date;
  RealDate.now = () => now;
  window.setTimeout = (fn, ms = 0) => { timers.set(nextId, { fn, at: now + Math.max(0, Number(ms) || 0) }); return nextId++; };
  window.setInterval = (fn, ms) => { timers.set(nextId, { fn, at: now + ms, every: ms }); return nextId++; };
  window.clearTimeout = window.clearInterval = (id) => timers.delete(id);
  window.requestAnimationFrame = (fn) => window.setTimeout(() => fn(now), frameMs);
  window.cancelAnimationFrame = (id) => timers.delete(id);
  return {
    now: () => now,
    // Moves time on, running every timer that falls due on the way, each at its own time.
    advance(ms) {
      const target = now + ms;
      for (;;) {
        const due = [...timers.entries()].filter(([, timer]) => timer.at <= target).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        const [id, timer] = due;
        now = Math.max(now, timer.at);
        if (timer.every) timer.at = now + timer.every; else timers.delete(id);
        timer.fn();
      }
      now = target;
    },
    // Moves time on without running timers: a page too busy to run its timer.
    jump(ms) { now += ms; },
  };
}

module.exports = { installClock };
