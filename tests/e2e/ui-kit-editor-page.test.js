"use strict";
// The UI kit on the served editor page in Chromium, which holds its own hidden dialogs: Escape cancels a
// side panel wherever the focus is, unless a dialog is shown above it; the close buttons of kit dialogs
// and side panels show their icon.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("the kit's side panel and close buttons on the editor page", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") === "1");
  const openPanel = () => page.evaluate(() => {
    window.panelLog = [];
    window.TarvoUI.createSidePanel({ title: "Gradient", panelClass: "checked-panel", onClose: (reason) => window.panelLog.push(reason) });
  });
  const panelState = () => page.evaluate(() => ({ open: Boolean(document.querySelector(".checked-panel")), log: window.panelLog }));

  await t.test("Escape cancels the panel while the page keeps its hidden dialogs", async () => {
    assert.ok(await page.evaluate(() => document.querySelectorAll(".tarvo-ui-dialog-layer.hidden").length > 0), "the page holds a hidden dialog layer");
    await openPanel();
    await page.evaluate(() => document.body.focus());
    await page.keyboard.press("Escape");
    assert.deepEqual(await panelState(), { open: false, log: ["cancel"] });
  });

  await t.test("a dialog shown above the panel keeps the Escape for itself", async () => {
    await openPanel();
    await page.evaluate(() => document.getElementById("textStylesDialog").classList.remove("hidden"));
    await page.keyboard.press("Escape");
    assert.deepEqual(await panelState(), { open: true, log: [] });
    await page.evaluate(() => document.getElementById("textStylesDialog").classList.add("hidden"));
    await page.keyboard.press("Escape");
    assert.deepEqual(await panelState(), { open: false, log: ["cancel"] });
  });

  await t.test("close buttons show their icon inside the button", async () => {
    const icons = await page.evaluate(() => {
      const panel = window.TarvoUI.createSidePanel({ title: "Chart" });
      const dialog = window.TarvoUI.createDialog({ title: "Properties", showHeaderClose: true });
      const measure = (button) => {
        const icon = button.querySelector("svg").getBoundingClientRect();
        const frame = button.getBoundingClientRect();
        return { width: icon.width, height: icon.height, inside: icon.left >= frame.left && icon.right <= frame.right };
      };
      const result = [measure(panel.header.querySelector(".tarvo-ui-side-panel-close")), measure(dialog.header.querySelector(".tarvo-ui-dialog-close"))];
      panel.destroy();
      dialog.close();
      return result;
    });
    assert.deepEqual(icons, [{ width: 16, height: 16, inside: true }, { width: 18, height: 18, inside: true }]);
  });
  assert.deepEqual(page.problems, []);
});
