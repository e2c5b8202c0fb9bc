"use strict";
// The toolbar formatting session of the Chromium test, in the real host window (WebKitGTK) with real
// pointer presses and keys: Bold, a colour, a list, a link and a paragraph style store the same html as
// in Chromium, and undo takes them back one step at a time.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, writeProjectThroughHost } = require("./support/editor");
const { xdotool, pressAt, doubleClickToEdit } = require("./support/text-editing");
const { textFormattingDeck, FORMATTING_START_HTML, FORMATTING_STEPS, selectCharactersScript, changeToolbarFieldScript } = require("../unit/fixtures/text-formatting-scenario");

test("the text toolbar formats in the host window as in Chromium, and undo takes each step back", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-format-"));
  const file = path.join(folder, "formatting.tslid");
  await writeProjectThroughHost(file, textFormattingDeck());
  // The editor's start-up ends with the canvas fitted to the settled window: a double-click aims at the page as it then stands.
  const host = await startEditor({ args: [file] });
  t.after(() => host.stop());
  await until(() => host.evaluate(`return Boolean(window.TarvoSlidesEditor)
    && TarvoSlidesEditor.getProjectSnapshot().metadata.title === "Formatting"
    && Boolean(document.querySelector('#canvas .canvas-object[data-object-id="story"]'));`), { what: "the opened deck" });
  const storyHtml = "TarvoSlidesEditor.getProjectSnapshot().slides[0].objects[0].content.html";
  const centreOf = (selector) => host.evaluate(`const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);

  await doubleClickToEdit(host, `const box = document.querySelector('#canvas .canvas-object[data-object-id="story"]').getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`);
  await until(() => host.evaluate(`return Boolean(document.querySelector(".inline-text-toolbar"));`), { what: "the text toolbar" });

  for (const step of FORMATTING_STEPS) {
    await host.evaluate(selectCharactersScript(...step.select));
    await until(() => host.evaluate("return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));"), { what: "the captured selection" });
    if (step.click) pressAt(await centreOf(`.inline-text-toolbar ${step.click}`));
    if (step.color) await host.evaluate(changeToolbarFieldScript(".inline-font-color", step.color));
    if (step.paragraphStyle) await host.evaluate(changeToolbarFieldScript(".inline-paragraph-style", step.paragraphStyle));
    if (step.link) {
      await until(() => host.evaluate(`return Boolean(document.activeElement && document.activeElement.matches("[data-inline-link-url]"));`), { what: "the link field" });
      xdotool("type", "--delay", 20, step.link);
      xdotool("key", "Return");
    }
    await until(() => host.evaluate(`return ${storyHtml} === ${JSON.stringify(step.html)};`), { what: `the html after ${step.name}` });
  }
  const before = [FORMATTING_START_HTML, ...FORMATTING_STEPS.map((step) => step.html)].reverse().slice(1);
  for (const html of before) {
    await until(() => host.evaluate(`return Boolean(document.activeElement && document.activeElement.classList.contains("inline-text-editing"));`), { what: "the resumed edit" });
    xdotool("key", "ctrl+z");
    await until(() => host.evaluate(`return ${storyHtml} === ${JSON.stringify(html)};`), { what: `undo back to ${html}` });
  }
  assert.equal(await host.evaluate(`return ${storyHtml};`), FORMATTING_START_HTML);
});
