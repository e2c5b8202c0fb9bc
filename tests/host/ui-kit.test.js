"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");
const { startEditor } = require("./support/editor");
const { until } = require("./support/waits");
const { startWindowManager, press } = require("./support/window-manager");

test("a right-click in the editor page is the kit's, not the web view's own menu", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();
  const result = await host.evaluate(`
    await new Promise((resolve) => setTimeout(resolve, 100));
    const target = document.querySelector(".designer-area");
    const nativeMenuAllowed = target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 40, clientY: 40 }));
    const menu = document.createElement("div");
    menu.setAttribute("role", "menu");
    menu.innerHTML = '<button type="button" role="menuitem">Copy</button>';
    document.body.append(menu);
    TarvoUI.openContextMenu(menu, { x: 40, y: 40 });
    const box = menu.getBoundingClientRect();
    return { nativeMenuAllowed, shown: box.width > 0 && Math.round(box.left) === 40 && Math.round(box.top) === 40 };`);
  assert.deepEqual(result, { nativeMenuAllowed: false, shown: true });
});

test("in the editor window a real Escape cancels a side panel, Tab and Shift+Tab wrap inside a dialog, and close buttons show their icon", async (t) => {
  const manager = startWindowManager();
  t.after(() => manager.stop());
  await manager.ready;
  const host = await startEditor();
  t.after(() => host.stop());
  const icons = await host.evaluate(`
    window.panelLog = [];
    TarvoUI.createSidePanel({ title: "Gradient", panelClass: "checked-panel", onClose: (reason) => window.panelLog.push(reason) });
    const dialog = TarvoUI.createDialog({ title: "Properties", showHeaderClose: true });
    const size = (button) => { const box = button.querySelector("svg").getBoundingClientRect(); return [box.width, box.height]; };
    const result = [size(document.querySelector(".checked-panel .tarvo-ui-side-panel-close")), size(dialog.header.querySelector(".tarvo-ui-dialog-close"))];
    dialog.overlay.remove();
    document.body.focus();
    return result;`);
  assert.deepEqual(icons, [[16, 16], [18, 18]], "the icons are laid out at their size");
  // The window manager focuses the new window; a key pressed before that reaches no page.
  await until(() => host.evaluate("return document.hasFocus();"), { what: "the editor window to take the focus" });
  press("Escape");
  const closed = await until(() => host.evaluate(`return !document.querySelector(".checked-panel") && window.panelLog;`),
    { what: "Escape to close the side panel" });
  assert.deepEqual(closed, ["cancel"]);

  // Focus starts on the dialog's first control; Shift+Tab from there wraps to the last, Tab back to the first.
  await host.evaluate(`window.trapDialog = TarvoUI.createDialog({ title: "Properties", showHeaderClose: true }); return null;`);
  const focusedControl = `const element = document.activeElement;
    return element.closest(".tarvo-ui-dialog-card") ? element.getAttribute("aria-label") || element.textContent.trim() : null;`;
  const focusAfter = async (key, expected) => {
    if (key) press(key);
    return until(async () => (await host.evaluate(focusedControl)) === expected, { what: `${key || "the dialog"} to focus ${expected}` });
  };
  await focusAfter(null, "Close");
  await focusAfter("shift+Tab", "Apply");
  await focusAfter("Tab", "Close");
  await focusAfter("Tab", "Cancel");
  await host.evaluate(`window.trapDialog.close(false); return null;`);

  // The about box and the student-name dialog keep their own Tab rules; WebKitGTK's Shift+Tab reaches them as
  // the key "Unidentified" and must still go backwards.
  const focusedClass = `return document.activeElement ? document.activeElement.className || document.activeElement.name : null;`;
  const classAfter = async (key, expected) => {
    press(key);
    return until(async () => (await host.evaluate(focusedClass)) === expected, { what: `${key} to focus ${expected}` });
  };
  await host.evaluate(`TarvoAbout.open(); document.querySelector(".tarvo-about-close").focus(); return null;`);
  await classAfter("shift+Tab", "tarvo-about-ok");
  await classAfter("Tab", "tarvo-about-close");
  await host.evaluate(`TarvoAbout.close(); window.ownerAnswer = TarvoStudentOwnerUI.prompt(); return null;`);
  await until(() => host.evaluate(`return Boolean(document.querySelector(".tarvo-owner-dialog"));`), { what: "the student-name dialog" });
  await host.evaluate(`document.activeElement && document.activeElement.blur(); return null;`);
  await classAfter("shift+Tab", "tarvo-owner-primary");
  await host.evaluate(`document.querySelector(".tarvo-owner-dialog").elements.lastName.focus(); return null;`);
  await classAfter("shift+Tab", "firstName");
  await host.evaluate(`document.querySelector(".tarvo-owner-dialog footer button").click(); return null;`);
  assert.equal(await host.evaluate(`return window.ownerAnswer;`), null, "Cancel answers no owner");
});
