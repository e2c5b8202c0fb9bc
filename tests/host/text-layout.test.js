"use strict";
// Text layout in WebKitGTK: a story over three frames on two slides shows every character exactly once,
// with a paragraph continued between frames; wrap floats and text on a path measure as in Chromium.
const test = require("node:test");
const assert = require("node:assert/strict");
const fixture = require("../unit/fixtures/linked-story-deck.json");
const { startHost } = require("./support/host");

test("text layout in the host's web view", async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  await host.waitForPage();

  await t.test("a three-frame story on two slides shows all its text exactly once in the player", async () => {
    const result = await host.evaluate(`
      await document.fonts.ready;
      const flow = TarvoDtpTextFlow;
      const box = document.createElement("div");
      box.style.cssText = "position: fixed; left: 0; top: 0; width: 640px; height: 360px;";
      document.body.append(box);
      const runtime = TarvoPresentationRuntime.mount(box, ${JSON.stringify(fixture)});
      const shown = (id) => box.querySelector('[data-object-id="' + id + '"] .runtime-inner');
      const first = ["frame-a", "frame-b"].map(shown);
      const parts = first.map((inner) => inner.textContent);
      const marks = first.map((inner) => [inner.querySelectorAll("[data-tarvo-flow-continuation-end]").length,
        inner.querySelectorAll("[data-tarvo-flow-continuation-start]").length]);
      const fits = first.map((inner) => inner.scrollHeight <= inner.clientHeight + 2);
      runtime.goToSlide(2);
      parts.push(shown("frame-c").textContent);
      const holder = document.createElement("template");
      holder.innerHTML = flow.normalizeStoryHtml(runtime.project.slides[0].objects[0].content.html);
      runtime.destroy();
      box.remove();
      return { parts, story: holder.content.textContent, marks, fits };`);
    assert.equal(result.parts.join(""), result.story);
    assert.ok(result.parts.every((part) => part.trim().length > 40), JSON.stringify(result.parts));
    assert.deepEqual([result.marks[0], result.marks[1][1]], [[1, 0], 1], "the first paragraph runs on from the first frame into the second");
    assert.deepEqual(result.fits, [true, true]);
  });

  await t.test("in the player a text wraps around an oval picture and a text runs along a line", async () => {
    const result = await host.evaluate(`
      const box = document.createElement("div");
      box.style.cssText = "position: fixed; left: 0; top: 0; width: 800px; height: 600px;";
      document.body.append(box);
      const words = "Text flows around the round picture and keeps its distance from the outline. ".repeat(5);
      const project = { settings: { width: 800, height: 600 }, slides: [{ id: "s", name: "Wrap", objects: [
        { id: "photo", type: "image", x: 40, y: 40, width: 160, height: 160, z: 1, src: "", style: { imageMask: "ellipse" } },
        { id: "wrapped", type: "text", x: 40, y: 40, width: 420, height: 220, z: 2, content: { html: "<p>" + words + "</p>" },
          style: { fontFamily: "Arial", fontSize: 18, wrapAroundObjects: true } },
        { id: "line", type: "line", x: 100, y: 400, width: 500, height: 4, z: 1, style: {} },
        { id: "along", type: "text", x: 0, y: 0, width: 10, height: 10, z: 3, content: { html: "<p>Along <b>the</b> line</p>", textPathTargetId: "line" },
          style: { fontFamily: "Arial", fontSize: 24, textPathAlign: "middle", textPathStartOffset: 50 } },
      ] }] };
      const runtime = TarvoPresentationRuntime.mount(box, project, { respectViewerSizing: false });
      await new Promise((resolve) => setTimeout(resolve, 200));
      const wrapped = box.querySelector('[data-object-id="wrapped"] .runtime-inner');
      const float = wrapped.querySelector(".runtime-text-wrap-exclusion.runtime-text-wrap-left");
      const along = box.querySelector('[data-object-id="along"] .runtime-inner');
      const line = box.querySelector('[data-object-id="line"]').getBoundingClientRect();
      const drawn = along.querySelector("text").getBoundingClientRect();
      const result = {
        floatShape: float ? getComputedStyle(float).shapeOutside.startsWith("polygon") : false,
        floatWidth: float ? float.getBoundingClientRect().width : 0,
        onPath: along.dataset.dtpTextPath,
        centreOffset: Math.abs((drawn.left + drawn.right) / 2 - (line.left + line.right) / 2) / (line.width / 500),
      };
      runtime.destroy();
      box.remove();
      return result;`);
    assert.equal(result.floatShape, true, JSON.stringify(result));
    assert.ok(result.floatWidth > 0, JSON.stringify(result));
    assert.equal(result.onPath, "1");
    assert.ok(result.centreOffset < 4, JSON.stringify(result));
  });

  await t.test("wrapping around an oval and text on a line measure as in Chromium", async () => {
    const result = await host.evaluate(`
      const words = "The quick brown fox jumps over the lazy dog while the students watch. ".repeat(6);
      const oval = { id: "oval", type: "shape", x: 0, y: 0, width: 120, height: 120, content: { shapeType: "oval" }, style: {} };
      const frame = (wrap) => ({ id: "t", type: "text", x: 0, y: 0, width: 240, height: 120, content: { html: "<p>" + words + "</p>" },
        style: { fontFamily: "Arial", fontSize: 18, wrapAroundObjects: wrap } });
      const deck = (objects) => ({ settings: {}, master: { id: "m", objects: [], topObjects: [] }, masterPages: [], slides: [{ id: "s", objects }] });
      const end = (wrap) => TarvoDtpTextFlow.layoutAll(deck([oval, frame(wrap)])).get("t").end;
      const element = document.createElement("div");
      element.style.cssText = "position:absolute;left:0;top:0;width:400px;height:40px";
      document.body.appendChild(element);
      TarvoDtpTextPath.renderInto(element, { id: "on-line", type: "text", style: { textPathAlign: "middle", textPathStartOffset: 50 } },
        { id: "line", type: "line", width: 400, height: 40 }, "Centre me", { fontSize: 24 });
      const bbox = element.querySelector("text").getBBox();
      element.remove();
      return { plain: end(false), wrapped: end(true), middle: bbox.x + bbox.width / 2, width: bbox.width };`);
    assert.ok(result.wrapped < result.plain * 0.85, JSON.stringify(result));
    assert.ok(result.width > 40 && Math.abs(result.middle - 200) < 3, JSON.stringify(result));
  });
});
