"use strict";
// The New project dialog in the real host window, filled from the keyboard alone once File → New Project
// has opened it: Tab walks to Width and Height, the size is typed, Tab reaches Create project, Return
// presses it, and the new presentation has the typed size; the focus never leaves the dialog on the way.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { xdotool, clickAt, settledCentre } = require("./support/pointer");

const MOST_TABS = 20;

test("New project by keyboard", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const focused = () => host.evaluate(`const active = document.activeElement;
    return { id: active ? active.id : "", inside: document.getElementById("newProjectDialog").contains(active) };`);
  // One Tab at a time, as a person walks the dialog, until the control has the focus. Each Tab is
  // seen to move the focus before the next is pressed: read too early, the focus still on the last
  // control would send a second Tab past the one wanted.
  await host.evaluate(`window.focusMoves = 0; document.addEventListener("focusin", () => { window.focusMoves += 1; }); return true;`);
  const tabTo = async (id) => {
    for (let press = 0; press < MOST_TABS; press += 1) {
      const movesBefore = await host.evaluate("return window.focusMoves;");
      xdotool("key", "Tab");
      await until(async () => (await host.evaluate("return window.focusMoves;")) > movesBefore, { what: `the focus to move on Tab towards #${id}` });
      const now = await focused();
      assert.equal(now.inside, true, `Tab left the dialog for #${now.id}`);
      if (now.id === id) return;
    }
    assert.fail(`#${id} was not reached in ${MOST_TABS} Tabs`);
  };
  const type = (text) => {
    xdotool("key", "ctrl+a");
    xdotool("type", "--delay", "30", text);
  };

  clickAt(await settledCentre(host, '[data-ribbon-tab="file"]', "the File tab"));
  clickAt(await settledCentre(host, '[data-ribbon-panel="file"] [data-slides-command="file-new"]', "File → New Project"));
  await until(async () => (await focused()).inside, { what: "the New project dialog holding the focus" });

  await tabTo("newProjectWidthInput");
  type("1024");
  await tabTo("newProjectHeightInput");
  type("768");
  await until(() => host.evaluate(`return document.getElementById("newProjectHeightInput").value === "768";`), { what: "the typed height" });
  await tabTo("createNewProjectButton");
  xdotool("key", "Return");

  const size = await until(() => host.evaluate(`const dialog = document.getElementById("newProjectDialog");
    const settings = window.TarvoSlidesEditor.getProjectSnapshot().settings;
    return dialog.classList.contains("hidden") && settings.width === 1024 ? [settings.width, settings.height] : null;`),
  { what: "the new presentation of the typed size" });
  assert.deepEqual(size, [1024, 768]);
});
