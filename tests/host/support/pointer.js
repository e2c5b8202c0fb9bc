// The real pointer on the test's display through xdotool, in page coordinates of the main window (the
// web view fills it).
"use strict";

const { execFileSync } = require("node:child_process");
const { until } = require("./waits");

const xdotool = (...args) => execFileSync("xdotool", args.map(String), { encoding: "utf8" }).trim();

// The main window's id. A window that closes while xdotool walks the window list makes the search fail
// with BadWindow; the search is made again then (the pointer has not moved).
function mainWindowId() {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return xdotool("search", "--onlyvisible", "--name", "Tarvo Slidora").split("\n")[0];
    } catch (error) {
      if (attempt >= 3 || !/BadWindow/.test(String(error.stderr || error.message))) throw error;
    }
  }
}

function screenPoint(point) {
  const geometry = xdotool("getwindowgeometry", "--shell", mainWindowId());
  const x = Number(/X=(\d+)/.exec(geometry)[1]);
  const y = Number(/Y=(\d+)/.exec(geometry)[1]);
  return [Math.round(x + point.x), Math.round(y + point.y)];
}

function clickAt(point) {
  pressAt(point, 1);
}

// Presses the left button `count` times at a page point, as a person's click or double-click.
function pressAt(point, count = 1) {
  const [x, y] = screenPoint(point);
  xdotool("mousemove", "--sync", x, y);
  xdotool("click", "--repeat", count, "--delay", 80, "1");
}

// Presses at `from`, moves in `steps` equal steps to `to` and releases there.
function dragBetween(from, to, steps = 5) {
  const [x, y] = screenPoint(from);
  const [toX, toY] = screenPoint(to);
  xdotool("mousemove", "--sync", x, y);
  xdotool("mousedown", "1");
  for (let step = 1; step <= steps; step += 1) {
    xdotool("mousemove", "--sync", Math.round(x + ((toX - x) * step) / steps), Math.round(y + ((toY - y) * step) / steps));
  }
  xdotool("mouseup", "1");
}

// Presses at the first page point, moves through the others and releases at the last.
function drag(points) {
  const screen = points.map(screenPoint);
  xdotool("mousemove", "--sync", ...screen[0]);
  xdotool("mousedown", "1");
  for (const point of screen.slice(1)) xdotool("mousemove", "--sync", ...point);
  xdotool("mouseup", "1");
}

// The page point at the centre of the element the selector finds, or null.
function centreOf(host, selector) {
  return host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    if (!node) return null;
    const box = node.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
}

// The centre of an element once it is laid out and has kept its place for two frames.
function settledCentre(host, selector, what) {
  return until(() => host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    if (!node) return null;
    const first = node.getBoundingClientRect();
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const box = node.getBoundingClientRect();
    if (!box.width || !box.height || box.left !== first.left || box.top !== first.top) return null;
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, top: box.top, height: box.height };`), { what });
}

// Maps points of the current slide to page points, as the canvas is laid out now: after the editor's
// start-up (see startEditor) the canvas is fitted and stays put until the zoom changes.
async function canvasPointMapper(host) {
  const canvas = await host.evaluate(`const box = document.getElementById("canvas").getBoundingClientRect();
    return { left: box.left, top: box.top, zoom: box.width / window.TarvoSlidesEditor.getProjectSnapshot().settings.width };`);
  return (x, y) => ({ x: canvas.left + x * canvas.zoom, y: canvas.top + y * canvas.zoom });
}

module.exports = { xdotool, screenPoint, clickAt, pressAt, dragBetween, drag, centreOf, settledCentre, canvasPointMapper };
