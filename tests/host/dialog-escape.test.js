"use strict";
// Escape in the real host window closes the Text Styles, Record media and Evidence of Authorship
// dialogs as their Close buttons do; the evidence dialog is opened from the File tab with the real mouse.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { clickAt, xdotool } = require("./support/pointer");

const DIALOGS = [
  { name: "Text Styles", command: "text-styles-manage", shown: `!document.getElementById("textStylesDialog").classList.contains("hidden")` },
  { name: "Record media", command: "record-media", shown: `!document.getElementById("assetRecorderDialog").classList.contains("hidden")` },
  { name: "Evidence of Authorship", tab: "file", control: "[data-tarvo-zunda-evidence-open]",
    shown: `Boolean(document.querySelector("#tarvoZundaEvidenceDialog[open]"))` },
];

test("Escape closes the Text Styles, Record media and Evidence of Authorship dialogs", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const click = async (selector) => clickAt(await until(() => host.evaluate(`const node = [...document.querySelectorAll(${JSON.stringify(selector)})]
      .find((candidate) => candidate.getBoundingClientRect().width > 0);
    const box = node && node.getBoundingClientRect();
    return box ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: selector }));

  for (const dialog of DIALOGS) {
    if (dialog.tab) {
      await click(`[data-ribbon-tab="${dialog.tab}"]`);
      await click(dialog.control);
    } else {
      await host.evaluate(`setTimeout(() => TarvoSlidesEditor.execute(${JSON.stringify(dialog.command)}), 0); return null;`);
    }
    await until(() => host.evaluate(`return ${dialog.shown};`), { what: `the ${dialog.name} dialog` });
    xdotool("key", "Escape");
    await until(() => host.evaluate(`return !(${dialog.shown});`), { what: `the ${dialog.name} dialog closed by Escape` });
  }
  assert.equal(await host.evaluate(`return TarvoSlidesEditor.getState().canUndo;`), false, "closing changed nothing");
});
