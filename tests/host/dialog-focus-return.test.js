"use strict";
// Closing a dialog gives the focus back to the control that opened it, in the real host window with
// the real keyboard: a dialog opened from the ribbon, one that took the place of another (File ›
// Properties › More settings), and one opened from a dialog that closed as it opened it (… › Protection).
const test = require("node:test");
const assert = require("node:assert/strict");
const { startEditor, until } = require("./support/editor");
const { xdotool } = require("./support/pointer");

const SHOWN = (selector) => `Boolean([...document.querySelectorAll(${JSON.stringify(selector)})].find((node) => node.getBoundingClientRect().width > 0))`;
const FILE_PROPERTIES = '[data-ribbon-panel="file"] [data-slides-command="project-settings"]';
const SETUP_DIALOG = "#newProjectDialog:not(.hidden) [role=dialog]";
const SETTINGS_DIALOG = "#projectSettingsDialog:not(.hidden) [role=dialog]";

// Each case: the tab of the opener, the opener, then each press of Enter (on the step's control, the
// opener for the first) and the dialog it shows. Escape closes the last one.
const CASES = [
  { name: "File › Evidence of Authorship", tab: "file", opener: '[data-ribbon-panel="file"] [data-tarvo-zunda-evidence-open]',
    steps: [{ dialog: "#tarvoZundaEvidenceDialog[open]" }] },
  { name: "File › Properties › More settings", tab: "file", opener: FILE_PROPERTIES,
    steps: [{ dialog: SETUP_DIALOG }, { control: "#newProjectAdvancedButton", dialog: SETTINGS_DIALOG }] },
  { name: "File › Properties › More settings › Protection", tab: "file", opener: FILE_PROPERTIES,
    steps: [{ dialog: SETUP_DIALOG }, { control: "#newProjectAdvancedButton", dialog: SETTINGS_DIALOG },
      { control: "#presentationProtectionButton", dialog: ".tarvo-properties-dialog" }] },
];

// Page script: focuses the element the selector finds; true once it has the focus.
const focusOn = (selector) => `const element = document.querySelector(${JSON.stringify(selector)});
  element.focus();
  return document.activeElement === element;`;

test("closing a dialog gives the focus back to the control that opened it", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  for (const { name, tab, opener, steps } of CASES) {
    await t.test(name, async () => {
      await host.evaluate(`document.querySelector('[data-ribbon-tab="${tab}"]').click(); return true;`);
      for (const step of steps) {
        await until(() => host.evaluate(focusOn(step.control || opener)), { what: `the focus on ${step.control || opener}` });
        xdotool("key", "Return");
        await until(() => host.evaluate(`return ${SHOWN(step.dialog)} && document.activeElement.closest(${JSON.stringify(step.dialog)}) !== null;`),
          { what: `${step.dialog} shown with the focus in it` });
      }
      xdotool("key", "Escape");
      const last = steps.at(-1).dialog;
      await until(() => host.evaluate(`return !${SHOWN(last)};`), { what: `${last} closed` });
      const back = await until(() => host.evaluate(`return document.activeElement === document.querySelector(${JSON.stringify(opener)});`),
        { what: "the focus back on the opener" }).catch(() => false);
      assert.ok(back, `the focus is on ${await host.evaluate("return document.activeElement.id || document.activeElement.outerHTML.slice(0, 80);")}`);
    });
  }
});
