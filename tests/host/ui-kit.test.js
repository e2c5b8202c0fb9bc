"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { startHost } = require("./support/host");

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
