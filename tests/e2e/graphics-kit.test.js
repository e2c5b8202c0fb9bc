"use strict";
// The graphics kit's visible pieces in Chromium on the served editor page, with the page's own styles:
// selection handles sit on the corners and edge middles of their host with the rotation handle above
// it, every gallery shape paints inside its swatch, and the effect styles reach the node as CSS the
// browser accepts.
const test = require("node:test");
const assert = require("node:assert/strict");
const { startBrowser } = require("./support/browser");

test("the graphics kit on the editor page in Chromium", async (t) => {
  const browser = await startBrowser();
  t.after(() => browser.close());
  const page = await browser.open("editor/index-zunda.html");
  await page.waitForFunction(() => document.documentElement.getAttribute("data-tarvo-editor-ready") && window.TarvoGraphics);

  await t.test("handles sit on the host's outline, the rotation handle above its top edge", async () => {
    const placed = await page.evaluate(() => {
      const host = document.createElement("div");
      host.style.cssText = "position:fixed;left:300px;top:300px;width:200px;height:100px;";
      document.body.append(host);
      const handles = window.TarvoGraphics.renderSelectionHandles(host);
      const centre = (node) => {
        const box = node.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2, width: box.width };
      };
      const result = Object.fromEntries(handles.filter((node) => node.dataset.handle).map((node) => [node.dataset.handle, centre(node)]));
      result.rotate = centre(handles.find((node) => node.dataset.rotateHandle));
      result.box = host.querySelector(".tarvo-graphics-selection-box").getBoundingClientRect().toJSON();
      host.remove();
      return result;
    });
    const expected = { nw: [300, 300], n: [400, 300], ne: [500, 300], e: [500, 350], se: [500, 400], s: [400, 400], sw: [300, 400], w: [300, 350] };
    for (const [handle, [x, y]] of Object.entries(expected)) {
      const at = placed[handle];
      assert.ok(at.width > 4, `${handle} is drawn`);
      assert.ok(Math.abs(at.x - x) <= 1.5 && Math.abs(at.y - y) <= 1.5, `${handle} at ${at.x},${at.y}, not ${x},${y}`);
    }
    assert.ok(Math.abs(placed.rotate.x - 400) <= 1.5 && placed.rotate.y < 290, `rotation handle at ${placed.rotate.x},${placed.rotate.y}`);
    assert.ok(placed.box.width >= 200 && placed.box.height >= 100, "the selection box covers the host");
  });

  await t.test("every shape of the gallery paints inside its swatch", async () => {
    const swatches = await page.evaluate(() => {
      const menu = document.createElement("div");
      menu.style.cssText = "position:fixed;left:0;top:0;display:grid;grid-template-columns:repeat(17,40px);color:#000;background:#fff;";
      menu.innerHTML = window.TarvoGraphics.shapeMenuMarkup({ labels: {} });
      for (const swatch of menu.querySelectorAll(".shape-swatch")) swatch.style.cssText = "display:block;width:32px;height:32px;";
      for (const label of menu.querySelectorAll("button > span:last-child")) label.style.display = "none";
      document.body.append(menu);
      const result = [...menu.querySelectorAll("button")].map((button) => {
        const svg = button.querySelector("svg").getBoundingClientRect();
        const shape = button.querySelector("svg > *").getBBox();
        return { kind: button.dataset.shapeKind, width: svg.width, height: svg.height, shapeWidth: shape.width, shapeHeight: shape.height };
      });
      menu.remove();
      return result;
    });
    assert.equal(swatches.length, 17);
    for (const swatch of swatches) {
      assert.ok(swatch.width >= 30 && swatch.height >= 30, `${swatch.kind} svg is ${swatch.width}x${swatch.height}`);
      assert.ok(swatch.shapeWidth >= 90 && swatch.shapeHeight >= 90, `${swatch.kind} outline spans ${swatch.shapeWidth}x${swatch.shapeHeight}`);
    }
  });

  await t.test("effect styles reach the node as CSS the browser accepts", async () => {
    const styles = await page.evaluate(() => {
      const node = document.createElement("div");
      document.body.append(node);
      const style = { effectShadow: "soft", effectGlow: "soft", softEdges: 25, effectReflection: "full" };
      window.TarvoGraphics.applyObjectEffectStyles(node, style, { scale: 2 });
      const applied = { filter: node.style.filter, reflect: node.style.getPropertyValue("-webkit-box-reflect") };
      window.TarvoGraphics.applyObjectEffectStyles(node, {});
      applied.clearedReflect = node.style.getPropertyValue("-webkit-box-reflect");
      node.remove();
      return applied;
    });
    assert.match(styles.filter, /^drop-shadow\(.*6px 12px.*\) drop-shadow\(.*8px.*\) blur\(4px\)$/);
    assert.match(styles.reflect, /^below 6px linear-gradient\((to bottom, )?transparent 18%, rgba\(0, 0, 0, 0\.2\) 100%\)$/);
    assert.equal(styles.clearedReflect, "");
  });

  assert.deepEqual(page.problems, []);
});
