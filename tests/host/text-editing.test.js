"use strict";
// Editing a text frame in the real host window with real pointer and key presses: a double-click
// edits the frame, typed keys reach the document, Escape finishes, and undo takes the typing back.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, writeProjectThroughHost } = require("./support/editor");
const { textEditingDeck } = require("../unit/fixtures/text-editing-deck");
const { xdotool, doubleClickToEdit } = require("./support/text-editing");

test("a text frame is edited in the host window with real presses", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-text-"));
  const file = path.join(folder, "editing.tslid");
  await writeProjectThroughHost(file, textEditingDeck());
  // The editor's start-up ends with the canvas fitted to the settled window: a double-click aims at the page as it then stands.
  const host = await startEditor({ args: [file] });
  t.after(() => host.stop());
  await until(() => host.evaluate(`return Boolean(window.TarvoSlidesEditor)
    && TarvoSlidesEditor.getProjectSnapshot().metadata.title === "Editing"
    && document.querySelectorAll("#canvas .canvas-object").length === 5;`), { what: "the opened deck" });
  const storyHtml = `TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "story").content.html`;
  const storyText = `return ${storyHtml};`;

  // Right of the last word, on its line: the caret goes after it, and no selection handle lies there.
  await doubleClickToEdit(host, `const view = document.querySelector('#canvas .canvas-object[data-object-id="story"]');
    const range = document.createRange();
    range.selectNodeContents([...view.querySelectorAll("p")].pop().firstChild);
    const box = range.getBoundingClientRect();
    return { x: box.right + 30, y: box.top + box.height / 2 };`);
  xdotool("type", "--delay", 30, "Z9");
  await until(() => host.evaluate(`return ${storyHtml} === "<p>Alpha beta</p><p>GammaZ9</p>";`), { what: "the typed text in the document" });
  xdotool("key", "Escape");
  await until(() => host.evaluate(`return !document.querySelector("#canvas .inline-text-editing");`), { what: "the finished edit" });
  assert.equal(await host.evaluate(storyText), "<p>Alpha beta</p><p>GammaZ9</p>");
  await host.evaluate(`return TarvoSlidesEditor.execute("undo");`);
  assert.equal(await host.evaluate(storyText), "<p>Alpha beta</p><p>Gamma</p>", "one step takes both keys back");
});
