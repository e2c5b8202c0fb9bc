// Beginning a text edit in the host window with a real double-click: the point is asked of the page
// just before each try, and the double-click is repeated until the page reports the edit, since the
// canvas may still be refitted (the ribbon finishing its layout) after it first looked settled.
"use strict";

const { execFileSync } = require("node:child_process");
const { until } = require("./waits");

const xdotool = (...args) => execFileSync("xdotool", args.map(String), { encoding: "utf8" }).trim();

// Presses the left button `count` times at a point of the page (client pixels of the main window).
function pressAt(point, count = 1) {
  const id = xdotool("search", "--onlyvisible", "--name", "Tarvo Slidora").split("\n")[0];
  const geometry = xdotool("getwindowgeometry", "--shell", id);
  const x = Number(/X=(\d+)/.exec(geometry)[1]) + point.x;
  const y = Number(/Y=(\d+)/.exec(geometry)[1]) + point.y;
  xdotool("mousemove", "--sync", Math.round(x), Math.round(y));
  xdotool("click", "--repeat", count, "--delay", 80, 1);
}

// `pointScript` answers {x, y}; the edit has begun once the focused element is an editing surface.
async function doubleClickToEdit(host, pointScript) {
  const editing = () => host.evaluate(`return Boolean(document.activeElement && document.activeElement.classList.contains("inline-text-editing"));`);
  await until(async () => {
    if (await editing()) return true;
    pressAt(await host.evaluate(pointScript), 2);
    return until(editing, { timeout: 2000, what: "the focused editing surface" }).catch(() => false);
  }, { timeout: 20000, what: "the focused editing surface" });
}

module.exports = { xdotool, pressAt, doubleClickToEdit };
