"use strict";
// Editing a text frame in the real host window with real pointer and key presses: a double-click
// edits the frame, typed keys reach the document, Escape finishes, and undo takes the typing back.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { startHost } = require("./support/host");
const { until, writeProjectThroughHost } = require("./support/editor");
const { textEditingDeck } = require("../unit/fixtures/text-editing-deck");

const xdotool = (...args) => execFileSync("xdotool", args.map(String), { encoding: "utf8" }).trim();

function screenPoint(point) {
  const id = xdotool("search", "--onlyvisible", "--name", "Tarvo Slidora").split("\n")[0];
  const geometry = xdotool("getwindowgeometry", "--shell", id);
  return [Math.round(Number(/X=(\d+)/.exec(geometry)[1]) + point.x), Math.round(Number(/Y=(\d+)/.exec(geometry)[1]) + point.y)];
}

test("a text frame is edited in the host window with real presses", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-text-"));
  const file = path.join(folder, "editing.tslid");
  await writeProjectThroughHost(file, textEditingDeck());
  const host = await startHost({ args: [file] });
  t.after(() => host.stop());
  await host.waitForPage();
  await until(() => host.evaluate(`return Boolean(window.TarvoSlidesEditor)
    && TarvoSlidesEditor.getProjectSnapshot().metadata.title === "Editing"
    && document.querySelectorAll("#canvas .canvas-object").length === 5;`), { what: "the opened deck" });
  const storyHtml = `TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "story").content.html`;
  const storyText = `return ${storyHtml};`;

  // The canvas is fitted to the window once the page has laid out: wait until the frame stays put.
  let corner = null;
  await until(async () => {
    const now = await host.evaluate(`const box = document.querySelector('#canvas .canvas-object[data-object-id="story"]').getBoundingClientRect();
      return { x: box.right - 6, y: box.bottom - 6 };`);
    const settled = corner !== null && corner.x === now.x && corner.y === now.y;
    corner = now;
    return settled;
  }, { what: "the fitted canvas" });
  const [x, y] = screenPoint(corner);
  xdotool("mousemove", "--sync", x, y);
  xdotool("click", "--repeat", 2, "--delay", 80, 1);
  await until(() => host.evaluate(`return Boolean(document.activeElement && document.activeElement.classList.contains("inline-text-editing"));`),
    { what: "the focused editing surface" });
  xdotool("type", "--delay", 30, "Z9");
  await until(() => host.evaluate(`return ${storyHtml} === "<p>Alpha beta</p><p>GammaZ9</p>";`), { what: "the typed text in the document" });
  xdotool("key", "Escape");
  await until(() => host.evaluate(`return !document.querySelector("#canvas .inline-text-editing");`), { what: "the finished edit" });
  assert.equal(await host.evaluate(storyText), "<p>Alpha beta</p><p>GammaZ9</p>");
  await host.evaluate(`return TarvoSlidesEditor.execute("undo");`);
  assert.equal(await host.evaluate(storyText), "<p>Alpha beta</p><p>Gamma</p>", "one step takes both keys back");
});
