"use strict";
// The UI kit in Chromium on the editor page: context menus fitted into the viewport (also under the
// interface scale), the native menu blocked, the dismissal events, and a drag that ends on a backdrop.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

const VIEWPORT = { width: 1280, height: 800 };

async function openEditorWithKit(browser) {
  const page = await browser.open("editor/index-zunda.html", { viewport: VIEWPORT });
  await page.addStyleTag({ url: "/editor/assets/js/tarvo-office/tarvo-ui.css" });
  await page.addScriptTag({ url: "/editor/assets/js/tarvo-office/tarvo-ui.js" });
  await page.waitForFunction(() => document.documentElement.dataset.tarvoUiObserver === "1");
  // An editor-style context menu that the page opens at the pointer on right-click.
  await page.evaluate(() => {
    const menu = document.createElement("div");
    menu.className = "context-menu hidden";
    menu.id = "menu";
    menu.innerHTML = ["Cut", "Copy", "Paste", "Duplicate", "Delete"].map((label) => `<button>${label}</button>`).join("");
    document.body.append(menu);
    window.menuLog = [];
    document.addEventListener("contextmenu", (event) => {
      window.menuLog.push({ prevented: event.defaultPrevented });
      window.TarvoUI.openContextMenu(menu, { x: event.clientX, y: event.clientY, margin: 8, focusFirst: true });
    });
  });
  return page;
}

const menuBox = (page) => page.evaluate(() => {
  const box = document.getElementById("menu").getBoundingClientRect();
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height };
});

test("the UI kit's context menus in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());

  await t.test("a right-click opens the kit's menu at the pointer, blocking the native one", async () => {
    const page = await openEditorWithKit(browser);
    await page.mouse.click(300, 200, { button: "right" });
    const box = await menuBox(page);
    assert.deepEqual([box.left, box.top], [300, 200]);
    assert.ok(box.width >= 178, "at least the menu width token");
    assert.deepEqual(await page.evaluate(() => window.menuLog), [{ prevented: true }]);
    assert.deepEqual(page.problems, []);
  });

  await t.test("a menu opened near the bottom-right corner lies 8 px inside the viewport", async () => {
    const page = await openEditorWithKit(browser);
    await page.mouse.click(VIEWPORT.width - 3, VIEWPORT.height - 3, { button: "right" });
    const box = await menuBox(page);
    assert.ok(Math.abs(box.right - (VIEWPORT.width - 8)) < 0.5, `right edge ${box.right}`);
    assert.ok(Math.abs(box.bottom - (VIEWPORT.height - 8)) < 0.5, `bottom edge ${box.bottom}`);
  });

  await t.test("at interface scale 125 the menu's corner is at the pointer and the fitting still holds", async () => {
    const page = await openEditorWithKit(browser);
    const plain = await page.evaluate(() => {
      const menu = document.getElementById("menu");
      window.TarvoUI.openContextMenu(menu, { x: 100, y: 100 });
      const width = menu.getBoundingClientRect().width;
      window.TarvoUI.closeFloating(menu);
      return width;
    });
    await page.evaluate(() => {
      document.documentElement.setAttribute("data-interface-scale", "125");
      document.documentElement.style.setProperty("--tarvo-interface-scale", "1.25");
    });
    await page.mouse.click(400, 300, { button: "right" });
    const box = await menuBox(page);
    assert.ok(Math.abs(box.left - 400) < 0.5 && Math.abs(box.top - 300) < 0.5, `corner at ${box.left},${box.top}`);
    assert.ok(Math.abs(box.width - plain * 1.25) < 1, `zoomed width ${box.width} of ${plain}`);
    await page.keyboard.press("Escape");
    await page.mouse.click(VIEWPORT.width - 2, VIEWPORT.height - 2, { button: "right" });
    const corner = await menuBox(page);
    assert.ok(Math.abs(corner.right - (VIEWPORT.width - 8)) < 0.5, `right edge ${corner.right}`);
    assert.ok(Math.abs(corner.bottom - (VIEWPORT.height - 8)) < 0.5, `bottom edge ${corner.bottom}`);
  });

  await t.test("Escape closes the menu, fires each dismissal event once and gives the focus back", async () => {
    const page = await openEditorWithKit(browser);
    await page.evaluate(() => {
      const field = document.createElement("input");
      field.id = "field";
      document.body.prepend(field);
      field.focus();
      const menu = document.getElementById("menu");
      window.dismissals = { floating: 0, menu: 0 };
      menu.addEventListener("tarvo-ui-floating-dismiss", () => {
        window.dismissals.floating += 1;
        window.TarvoUI.closeFloating(menu);
      });
      menu.addEventListener("tarvo-ui-menu-dismiss", () => { window.dismissals.menu += 1; });
      window.TarvoUI.openContextMenu(menu, { x: 50, y: 60, focusFirst: true });
    });
    await page.waitForFunction(() => document.activeElement.textContent === "Cut");
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Copy");
    await page.keyboard.press("Escape");
    const state = await page.evaluate(() => ({
      dismissals: window.dismissals,
      hidden: document.getElementById("menu").classList.contains("hidden"),
      focus: document.activeElement.id,
    }));
    assert.deepEqual(state, { dismissals: { floating: 1, menu: 1 }, hidden: true, focus: "field" });
  });

  await t.test("a drag from inside a dialog that ends on the backdrop does not close it", async () => {
    const page = await openEditorWithKit(browser);
    await page.evaluate(() => {
      const dialog = window.TarvoUI.createDialog({ title: "Properties" });
      const field = document.createElement("input");
      field.id = "dialog-field";
      field.value = "A long title to select";
      dialog.body.append(field);
      window.dialogOverlay = dialog.overlay;
    });
    // Pressed on the card's heading (a drag there starts no text selection, so Chromium always clicks).
    const heading = await page.locator(".tarvo-ui-dialog-header h2").boundingBox();
    await page.mouse.move(heading.x + 5, heading.y + heading.height / 2);
    await page.mouse.down();
    await page.mouse.move(20, 20, { steps: 4 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => window.dialogOverlay.isConnected), true);
    await page.mouse.click(20, 20);
    assert.equal(await page.evaluate(() => window.dialogOverlay.isConnected), false, "a click on the backdrop closes");
  });
});
