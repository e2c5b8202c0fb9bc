"use strict";
// The ribbon's menus on the served editor page in Chromium: one open at a time, placement at the
// window's edges, the recent-files menu, the "…" overflow following the window's width, Escape, and
// the rebuild in another language keeping the mirrored state.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser, ribbonReady } = require("./support/browser");

test("ribbon menus, galleries and overflow", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html?tarvo-e2e", { viewport: { width: 1280, height: 800 } });
  await ribbonReady(page);
  const popup = (key) => page.evaluate((name) => {
    const node = document.querySelector(`[data-office-popup="${name}"]`);
    const trigger = document.querySelector(`[data-office-menu="${name}"]`);
    const box = node.getBoundingClientRect();
    return { open: !node.classList.contains("hidden"), expanded: trigger.getAttribute("aria-expanded"), left: box.left, right: box.right,
      top: box.top, triggerTop: trigger.getBoundingClientRect().top, text: node.textContent, items: node.querySelectorAll("[data-recent-presentation]").length };
  }, key);

  await t.test("a second click closes a menu, another trigger swaps it, a press outside closes it", async () => {
    await page.click('[data-ribbon-tab="home"]');
    await page.click('[data-office-menu="text-columns"]');
    assert.deepEqual([(await popup("text-columns")).open, (await popup("text-columns")).expanded], [true, "true"]);
    await page.click('[data-office-menu="text-columns"]');
    assert.deepEqual([(await popup("text-columns")).open, (await popup("text-columns")).expanded], [false, "false"]);
    await page.click('[data-office-menu="text-columns"]');
    await page.click('[data-office-menu="line-height"]');
    assert.equal((await popup("text-columns")).open, false);
    assert.equal((await popup("line-height")).open, true);
    await page.mouse.click(700, 500);
    assert.equal((await popup("line-height")).open, false);
  });

  await t.test("placement: 8 px from the right edge, above the trigger when there is no room below", async () => {
    // Wider than the room right of its trigger, the menu is shifted left to keep its margin.
    await page.evaluate(() => { document.querySelector('[data-office-popup="preview-menu"]').style.width = "400px"; });
    await page.click('[data-office-menu="preview-menu"]');
    assert.equal(Math.round((await popup("preview-menu")).right), 1280 - 8);
    await page.keyboard.press("Escape");
    assert.equal((await popup("preview-menu")).open, false);
    await page.setViewportSize({ width: 1280, height: 300 });
    await page.click('[data-ribbon-tab="slide"]');
    await page.click('[data-office-menu="slide-transition-list"]');
    const menu = await popup("slide-transition-list");
    assert.equal(menu.top, 8, "pushed up to the window's top margin");
    assert.ok(menu.top < menu.triggerTop);
    await page.keyboard.press("Escape");
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.click('[data-office-menu="slide-transition-list"]');
    const lined = await page.evaluate(() => [document.querySelector(".slidora-transition-featured .slidora-transition-card"),
      document.querySelector(".slidora-transition-menu .slidora-transition-card")].map((card) => Math.round(card.getBoundingClientRect().left)));
    assert.equal(lined[0], lined[1], "the menu's first card lines up under the first featured card");
    const cards = await page.evaluate(() => [...document.querySelectorAll("[data-transition-card]")].map((card) => card.dataset.transitionCard));
    assert.equal(new Set(cards).size, 22);
    await page.keyboard.press("Escape");
  });

  await t.test("a pressed button shows no tooltip over what it opened until the pointer leaves it, and keeps its name", async () => {
    const cases = [
      { tab: "insert", button: '[data-office-menu="insert-shape"]', opened: '[data-office-popup="insert-shape"]:not(.hidden)' },
      { tab: "animations", button: '[data-office-menu="animation-enter-gallery"]', opened: '[data-office-popup="animation-enter-gallery"]:not(.hidden)' },
      { tab: "insert", button: '[data-slides-command="insert-object"][data-command-payload*="formula"]', opened: ".formula-editor-dialog" },
    ];
    for (const { tab, button, opened } of cases) {
      await page.click(`[data-ribbon-tab="${tab}"]`);
      const trigger = page.locator(button).first();
      const title = await trigger.getAttribute("title");
      const box = await trigger.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.up();
      await page.waitForSelector(opened);
      // The host shows the tooltip of what lies under the pointer: over a menu's trigger or a dialog's backdrop.
      const under = await page.evaluate(([x, y, query]) => {
        const node = document.elementFromPoint(x, y);
        const titled = node.closest("[title]");
        return { tooltip: titled ? titled.title : null, name: document.querySelector(query).getAttribute("aria-label") || document.querySelector(query).title };
      }, [box.x + box.width / 2, box.y + box.height / 2, button]);
      assert.deepEqual(under, { tooltip: null, name: title }, button);
      await page.mouse.move(box.x + box.width / 2, box.y - 40);
      await page.waitForFunction((query) => document.querySelector(query).hasAttribute("title"), button);
      assert.deepEqual([await trigger.getAttribute("title"), await trigger.getAttribute("aria-label")], [title, null], button);
      await page.keyboard.press("Escape");
      await page.waitForFunction((query) => !document.querySelector(query), opened);
    }
  });

  await t.test("recent files: at most 10 entries, or the sentence for none; captions wrap between words", async () => {
    await page.click('[data-ribbon-tab="file"]');
    const caption = await page.evaluate(() => {
      const node = document.querySelector('[data-slides-command="compress-all-pictures"] .slidora-ribbon-caption');
      return [node.getAttribute("data-caption-text"), [...node.querySelectorAll(".slidora-caption-word")].map((word) => word.textContent)];
    });
    assert.deepEqual(caption, ["Compress Pictures", ["Compress", "Pictures"]]);
    await page.evaluate(() => {
      window.tarvoDesktop.getRecentProjects = async () => Array.from({ length: 12 }, (unused, index) =>
        ({ path: `/home/ana/deck-${index}.tslid`, name: `<b>deck ${index}</b>`, format: "tslid" }));
    });
    await page.click('[data-office-menu="recent-presentations"]');
    await page.waitForFunction(() => document.querySelectorAll("[data-recent-presentation]").length > 0);
    const listed = await popup("recent-presentations");
    assert.equal(listed.items, 10);
    assert.match(listed.text, /^<b>deck 0<\/b>/, "names are shown as text");
    await page.click('[data-office-menu="recent-presentations"]');
    await page.evaluate(() => { window.tarvoDesktop.getRecentProjects = async () => []; });
    await page.click('[data-office-menu="recent-presentations"]');
    await page.waitForFunction(() => document.querySelector('[data-office-popup="recent-presentations"]').textContent === "No recently opened files.");
    await page.keyboard.press("Escape");
  });

  await t.test("a narrow window moves the last Home groups into the overflow in order; a wide one brings them back", async () => {
    await page.click('[data-ribbon-tab="home"]');
    const layout = () => page.evaluate(() => ({
      inPanel: [...document.querySelectorAll('[data-ribbon-panel="home"] > [data-tarvo-ribbon-group]')].map((group) => group.dataset.tarvoRibbonGroup),
      moved: [...document.querySelectorAll("#slidora-ribbon-more-home > [data-tarvo-ribbon-group]")].map((group) => group.dataset.tarvoRibbonGroup),
      button: !document.querySelector('[data-ribbon-panel="home"] .tarvo-ribbon-overflow-button').classList.contains("hidden"),
    }));
    const wide = await layout();
    await page.setViewportSize({ width: 760, height: 800 });
    await page.waitForFunction(() => document.querySelectorAll("#slidora-ribbon-more-home > [data-tarvo-ribbon-group]").length > 0);
    const narrow = await layout();
    assert.equal(narrow.button, true);
    assert.deepEqual([...narrow.inPanel, ...narrow.moved], [...wide.inPanel, ...wide.moved], "every group once, in the set-up order");
    assert.equal(narrow.moved.at(-1), "editing");

    await page.click('[data-ribbon-panel="home"] .tarvo-ribbon-overflow-button');
    await page.focus("#slidora-ribbon-more-home button");
    await page.keyboard.press("Escape");
    const closed = await page.evaluate(() => ({ hidden: document.getElementById("slidora-ribbon-more-home").classList.contains("hidden"),
      focus: document.activeElement.classList.contains("tarvo-ribbon-overflow-button") }));
    assert.deepEqual(closed, { hidden: true, focus: true }, "Escape closes only the overflow menu");

    await page.setViewportSize({ width: 1280, height: 800 });
    await page.waitForFunction((count) => document.querySelectorAll("#slidora-ribbon-more-home > [data-tarvo-ribbon-group]").length === count, wide.moved.length);
    assert.deepEqual(await layout(), wide);
  });

  await t.test("switching to Slovenian rebuilds the ribbon with the same state", async () => {
    // The earlier presses may have left a layout prompt's new frame in editing: end it first.
    await page.locator("#canvas").focus();
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await page.evaluate(async () => {
      window.TarvoSlidesClipboardTestApi.insertText("Naslov");
      await window.TarvoSlidesEditor.execute("text-bold");
      await window.TarvoSlidesEditor.execute("text-font-size", { value: 31 });
    });
    await page.waitForFunction(() => document.querySelector('[data-format-state="bold"]').classList.contains("active")
      || document.querySelector('[data-format-state="bold"]').getAttribute("aria-pressed") === "true");
    const old = await page.evaluateHandle(() => document.querySelector(".tarvo-slides-ribbon"));
    await page.click('[data-ribbon-tab="file"]');
    await page.click('[data-office-menu="ui-language"]');
    await page.click('[data-ui-language="sl"]');
    await page.waitForFunction(() => document.querySelector('[data-ribbon-tab="home"]').textContent === "Osnovno");
    const rebuilt = await page.evaluate(() => {
      const bold = document.querySelector('[data-format-state="bold"]');
      return { ribbons: document.querySelectorAll(".tarvo-slides-ribbon").length, active: document.querySelector(".slides-ribbon-tab.active").dataset.ribbonTab,
        bold: bold.classList.contains("active") || bold.getAttribute("aria-pressed") === "true",
        size: document.querySelector('[data-ribbon-control="font-size"]').value };
    });
    assert.equal(await old.evaluate((node) => node.isConnected), false);
    assert.deepEqual(rebuilt, { ribbons: 1, active: "home", bold: true, size: "31" });
  });
  assert.deepEqual(page.problems, []);
});
